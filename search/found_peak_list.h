// The peaks a search found, as a plain peak list the converter reads back with its default
// columns and no option: the intensity, the width and 2θ on each line, an end line, then the
// line that names the source and the settings, which the reader never reaches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <optional>

#include "patterns/pattern.h"
#include "peaks/peak_table.h"
#include "search/searched_settings.h"

namespace indexprep {

/// The lines of the list, without their line ends: one per peak ("  1000  0.0812  28.4421"),
/// "E", `source_line`, the `notes` (comment lines, each from "# "), and the line that checks
/// them all.
std::vector<std::string> found_peak_lines(const PeakTable& table, std::string_view source_line,
                                          const std::vector<std::string>& notes = {});

/// "# peaks found by indexprep in run1.xrdml: <settings>": the line that tells a list the
/// search wrote from any other, with a terminal's escapes in the name made harmless;
/// `settings` as `searched_with_said` writes them.
std::string found_peak_source_line(std::string_view pattern_name, std::string_view settings);

/// What a peak list is to a search.
enum class FoundListState {
  not_found,   ///< no source line: a list of the user's own
  as_written,  ///< a list the search wrote, every line as it wrote them
  edited,      ///< a list the search wrote, edited since (or written before lists were checked)
};

/// Tells a list the search wrote and left as written by its closing check line, which holds
/// the CRC-32 of every line before it ("# check 1a2b3c4d of the lines above: ...").
FoundListState found_list_state(std::string_view bytes);

/// What a list's source line says: the pattern as the search run named it, the search's
/// settings and the radiation it searched with.
struct FoundListSource : SearchedWith {
  std::string pattern_name;
};

/// The source line of a list the search wrote, read back; nothing where `bytes` hold none or
/// it says less than the search writes.
std::optional<FoundListSource> found_peak_list_source(std::string_view bytes);

}  // namespace indexprep
