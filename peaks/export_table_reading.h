// An export read line by line: which lines are its header, which columns hold the peaks, and
// each row taken or refused.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "peaks/export_column_choice.h"
#include "peaks/export_columns.h"
#include "peaks/export_reader.h"
#include "peaks/export_rows.h"
#include "peaks/lowest_angles.h"
#include "peaks/peak_table.h"
#include "records/record_formatter.h"

namespace indexprep {

/// The waves an IGOR `WAVES/O a, b, c` line names.
std::vector<std::string> wave_names(std::string_view waves_line);

/// The lines of an export taken one at a time: the header looked back at for the column
/// names once the first row shows, each row read into the table or refused, and what was
/// taken and left kept in the `ExportRead`.
class ExportTableReading {
 public:
  ExportTableReading(RecordDestination& console, const ExportRequest& request, PeakTable& table,
                     ExportRead& read)
      : console_(console), request_(request), table_(table), read_(read) {}

  /// Takes one line; false when the list ends with it.
  bool take(int number, const std::string& line, bool too_long);
  void finish();

 private:
  bool take_igor(int number, const std::string& line, std::string_view trimmed);
  bool take_row(int number, const std::string& line, const RowFields& row);
  bool choose_columns(const RowFields& first_row);
  std::string shown(std::size_t column) const { return shown_column(names_, column); }
  /// Counts a row refused; `cut`: the line is shown as its beginning and "...".
  void refuse(int number, const std::string& line, std::string why, bool cut = false);

  RecordDestination& console_;
  const ExportRequest& request_;
  PeakTable& table_;
  ExportRead& read_;
  enum class Layout { table, igor } layout_ = Layout::table;
  bool igor_peak_block_ = false;
  bool inside_block_ = false;
  bool started_ = false;
  std::deque<std::string> candidates_;  ///< lines before the first row that may be its header
  std::vector<std::string> names_;
  ExportColumns columns_;
  std::optional<std::size_t> position_;
  std::optional<std::size_t> label_;     ///< a column of free text, as HighScore's Label
  std::optional<std::size_t> paired_d_;  ///< a d column beside the 2θ read: its wavelength
  std::optional<char> decimal_mark_;
  LowestAngles kept_{table_};  ///< the mark the positions show, once one has shown it
  double largest_position_ = 0;
};

}  // namespace indexprep
