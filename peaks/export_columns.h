// Which columns of an export hold what, told by their names in the languages and spellings
// the peak-search programs use: HighScore's "Pos. [°2Th.]" and "Height [cts]" (and its German
// "Höhe"), GSAS-II's "pos" and "int", Conograph's "peakpos", a notebook's "2theta(degree)".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace indexprep {

/// The columns found, each a field index from 0.
struct ExportColumns {
  std::optional<std::size_t> two_theta;
  std::optional<std::size_t> d_spacing;
  std::optional<std::size_t> intensity;  ///< the height where there is one, else the area
  std::optional<std::size_t> width;      ///< a FWHM column
  std::optional<std::size_t> status;     ///< HighScore's Status: "Excluded" rows stay out
  std::optional<std::size_t> flag;       ///< an IGOR peak block's Flag: 0 stays out
};

/// The roles of the columns `names` gives.
ExportColumns columns_named(const std::vector<std::string>& names);

/// What a `-c` field names among a file's columns.
struct ColumnAsked {
  std::optional<std::size_t> column;  ///< the one column it names
  /// Where it names more than one (two columns of the name, or a beginning two names share):
  /// those it could mean.
  std::vector<std::size_t> could_mean;
};

/// The column a `-c` field names among `names`: a number counts the fields from 1; a name
/// is matched in any letter case, whole or by a beginning that no other name shares.
ColumnAsked column_asked(std::string_view asked, const std::vector<std::string>& names);

/// The columns among `names` that hold the same name as column `column`, itself included,
/// in any letter case.
std::vector<std::size_t> columns_of_one_name(const std::vector<std::string>& names,
                                             std::size_t column);

}  // namespace indexprep
