// Which columns of an export a reading takes: those its names choose, or those -c (or the
// column question) asks for, checked against what their names say they hold.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peaks/export_columns.h"

namespace indexprep {

/// What the reading asks for: -c's fields as typed, and -d.
struct ColumnsAsked {
  std::optional<std::string> two_theta;
  std::optional<std::string> intensity;
  bool d_spacing = false;
};

struct ColumnChoice {
  /// When not empty, why no columns can be taken: none named, several meant, or a column
  /// whose name says it holds something else than it is asked for.
  std::string problem;
  ExportColumns columns;
  std::optional<std::size_t> position;  ///< the column read as 2θ, or as d
  bool from_d = false;
  /// A d column beside the 2θ read, whose pairs with it imply the file's wavelength.
  std::optional<std::size_t> paired_d;
};

/// The columns a reading of a file whose header gives `names` (none: a plain list's fields)
/// takes, as `asked` asks.
ColumnChoice choose_columns(const std::vector<std::string>& names, const ColumnsAsked& asked);

/// Column `column` as a message shows it: "'Pos. [°2Th.]'", or "field 3" where it has no name.
std::string shown_column(const std::vector<std::string>& names, std::size_t column);

}  // namespace indexprep
