// What one line of an export is: a data row and its fields, a header naming the columns, a
// comment stating the wavelength, a row its program left out.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace indexprep {

/// A line's fields and whether its commas are decimal commas.
struct RowFields {
  std::vector<std::string> fields;
  bool decimal_comma = false;
};

/// The fields of `line` at the separator it shows. Commas separate unless they are decimal
/// commas (always so where `forced_decimal_comma`, and inside quotes): of the two readings of
/// a line of blank-separated fields holding commas, the one giving more numbers is the row.
RowFields split_row(std::string_view line, bool forced_decimal_comma);

/// True for a row of data: more numbers than other non-empty fields, and two numbers at least.
bool is_data_row(const RowFields& row);

/// The column names a header line gives (a '#' line's after the mark), commas separating.
std::vector<std::string> header_names(std::string_view line);

/// The header of a table whose first row has `fields` fields, among the lines before that row
/// (`lines_before`, oldest first): the last of them naming as many columns, else the last that
/// is no comment and names two or more; no names where none does.
std::vector<std::string> header_of(const std::deque<std::string>& lines_before, std::size_t fields);

/// The number a comment states as the wavelength ("wavelength = 1.540600", "Wavelength:
/// 1.5406"), as written; nothing where it states none.
std::optional<std::string> stated_wavelength(std::string_view line);

/// True for a status field that leaves its row out: HighScore's "Excluded", German
/// "ausgeschlossen", in any letter case.
bool excluded_by_status(const std::string& status);

}  // namespace indexprep
