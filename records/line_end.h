// Where a line read from standard input or from a text file ends: at its LF, with a CR just
// before that LF dropped; and a line of one control-Z is the end of the input. A reader keeps
// only as much of a line as it uses, and these rules apply to that kept part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace indexprep {

/// How much of a line to keep when its first `used` characters are used: two more, to see a
/// CR before the line end and a line of one control-Z.
constexpr std::size_t kept_columns_for(std::size_t used) {
  return used + 2;
}

/// `kept`, the first characters of a line `length` characters long (its LF not counted),
/// without a CR just before the line end; nothing for a line of one control-Z.
constexpr std::optional<std::string_view> line_content(std::string_view kept,
                                                       std::uint64_t length) {
  constexpr char kControlZ = 26;
  if (length != kept.size()) {
    return kept;  // the line goes on past what was kept: its end is no concern
  }
  if (!kept.empty() && kept.back() == '\r') {
    kept.remove_suffix(1);
  }
  if (kept.size() == 1 && kept.front() == kControlZ) {
    return std::nullopt;
  }
  return kept;
}

}  // namespace indexprep
