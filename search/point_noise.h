// The uncertainty of each point of a measured pattern, which every test of the peak search
// is made in. A file's own esds are taken as they are; a detector's counts have the σ of
// counting, √max(I, 1); values that are not plain counts (counts per second, normalised,
// background subtracted, or integers that scatter more than counts do) carry a noise that is
// measured in the pattern itself.
#pragma once

#include <string>
#include <vector>

#include "patterns/pattern.h"

namespace indexprep {

/// How the points' σ were settled.
struct PointNoise {
  std::vector<double> esd;  ///< one per point; empty where `problem` is said
  /// What the run says where the σ are neither the file's nor those of its counts ("noise
  /// measured in the data (counts per second?)"); empty otherwise.
  std::string said;
  /// Why the pattern cannot be searched: an esd of 0 or below, which no measured point has.
  std::string problem;
};

/// The σ of each point of `pattern`.
PointNoise point_noise(const Pattern& pattern);

/// The noise a pattern's scatter shows, as a variance `level_part` × I + `constant_part` at a
/// level I (counts of a scale and an offset unknown: counts per second, normalised, a
/// background taken away); both 0 where the pattern is too short or holds no noise at all.
struct MeasuredNoise {
  double level_part = 0;
  double constant_part = 0;
  /// The variance the scatter shows against that of counts, √max(I, 1) squared: about 1 for
  /// counts.
  double against_counts = 0;
};
MeasuredNoise measured_noise(const std::vector<double>& intensity);

}  // namespace indexprep
