// Number to text, the one way the program writes a number: std::to_chars, which knows no
// locale and, given a precision, writes what printf writes in the "C" locale.
#pragma once

#include <charconv>
#include <string>

namespace indexprep {

/// `value` in plain decimals, in the fewest digits that read back as it ("1500", "0.413128",
/// "2597.5"), as free-format cards and keywords take a number.
inline std::string shortest_decimal(double value) {
  char digits[400];  // the longest a double can take in fixed notation
  const char* end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed).ptr;
  return std::string(static_cast<const char*>(digits), end);
}

/// `value` rounded to `decimals` decimals (0 to 60) from its exact binary value ("1.54060").
inline std::string fixed_decimal(double value, int decimals) {
  char digits[400];
  const char* end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
  return std::string(static_cast<const char*>(digits), end);
}

/// `value` to `significant` significant digits (1 to 17), as printf's %g writes it: no
/// trailing zeros, an exponent for the very large and the very small ("1.5406", "1e+10").
inline std::string significant_digits(double value, int significant) {
  char digits[32];
  const char* end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, significant)
          .ptr;
  return std::string(static_cast<const char*>(digits), end);
}

}  // namespace indexprep
