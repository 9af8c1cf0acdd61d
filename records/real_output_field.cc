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
#include "records/output_fields.h"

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

// The sign and body of a value, in the order the field shows them.
struct SignAndBody {
  char characters[136];  // a sign, 39 whole digits, the point and 60 decimals at most
  std::size_t length = 0;
  std::size_t point = 0;  // where the point stands

  void put(std::string_view text) {
    std::copy(text.begin(), text.end(), characters + length);
    length += text.size();
  }
  void put_zeros(std::size_t count) {
    std::fill_n(characters + length, count, '0');
    length += count;
  }
  void put_point() {
    point = length;
    characters[length++] = '.';
  }
  std::string_view view() const { return {characters, length}; }
};

// From the value times 10^decimals, rounded.
void fill_from_scaled(bool negative, std::uint64_t scaled, int decimals, SignAndBody& body) {
  char digits[24];
  const auto length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, scaled).ptr - digits);
  const auto places = static_cast<std::size_t>(decimals);
  const std::size_t whole = scaled == 0 || length <= places ? 0 : length - places;
  const std::size_t fraction_digits = std::min(length, places);
  if (negative && scaled != 0) {
    body.put("-");
  }
  body.put(std::string_view(digits, whole));
  body.put_point();
  body.put_zeros(places - fraction_digits);
  body.put(std::string_view(digits + length - fraction_digits, fraction_digits));
}

// From std::to_chars on the exact value, for the magnitudes 64 bits cannot hold.
void fill_from_exact(float value, int decimals, SignAndBody& body) {
  char digits[128];
  const auto converted =
      std::to_chars(digits, digits + sizeof digits, std::fabs(static_cast<double>(value)),
                    std::chars_format::fixed, decimals);
  const std::string_view text(digits, static_cast<std::size_t>(converted.ptr - digits));
  std::string_view whole = text.substr(0, text.find('.'));
  const std::string_view fraction = whole.size() < text.size() ? text.substr(whole.size() + 1) : "";
  whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
  const bool rounds_to_zero = whole.empty() && fraction.find_first_not_of('0') == fraction.npos;
  if (std::signbit(value) && !rounds_to_zero) {
    body.put("-");
  }
  body.put(whole);
  body.put_point();
  body.put(fraction);
}

}  // namespace

std::string format_real(float value, int width, int decimals) {
  if (std::isnan(value)) {
    return detail::left_aligned(" NaN", width);
  }
  if (std::isinf(value)) {
    return detail::left_aligned(value < 0 ? " -Infinity" : " Infinity", width);
  }
  SignAndBody body;
  if (const std::optional<std::uint64_t> scaled = scaled_and_rounded(std::fabs(value), decimals)) {
    fill_from_scaled(std::signbit(value), *scaled, decimals, body);
  } else {
    fill_from_exact(value, decimals, body);
  }
  // A "0" before the point only where the field has room for it.
  const bool has_whole_digit = body.point > 0 && body.characters[body.point - 1] != '-';
  if (!has_whole_digit && body.length < static_cast<std::size_t>(width)) {
    std::copy_backward(body.characters + body.point, body.characters + body.length,
                       body.characters + body.length + 1);
    body.characters[body.point] = '0';
    ++body.length;
  }
  return detail::right_aligned(body.view(), width);
}

}  // namespace indexprep
