// Text to number, the one way the program reads a number: std::from_chars, which is exact
// (the nearest double, as a compiler reads a literal) and knows no locale, so a German
// Windows reads "1.5" as an English one does. What a field may hold before it is converted
// (a decimal comma, Fortran's D exponent, a leading '+') is each reader's to settle.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace indexprep {

/// The whole of `text` as a `Number` (double, float or an integer type); nothing where it is
/// empty, a character is left over, or the value is beyond the type. "inf" and "nan" read as
/// from_chars reads them: a caller that wants finite values checks.
template <typename Number>
std::optional<Number> whole_text_number(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

/// The number `text` begins with, taken off the front of `text`; nothing (and `text` as it
/// was) where it begins with none.
template <typename Number>
std::optional<Number> leading_number(std::string_view& text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) {
    return std::nullopt;
  }
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

}  // namespace indexprep
