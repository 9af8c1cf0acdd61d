// Peak tables for the writers' tests, filled as the reader fills them: in file order, with the
// largest intensity kept alongside.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "peaks/peak_table.h"

namespace indexprep {

struct TablePeak {
  float two_theta;
  std::int32_t intensity;
};

inline PeakTable peak_table_of(const std::vector<TablePeak>& peaks) {
  PeakTable table;
  for (const TablePeak& peak : peaks) {
    const auto at = static_cast<std::size_t>(table.count++);
    table.two_theta[at] = peak.two_theta;
    table.intensity[at] = peak.intensity;
    table.largest = std::max(table.largest, peak.intensity);
  }
  return table;
}

}  // namespace indexprep
