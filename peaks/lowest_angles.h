// A table that keeps the peaks of lowest angle, however many a file lists: the indexing
// programs work from the first lines, and a list sorted by height puts them anywhere.
#pragma once

#include <cstdint>

#include "peaks/peak_table.h"

namespace indexprep {

/// Adds the peak to `table`; a full table gives way with its peak of highest angle, when the
/// new one lies lower, and keeps the others in their order. False when a peak was left out:
/// the new one or the one that gave way.
bool keep_lowest_angles(PeakTable& table, float two_theta, std::int32_t intensity, float width);

}  // namespace indexprep
