// The whole program as the user meets it: the dialogue on one peak file, or a batch run that
// converts each named peak file in turn without asking anything. Both go through one
// conversion, so a batch run writes the files the dialogue writes for the same answers.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/padded_text.h"
#include "cells/candidate_cell.h"
#include "indexing/file_title.h"
#include "indexing/indexing_settings.h"
#include "peaks/field_parser.h"
#include "peaks/peak_list_reader.h"
#include "peaks/peak_table.h"
#include "records/console_dialogue.h"
#include "run/command_line.h"
#include "run/run_settings.h"

namespace indexprep {

class ConversionRun {
 public:
  ConversionRun(platform::System& system, ConsoleDialogue& console, const CommandLine& command_line)
      : system_(system), console_(console), command_line_(command_line) {}

  /// The dialogue: greets, asks for the peak file, the shift and the columns that no option
  /// gave, reads and echoes the peaks, pauses, writes the TREOR, ITO and DICVOL files (and the
  /// McMaille file on request) and pauses again. Ends the process: with status 0 on every path
  /// of its own, with a report's status when the console fails.
  ///
  /// A batch run: converts each peak file in turn, telling one line per converted file on
  /// standard output and each problem on standard error; ends with status 0 when every file
  /// gave files with peaks, 1 otherwise.
  [[noreturn]] void run();

 private:
  enum class Outcome { converted, no_peaks, failed };

  [[noreturn]] void run_dialogue();
  [[noreturn]] void run_batch();
  /// The cell check: reads the peaks as a batch conversion would, writes no input file,
  /// checks the cells of the listings named and of those found beside the peak file, and
  /// prints the ranked table (or JSON); status 1 when no candidate could be checked.
  [[noreturn]] void run_cell_check();
  /// The listing `name` read into `candidates`; false, told, when it cannot be.
  /// `observed` and `wavelength` are the lines as checked: a listing of other lines, or of
  /// lines at another wavelength, is told and left out.
  bool read_listing(const std::string& name, const std::vector<double>& observed, double wavelength,
                    std::vector<CandidateCell>& candidates);
  /// Reads the peak file `settings_.input_name` and writes the output files; in the dialogue
  /// with the echo, the pause and the progress lines, ending the run at a file error.
  Outcome convert(bool dialogue);
  void ask_for_input_name();
  void unquote_typed_name();
  void derive_base_name();
  void ask_for_columns();
  void take_columns_option();
  /// The peak file's name as a summary or problem line shows it.
  std::string shown_input_name() const;
  void tell_problem(std::string_view problem);
  /// Reads an export into the peak table with the run's settings, the file's own wavelength
  /// taken into `settings` where it states one; `detail` then says what was taken. False
  /// after a problem, told (and in the dialogue the run ended).
  bool read_export_peaks(bool dialogue, IndexingSettings& settings, std::string& detail);
  /// Reads a plain peak list, the run's own way; `detail` counts the header lines an export
  /// habit skipped.
  bool read_plain_peaks(bool dialogue, const IndexingSettings& settings, std::string& detail);
  /// Conograph's folder, created where missing, and its three files; false after a problem,
  /// told (and in the dialogue the run ended) as for any output.
  bool write_conograph_folder(const std::string& folder, const FileTitle& title,
                              const IndexingSettings& settings, bool dialogue);
  [[noreturn]] void end_with_file_error();

  platform::System& system_;
  ConsoleDialogue& console_;
  const CommandLine& command_line_;
  RunSettings settings_;
  PeakTable table_;
  FieldValues values_;
  LongText line_;
};

}  // namespace indexprep
