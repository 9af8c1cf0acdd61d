// The peak file into the peak table.
#pragma once

#include <string>
#include <string_view>

#include "base/padded_text.h"
#include "peaks/export_line.h"
#include "peaks/field_parser.h"
#include "peaks/peak_table.h"
#include "platform/system.h"
#include "records/record_formatter.h"

namespace indexprep {

/// Which fields of a peak line hold 2θ and the intensity, counted from 1. A 2θ column below 1
/// reads every 2θ as 0; an intensity column below 1 reads every intensity as 0.
struct PeakColumns {
  int two_theta;
  int intensity;
};

/// How the lines of a peak file are read.
struct PeakReading {
  PeakColumns columns = {3, 1};
  ExportHabits habits;
  /// When above 0, the 2θ column holds d in Å, turned into 2θ at this wavelength in Å.
  double d_spacing_wavelength = 0;
  /// A batch run reads regular files only: a FIFO or a device is refused, not waited for.
  bool regular_file_only = false;
  /// After 256 peaks, the next line is looked at, to tell whether the list went on.
  bool look_past_full = false;
};

/// How a reading went: whether the file opened, why the list ended, what was skipped.
struct PeakListRead {
  bool opened = false;
  platform::SystemCode open_failure = platform::kSuccess;  ///< the system's reason, if it gave one

  enum class End { end_of_file, end_line, full, refused_line };
  End end = End::end_of_file;
  /// For a refused line: why, its number in the file (from 1) and its columns as read.
  enum class Refusal { too_few_fields, syntax_error, no_angle };
  Refusal refusal = Refusal::too_few_fields;
  int line_number = 0;
  std::string line_text;
  int header_lines = 0;  ///< lines skipped before the first peak of an export
  /// The list went on past its 256th peak (looked at with `look_past_full` only).
  bool lines_unread = false;
};

/// Reads the existing peak file `input_name` into `table`, line by line through `line` and
/// `values`, until the end of the file, an end line ("E", "e" or blank), a line with too few
/// fields, a syntax error or a d without an angle, or 256 peaks. Each accepted peak is echoed on
/// `console`, and so is the error record of a syntax error or a d without an angle. When the
/// file cannot be opened (a missing one included) nothing is read.
PeakListRead read_peak_list(platform::System& system, RecordDestination& console,
                            std::string_view input_name, const PeakReading& reading,
                            FieldValues& values, LongText& line, PeakTable& table);

}  // namespace indexprep
