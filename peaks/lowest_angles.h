// A table that keeps the peaks of lowest angle, however many a file lists: the indexing
// programs work from the first lines, and a list sorted by height puts them anywhere.
#pragma once

#include <cstdint>

#include "peaks/peak_table.h"

namespace indexprep {

class LowestAngles {
 public:
  /// Fills `table`, which starts empty.
  explicit LowestAngles(PeakTable& table) : table_(table) {}

  /// Adds the peak; a full table gives way with its peak of highest angle, when the new one
  /// lies lower, and keeps the others in their order. False when a peak was left out: the new
  /// one or the one that gave way.
  bool keep(float two_theta, std::int32_t intensity, float width);

 private:
  PeakTable& table_;
  int highest_ = -1;  ///< where the full table's highest angle stands; -1 until it is full
};

}  // namespace indexprep
