#include "indexing/peak_conditioning.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/conversions.h"

namespace indexprep {

namespace {

// A value that is not a number sorts after every other, so that each pass has a fixed goal
// and the sort ends.
bool in_order(float left, float right) {
  return std::isnan(right) || left <= right;
}

// The scaled value I × top / L, in double precision; 0 where no scale exists.
double scaled(std::int32_t intensity, std::int32_t largest, double top) {
  if (largest <= 0 || intensity <= 0) {
    return 0;
  }
  return static_cast<double>(intensity) * top / static_cast<double>(largest);
}

}  // namespace

void sort_peaks(PeakTable& table) {
  bool exchanged = table.count > 1;
  while (exchanged) {
    exchanged = false;
    for (std::size_t left = 0; left + 1 < static_cast<std::size_t>(table.count); ++left) {
      if (!in_order(table.two_theta[left], table.two_theta[left + 1])) {
        std::swap(table.two_theta[left], table.two_theta[left + 1]);
        std::swap(table.intensity[left], table.intensity[left + 1]);
        std::swap(table.width[left], table.width[left + 1]);
        exchanged = true;
      }
    }
  }
}

void keep_first_peaks(PeakTable& table, int count) {
  if (table.count <= count) {
    return;
  }
  table.count = count;
  table.largest = 0;
  for (std::size_t peak = 0; peak < static_cast<std::size_t>(count); ++peak) {
    table.largest = std::max(table.largest, table.intensity[peak]);
  }
}

float shift_offset(float sample_shift, double radius) {
  const float factor = round_to_single(static_cast<double>(angle_divisor) / radius);
  return round_to_single(static_cast<double>(sample_shift) * static_cast<double>(factor));
}

float corrected_two_theta(float two_theta, float offset, double zero_error) {
  const double angle = static_cast<double>(two_theta) - zero_error;
  const double theta = angle / static_cast<double>(angle_divisor);
  return round_to_single(angle - std::cos(theta) * static_cast<double>(offset));
}

std::int32_t treor_intensity(std::int32_t intensity, std::int32_t largest) {
  return truncate_to_int32(scaled(intensity, largest, 9999.0));
}

std::int32_t ito_intensity(std::int32_t intensity, std::int32_t largest) {
  return truncate_to_int32(std::sqrt(scaled(intensity, largest, 9801.0)));
}

}  // namespace indexprep
