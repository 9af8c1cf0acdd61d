// Text to number, the one way the program reads a number: std::from_chars, which is exact
// (the nearest double, as a compiler reads a literal) and knows no locale, so a German
// Windows reads "1.5" as an English one does. What a field may hold before it is converted
// (a decimal comma, Fortran's D exponent, a leading '+') is each reader's to settle.
#pragma once

#include <algorithm>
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

/// The words of a text apart by white space, read one after another as a listing's row is
/// read: a number is the one a word begins with (a '+' before it taken, "inf" and "nan" not),
/// and the next read starts where it ended.
class TextWords {
 public:
  explicit TextWords(std::string_view text) : rest_(text) {}

  /// The next number; nothing, and the text left as it was, where the next word begins with
  /// none.
  template <typename Number>
  std::optional<Number> number() {
    skip_white_space();
    std::string_view text = rest_;
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
      text.remove_prefix(1);
    }
    const std::size_t digit = text.starts_with('-') ? 1 : 0;
    if (digit >= text.size() ||
        !((text[digit] >= '0' && text[digit] <= '9') || text[digit] == '.')) {
      return std::nullopt;
    }
    const std::optional<Number> value = leading_number<Number>(text);
    if (value) {
      rest_ = text;
    }
    return value;
  }

  /// The next word; empty at the end of the text.
  std::string_view word() {
    skip_white_space();
    const std::size_t end = std::min(rest_.find_first_of(kWhiteSpace), rest_.size());
    const std::string_view word = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return word;
  }

 private:
  static constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
  void skip_white_space() {
    rest_.remove_prefix(std::min(rest_.find_first_not_of(kWhiteSpace), rest_.size()));
  }
  std::string_view rest_;
};

}  // namespace indexprep
