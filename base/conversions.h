// Conversions between the number types that C++ leaves undefined out of range; here they
// are defined: rounding to single precision overflows to infinity like the hardware does,
// and truncation to a 32-bit integer saturates.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace indexprep {

/// `value` rounded to the nearest single-precision number; beyond the largest one (by half a
/// unit in its last place or more) it is an infinity of its sign.
inline float round_to_single(double value) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  constexpr double kHalfUnitAtLargest = 0x1p103;
  if (std::fabs(value) > kLargest) {
    const float largest = std::fabs(value) < kLargest + kHalfUnitAtLargest
                              ? std::numeric_limits<float>::max()
                              : std::numeric_limits<float>::infinity();
    return value < 0 ? -largest : largest;
  }
  return static_cast<float>(value);
}

/// `value` truncated toward zero, saturated at the 32-bit range; NaN gives 0.
inline std::int32_t truncate_to_int32(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  if (value <= -2147483648.0) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (value >= 2147483647.0) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace indexprep
