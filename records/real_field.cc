// How a real value becomes an Fw.d field.
//
// The field shows the exact binary value of the single-precision number, rounded to d
// decimals, and where that exact value lies halfway between two candidates the one with the
// even last digit wins. A float widened to double is still the same exact value, and
// std::to_chars with a precision rounds that exact value correctly, ties to even: it never
// goes through a shortened decimal form, which could round differently next to a halfway
// point. (The C runtime's printf would do on glibc, but Windows' does not round this way.)
//
// What remains is the layout of the digits: no sign on a result of zero, no leading "0"
// before the point unless there is room for it, asterisks when the text is wider than the
// field.
#include "records/fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace indexprep {

namespace detail {

// The sign and body of a finite value: "-" when the rounded value is below zero, the whole
// digits without leading zeros, the point and exactly `decimals` digits.
std::string rounded_sign_and_body(float value, int decimals) {
  // The largest float has 39 whole digits; 128 leaves room for a sign, the point and 60 decimals.
  char digits[128];
  const double exact = std::fabs(static_cast<double>(value));
  const auto converted =
      std::to_chars(digits, digits + sizeof digits, exact, std::chars_format::fixed, decimals);
  std::string_view text(digits, static_cast<std::size_t>(converted.ptr - digits));

  std::string_view whole = text.substr(0, text.find('.'));
  std::string_view fraction = whole.size() < text.size() ? text.substr(whole.size() + 1) : "";
  whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));

  const bool rounds_to_zero = whole.empty() && fraction.find_first_not_of('0') == fraction.npos;
  std::string result = std::signbit(value) && !rounds_to_zero ? "-" : "";
  result += whole;
  result += '.';
  result += fraction;
  return result;
}

}  // namespace detail

std::string format_real(float value, int width, int decimals) {
  if (std::isnan(value)) {
    return detail::left_aligned(" NaN", width);
  }
  if (std::isinf(value)) {
    return detail::left_aligned(value < 0 ? " -Infinity" : " Infinity", width);
  }
  std::string text = detail::rounded_sign_and_body(value, decimals);
  const std::size_t point = text.find('.');
  const bool has_whole_digit = point > 0 && text[point - 1] != '-';
  if (!has_whole_digit && text.size() < static_cast<std::size_t>(width)) {
    text.insert(point, 1, '0');
  }
  return detail::right_aligned(text, width);
}

}  // namespace indexprep
