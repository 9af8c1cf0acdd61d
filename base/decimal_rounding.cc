#include "base/decimal_rounding.h"

#include <algorithm>
#include <cstddef>

#include "base/text_numbers.h"

namespace indexprep {

// The text is split into its digits and the place of the decimal point among them, the
// exponent moving the point; the digits are then cut after the point's place plus `decimals`
// and the first digit cut decides, a carry running left through the nines.
std::optional<std::string> decimal_rounded(std::string_view text, int decimals) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::size_t exponent_at = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, exponent_at);
  long exponent = 0;
  if (exponent_at != std::string_view::npos) {
    std::string_view exponent_text = text.substr(exponent_at + 1);
    if (exponent_text.starts_with('+')) {
      exponent_text.remove_prefix(1);
    }
    const std::optional<long> read = whole_text_number<long>(exponent_text);
    if (!read) {
      return std::nullopt;
    }
    exponent = *read;
  }
  std::string digits;
  long point = -1;
  for (const char character : mantissa) {
    if (character == '.' && point < 0) {
      point = static_cast<long>(digits.size());
    } else if (character >= '0' && character <= '9') {
      digits += character;
    } else {
      return std::nullopt;
    }
  }
  if (digits.empty()) {
    return std::nullopt;
  }
  if (point < 0) {
    point = static_cast<long>(digits.size());
  }
  // Far beyond any value an option takes: the point stays where a string can hold it.
  constexpr long kFarthest = 400;
  point = std::clamp(point + std::clamp(exponent, -2 * kFarthest, 2 * kFarthest), -kFarthest,
                     kFarthest);
  // Digits before the point are padded on the left so that at least one stands there, and on
  // the right so that the place after the last decimal kept exists.
  if (point < 1) {
    digits.insert(0, static_cast<std::size_t>(1 - point), '0');
    point = 1;
  }
  const auto kept = static_cast<std::size_t>(point + decimals);
  if (digits.size() < kept + 1) {
    digits.append(kept + 1 - digits.size(), '0');
  }
  const bool up = digits[kept] >= '5';
  digits.resize(kept);
  for (std::size_t at = kept; up && at-- > 0;) {
    if (digits[at] == '9') {
      digits[at] = '0';
      if (at == 0) {
        digits.insert(0, 1, '1');
        ++point;
      }
    } else {
      ++digits[at];
      break;
    }
  }
  const std::size_t whole_end = static_cast<std::size_t>(point);
  std::size_t first = 0;
  while (first + 1 < whole_end && digits[first] == '0') {
    ++first;
  }
  std::string rounded = negative ? "-" : "";
  rounded.append(digits, first, whole_end - first);
  if (decimals > 0) {
    rounded += '.';
    rounded.append(digits, whole_end, std::string::npos);
  }
  return rounded;
}

}  // namespace indexprep
