#include "search/found_peaks.h"

#include <algorithm>
#include <cmath>

namespace indexprep {

PeakTable peak_table_of(const FoundPeaks& found) {
  PeakTable table;
  const std::size_t count =
      std::min(found.peaks.size(), static_cast<std::size_t>(PeakTable::kCapacity));
  double largest_area = 0;
  for (std::size_t i = 0; i < count; ++i) {
    largest_area = std::max(largest_area, found.peaks[i].area);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const FoundPeak& peak = found.peaks[i];
    const double scaled = largest_area > 0 ? 1000 * std::max(peak.area, 0.0) / largest_area : 0;
    table.two_theta[i] = static_cast<float>(peak.two_theta);
    // At least 1: a line found is never written as one of no intensity.
    table.intensity[i] = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(scaled)));
    table.width[i] = static_cast<float>(peak.fwhm);
    table.largest = std::max(table.largest, table.intensity[i]);
  }
  table.count = static_cast<int>(count);
  return table;
}

}  // namespace indexprep
