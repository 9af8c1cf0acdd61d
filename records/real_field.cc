// How a real value becomes an Fw.d field.
//
// The field shows the exact binary value of the single-precision number, rounded to d
// decimals, and where that exact value lies halfway between two candidates the one with the
// even last digit wins.
//
// Every float is m × 2^e with a whole m below 2^24, so the value times 10^d is the whole
// number m × 10^d shifted by e bits. For the values an indexing file holds (below 2^33, with
// at most 9 decimals) that product fits 64 bits, and the shift right is exact: the bits
// shifted out are the remainder, compared with half of 2^-e to round, ties to the even
// quotient. Larger values take std::to_chars with a precision on the float widened to double
// (still the same exact value), which rounds the exact value correctly, ties to even, never
// through a shortened decimal form. (The C runtime's printf would do on glibc, but Windows'
// does not round this way.)
//
// What remains is the layout of the digits: no sign on a result of zero, no leading "0"
// before the point unless there is room for it, asterisks when the text is wider than the
// field.
#include "records/fields.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace indexprep {

namespace {

constexpr int kMostExactDecimals = 9;
constexpr int kMostLeftShift = 9;  // m × 10^9 × 2^9 stays below 2^64
constexpr std::uint64_t kPowersOfTen[kMostExactDecimals + 1] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// `magnitude` (finite, not negative) times 10^decimals rounded to a whole number, ties to
// even, when that is worked out in 64 bits; nothing otherwise.
std::optional<std::uint64_t> scaled_and_rounded(float magnitude, int decimals) {
  if (decimals < 0 || decimals > kMostExactDecimals) {
    return std::nullopt;
  }
  // magnitude = mantissa × 2^shift exactly; subnormal numbers have no hidden bit.
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const auto biased_exponent = static_cast<int>(bits >> 23);
  std::uint64_t mantissa = bits & 0x7FFFFFu;
  int shift = -149;
  if (biased_exponent != 0) {
    mantissa |= 0x800000u;
    shift = biased_exponent - 150;
  }
  const std::uint64_t product = mantissa * kPowersOfTen[decimals];
  if (shift >= 0) {
    return shift <= kMostLeftShift ? std::optional<std::uint64_t>(product << shift) : std::nullopt;
  }
  if (-shift >= 64) {
    return 0;  // product < 2^54, less than half of 2^-shift
  }
  const int right = -shift;
  const std::uint64_t quotient = product >> right;
  const std::uint64_t remainder = product & ((std::uint64_t{1} << right) - 1);
  const std::uint64_t half = std::uint64_t{1} << (right - 1);
  const bool up = remainder > half || (remainder == half && (quotient & 1) != 0);
  return quotient + (up ? 1 : 0);
}

// The sign and body from the value times 10^decimals, rounded.
std::string body_of_scaled(bool negative, std::uint64_t scaled, int decimals) {
  char digits[24];
  const auto length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, scaled).ptr - digits);
  const auto places = static_cast<std::size_t>(decimals);
  const std::size_t whole = scaled == 0 || length <= places ? 0 : length - places;
  const std::size_t fraction_digits = std::min(length, places);
  std::string body = negative && scaled != 0 ? "-" : "";
  body.append(digits, whole);
  body += '.';
  body.append(places - fraction_digits, '0');
  body.append(digits + length - fraction_digits, fraction_digits);
  return body;
}

}  // namespace

namespace detail {

// The sign and body of a finite value: "-" when the rounded value is below zero, the whole
// digits without leading zeros, the point and exactly `decimals` digits.
std::string rounded_sign_and_body(float value, int decimals) {
  const float magnitude = std::fabs(value);
  if (const std::optional<std::uint64_t> scaled = scaled_and_rounded(magnitude, decimals)) {
    return body_of_scaled(std::signbit(value), *scaled, decimals);
  }
  // The largest float has 39 whole digits; 128 leaves room for a sign, the point and 60 decimals.
  char digits[128];
  const auto converted =
      std::to_chars(digits, digits + sizeof digits, static_cast<double>(magnitude),
                    std::chars_format::fixed, decimals);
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
