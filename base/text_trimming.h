// The characters around a text's words taken off: blanks (padded_text.h's strip_blanks), blanks
// and tabs (the fields of a line), or white space of any kind (an XML element's text).
#pragma once

#include <string_view>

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

}  // namespace indexprep
