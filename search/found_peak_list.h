// The peaks a search found, as a plain peak list the converter reads back with its default
// columns and no option: the intensity, the width and 2θ on each line, an end line, then the
// line that names the source and the settings, which the reader never reaches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "peaks/peak_table.h"

namespace indexprep {

/// The lines of the list, without their line ends: one per peak ("  1000  0.0812  28.4421"),
/// "E", and `source_line`.
std::vector<std::string> found_peak_lines(const PeakTable& table, std::string_view source_line);

/// "# peaks found by indexprep in run1.xrdml: <settings>": the line that tells a list the
/// search wrote from any other, with a terminal's escapes in the name made harmless.
std::string found_peak_source_line(std::string_view pattern_name, std::string_view settings);

/// True when `bytes` (a file's beginning) hold the source line of a list the search wrote.
bool is_found_peak_list(std::string_view bytes);

}  // namespace indexprep
