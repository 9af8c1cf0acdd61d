#include "peaks/lowest_angles.h"

#include <algorithm>

namespace indexprep {

namespace {

// Takes element `at` out of the first `count` of `values`, those after it moving up.
template <typename Values>
void take_out(Values& values, std::size_t at, int count) {
  const auto begin = values.begin() + static_cast<std::ptrdiff_t>(at);
  std::copy(begin + 1, values.begin() + count, begin);
}

}  // namespace

bool keep_lowest_angles(PeakTable& table, float two_theta, std::int32_t intensity, float width) {
  const bool full = table.count >= PeakTable::kCapacity;
  if (full) {
    const auto begin = table.two_theta.begin();
    const auto highest = std::max_element(begin, begin + table.count);
    if (!(two_theta < *highest)) {
      return false;
    }
    const auto at = static_cast<std::size_t>(highest - begin);
    take_out(table.two_theta, at, table.count);
    take_out(table.intensity, at, table.count);
    take_out(table.width, at, table.count);
    --table.count;
  }
  const auto peak = static_cast<std::size_t>(table.count++);
  table.two_theta[peak] = two_theta;
  table.intensity[peak] = intensity;
  table.width[peak] = width;
  return !full;
}

}  // namespace indexprep
