// Files a peak list's reading would take for lines that are no peak list: a zip archive or
// XML document, and plain columns that hold a measured pattern's points.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "patterns/pattern.h"

namespace indexprep {

/// True for a zip archive or an XML document (UTF-8 or UTF-16), whatever it holds: never a
/// peak list, so read as a pattern, and refused by what it is where it holds none.
bool markup_or_archive(std::string_view bytes);

/// `bytes`, for which `markup_or_archive` holds and which are of no format read here, refused by
/// what they are: an archive without a pattern's member, XML in UTF-16, XML of another root.
PatternRead refused_document(std::string_view bytes);

/// Rows of plain columns whose first field rises a constant step apart, as a measured
/// pattern's 2θ does: the first, the step and how many rows were seen.
struct EvenRows {
  double first = 0;
  double step = 0;
  std::size_t rows = 0;
};

/// The even rows `head`, a text file's beginning, holds where they are a measured pattern's
/// points: hundreds of rows, within 0 to 180°, a step under 1° (a numbered list steps by 1);
/// nothing otherwise, and nothing for a file of a format of its own (IGOR text, a CIF). A last
/// line cut short is left out.
std::optional<EvenRows> pattern_rows(std::string_view head);

}  // namespace indexprep
