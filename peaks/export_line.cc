#include "peaks/export_line.h"

namespace indexprep {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

void undo_export_habits(std::span<char> line, ExportHabits habits) {
  const bool tabs_are_blanks = habits.export_file || habits.decimal_comma;
  for (std::size_t at = 0; at < line.size(); ++at) {
    char& c = line[at];
    if (c == '\t' && tabs_are_blanks) {
      c = ' ';
    } else if (c == ';' && habits.decimal_comma) {
      // A comma separates as a semicolon does, and two in a row leave an empty field between
      // them, as a spreadsheet's empty cell means: a blank would run them together.
      c = ',';
    } else if (c == ',' && habits.decimal_comma && at > 0 && at + 1 < line.size() &&
               is_digit(line[at - 1]) && is_digit(line[at + 1])) {
      // Looked at before the next character changes: "1,2,3" gives "1.2.3", which the
      // parser refuses, rather than a guess at which comma was meant.
      c = '.';
    }
  }
}

}  // namespace indexprep
