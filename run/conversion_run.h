// The whole program as the user meets it: one peak file converted in one pass.
#pragma once

#include "base/padded_text.h"
#include "peaks/field_parser.h"
#include "peaks/peak_table.h"
#include "records/console_dialogue.h"
#include "run/run_settings.h"

namespace indexprep {

class ConversionRun {
 public:
  /// The peak file is named by command-line argument `name_argument`, or asked for when it
  /// is 0.
  ConversionRun(platform::System& system, ConsoleDialogue& console, int name_argument)
      : system_(system), console_(console), name_argument_(name_argument) {}

  /// Greets, asks for the peak file, the shift and the columns, reads and echoes the peaks,
  /// pauses, writes the TREOR, ITO and DICVOL files and pauses again. Ends the process: with
  /// status 0 on every path of its own, with a report's status when the console fails.
  [[noreturn]] void run();

 private:
  void ask_for_input_name();
  void unquote_typed_name();
  void derive_base_name();
  void ask_for_columns();
  [[noreturn]] void end_with_file_error();

  platform::System& system_;
  ConsoleDialogue& console_;
  int name_argument_;
  RunSettings settings_;
  PeakTable table_;
  FieldValues values_;
  LongText line_;
};

}  // namespace indexprep
