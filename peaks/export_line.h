// What a diffractometer export does to a peak line, undone before the line is parsed.
#pragma once

#include <span>

namespace indexprep {

/// Which habits of an export a line is read with.
struct ExportHabits {
  /// Tabs count as blanks, lines before the first peak that would end the list are a header,
  /// and a line "END" (any case) ends the list like "E".
  bool export_file = false;
  /// A comma between two digits is a decimal point; tabs and semicolons separate fields.
  bool decimal_comma = false;
};

/// Rewrites `line` in place so that the field parser reads it as the export meant it: tabs
/// become blanks; with decimal commas a comma between two digits becomes a point and a
/// semicolon a comma, so that ";;" leaves an empty field as ",," does.
/// Without a habit the line is left as it is.
void undo_export_habits(std::span<char> line, ExportHabits habits);

}  // namespace indexprep
