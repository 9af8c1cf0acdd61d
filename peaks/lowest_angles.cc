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

bool LowestAngles::keep(float two_theta, std::int32_t intensity, float width) {
  const bool full = table_.count >= PeakTable::kCapacity;
  const auto begin = table_.two_theta.begin();
  if (full) {
    // The highest angle is looked for again only when it gave way: a file in order of angle
    // costs one comparison a row.
    if (highest_ < 0) {
      highest_ = static_cast<int>(std::max_element(begin, begin + table_.count) - begin);
    }
    const auto at = static_cast<std::size_t>(highest_);
    if (!(two_theta < table_.two_theta[at])) {
      return false;
    }
    take_out(table_.two_theta, at, table_.count);
    take_out(table_.intensity, at, table_.count);
    take_out(table_.width, at, table_.count);
    --table_.count;
    highest_ = -1;
  }
  const auto peak = static_cast<std::size_t>(table_.count++);
  table_.two_theta[peak] = two_theta;
  table_.intensity[peak] = intensity;
  table_.width[peak] = width;
  return !full;
}

}  // namespace indexprep
