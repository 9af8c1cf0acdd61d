// A line's fields: the characters around a text taken off (blanks are padded_text.h's
// strip_blanks; blanks and tabs; white space of any kind, as around an XML element's text), and
// a line split at runs of separators.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace indexprep {

/// `text` without the characters of `around` before and after it.
constexpr std::string_view strip_characters(std::string_view text, std::string_view around) {
  const std::size_t first = text.find_first_not_of(around);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(around) - first + 1);
}

/// `text` without the blanks and tabs before and after it.
constexpr std::string_view strip_blanks_and_tabs(std::string_view text) {
  return strip_characters(text, " \t");
}

/// `text` without the blanks, tabs and line ends before and after it.
constexpr std::string_view strip_white_space(std::string_view text) {
  return strip_characters(text, " \t\r\n");
}

/// The fields of `line` between runs of the characters of `separators`, the first `most` of
/// them at the most.
inline std::vector<std::string_view> fields_between(std::string_view line,
                                                    std::string_view separators,
                                                    std::size_t most = std::string_view::npos) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (fields.size() < most) {
    at = line.find_first_not_of(separators, at);
    if (at == std::string_view::npos) {
      break;
    }
    const std::size_t end = std::min(line.find_first_of(separators, at), line.size());
    fields.push_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

}  // namespace indexprep
