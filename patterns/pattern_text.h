// The text the readers of measured patterns share: the file cut into lines, a line cut into
// fields, and a number read as these files write it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/text_fields.h"

namespace indexprep {

/// The lines of a text one after the other, each without its end (LF, CR LF or a lone CR) and,
/// where `trim`, without the blanks at either end (fixed-column formats keep them); a UTF-8 byte
/// order mark before the first is dropped, and a Ctrl-Z that begins a line ends the text. Nothing
/// is copied, so a file of any length costs no
/// more memory than its bytes.
class TextLines {
 public:
  explicit TextLines(std::string_view text, bool trim = true);
  /// The next line into `line`; false at the end of the text.
  bool next(std::string_view& line);
  /// The number of the line `next` gave last, counted from 1.
  std::size_t number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t number_ = 0;
  bool trim_;
};

/// The fields of `line` split at runs of blanks, and also at commas and semicolons where
/// `punctuation_separates`; no more than `kMostFields`, the rest of a longer line left out.
inline constexpr std::size_t kMostFields = 64;
std::vector<std::string_view> blank_fields(std::string_view line, bool punctuation_separates);

/// A row's fields as numbers: how many fields the row has, and the leading ones that are
/// numbers (up to eight), read with `number_value`.
struct RowNumbers {
  std::size_t fields = 0;
  std::size_t numbers = 0;
  std::array<double, 8> value{};
};
RowNumbers row_numbers(std::string_view line, bool punctuation_separates);

/// A number as the instruments' files write it: an optional sign, digits with a decimal point,
/// an exponent (E or D); "nan" and "inf" are read (so the checks can refuse them by name).
/// Nothing for anything else, a trailing character included.
std::optional<double> number_value(std::string_view field);

/// A number with its standard uncertainty in parentheses, in units of the last digit as CIF
/// writes it ("1234(35)" is 1234 ± 35, "1.406(26)" is 1.406 ± 0.026).
struct ValueWithUncertainty {
  double value = 0;
  std::optional<double> uncertainty;
};
std::optional<ValueWithUncertainty> value_with_uncertainty(std::string_view field);

/// A whole number of at most nine digits, with no sign; nothing otherwise.
std::optional<std::size_t> count_value(std::string_view field);

/// Whether `text` begins with `prefix`, letters compared without their case.
bool starts_with_nocase(std::string_view text, std::string_view prefix);

}  // namespace indexprep
