// Where a pattern's values are not the counts of a detector, their noise is measured in the
// pattern itself. Each point is compared with the cubic fitted through it and its two
// neighbours either side (Savitzky–Golay, weights −3, 12, 17, 12, −3 over 35): that smoothing
// is a projection, so under white noise of variance v the residual has variance v·(1 − 17/35)
// and is uncorrelated with the smoothed value, and a cubic follows a line's top so closely
// over five points that the residual there is still mostly noise. The points are then sorted
// by their smoothed level into bins of equal size; the median squared residual of a bin,
// over the median of χ² of one degree (0.4549), is its variance, robust against the few
// points of a line's top that the cubic misses. The variance of counts of any scale c, with
// or without a background B taken away, is c·(I + B): a straight line in the level, fitted to
// the bins by least squares weighted by its own inverse square, with the bins that stand
// above twice the line (a crowd of lines' tops) left out and the line fitted again.
#include "search/point_noise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace indexprep {

namespace {

constexpr double kCentreWeight = 17.0 / 35;
constexpr double kResidualShare = 1 - kCentreWeight;
constexpr double kMedianChiSquare = 0.454936;
constexpr std::size_t kMostBins = 16;
constexpr std::size_t kFewestPerBin = 25;
// Counts whose scatter is this many times the variance of counting are counts of another
// scale (counts ×10 written as integers), or not counts at all.
constexpr double kScatterOfCounts = 3;

double smoothed_at(const std::vector<double>& y, std::size_t i) {
  return (-3 * y[i - 2] + 12 * y[i - 1] + 17 * y[i] + 12 * y[i + 1] - 3 * y[i + 2]) / 35;
}

double median_of(std::vector<double>& values) {
  if (values.empty()) {
    return 0;
  }
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

struct LevelVariance {
  double level = 0;
  double variance = 0;
};

// The line a + b·max(M, 0) through the bins, both parts not negative, weighted by the inverse
// square of the line's own value (of the bin's where there is no line yet).
void fit_line(const std::vector<LevelVariance>& bins, const std::vector<bool>& kept,
              MeasuredNoise& noise, bool first) {
  double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t k = 0; k < bins.size(); ++k) {
    if (!kept[k]) {
      continue;
    }
    const double x = std::max(bins[k].level, 0.0);
    const double y = bins[k].variance;
    const double fitted = first ? y : noise.constant_part + noise.level_part * x;
    if (!(fitted > 0)) {
      continue;
    }
    const double w = 1 / (fitted * fitted);
    sw += w;
    sx += w * x;
    sy += w * y;
    sxx += w * x * x;
    sxy += w * x * y;
  }
  if (!(sw > 0)) {
    return;
  }
  const double determinant = sw * sxx - sx * sx;
  double a = 0;
  double b = 0;
  if (determinant > 1e-12 * sw * sxx) {
    b = (sw * sxy - sx * sy) / determinant;
    a = (sxx * sy - sx * sxy) / determinant;
  }
  if (!(determinant > 1e-12 * sw * sxx) || b < 0) {
    b = 0;
    a = sy / sw;
  } else if (a < 0) {
    a = 0;
    b = sxy / sxx;
  }
  noise.constant_part = a;
  noise.level_part = b;
}

std::string times(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

}  // namespace

MeasuredNoise measured_noise(const std::vector<double>& intensity) {
  MeasuredNoise noise;
  const std::size_t n = intensity.size();
  if (n < 5 + kFewestPerBin) {
    return noise;
  }
  std::vector<LevelVariance> points;
  points.reserve(n - 4);
  std::vector<double> against_counts;
  against_counts.reserve(n - 4);
  for (std::size_t i = 2; i + 2 < n; ++i) {
    const double level = smoothed_at(intensity, i);
    const double residual = intensity[i] - level;
    const double variance = residual * residual / kResidualShare;
    points.push_back({level, variance});
    against_counts.push_back(variance / std::max(level, 1.0));
  }
  noise.against_counts = median_of(against_counts) / kMedianChiSquare;
  std::sort(points.begin(), points.end(),
            [](const LevelVariance& a, const LevelVariance& b) { return a.level < b.level; });
  const std::size_t bin_count =
      std::clamp<std::size_t>(points.size() / kFewestPerBin, 1, kMostBins);
  std::vector<LevelVariance> bins;
  std::vector<double> values;
  for (std::size_t k = 0; k < bin_count; ++k) {
    const std::size_t from = k * points.size() / bin_count;
    const std::size_t to = (k + 1) * points.size() / bin_count;
    values.clear();
    for (std::size_t i = from; i < to; ++i) {
      values.push_back(points[i].variance);
    }
    bins.push_back({points[(from + to) / 2].level, median_of(values) / kMedianChiSquare});
  }
  std::vector<bool> kept(bins.size(), true);
  fit_line(bins, kept, noise, true);
  for (int round = 0; round < 4; ++round) {
    for (std::size_t k = 0; k < bins.size(); ++k) {
      kept[k] = bins[k].variance <=
                2 * (noise.constant_part + noise.level_part * std::max(bins[k].level, 0.0));
    }
    fit_line(bins, kept, noise, false);
  }
  return noise;
}

PointNoise point_noise(const Pattern& pattern) {
  PointNoise noise;
  const std::size_t n = pattern.intensity.size();
  if (pattern.esd_from_file) {
    std::size_t not_positive = 0;
    std::size_t first = n;
    for (std::size_t i = 0; i < pattern.esd.size(); ++i) {
      if (!(pattern.esd[i] > 0) || !std::isfinite(pattern.esd[i])) {
        first = std::min(first, i);
        ++not_positive;
      }
    }
    if (not_positive > 0) {
      noise.problem = "an esd of 0 or below at " + std::to_string(not_positive) +
                      (not_positive == 1 ? " point" : " points") + ", the first at point " +
                      std::to_string(first + 1) + ": no measured point is exact";
      return noise;
    }
    noise.esd = pattern.esd;
    return noise;
  }
  const MeasuredNoise measured = measured_noise(pattern.intensity);
  const bool other_scale = pattern.counts && measured.against_counts > kScatterOfCounts;
  if ((pattern.counts && !other_scale) ||
      !(measured.level_part > 0 || measured.constant_part > 0)) {
    // Counts as counts; and a pattern without noise (drawn, not measured) keeps the σ its
    // reader gave it, there being none to measure.
    noise.esd = pattern.esd;
    return noise;
  }
  noise.said = other_scale
                   ? "noise measured in the data (they scatter " +
                         times(std::sqrt(measured.against_counts)) + " times as much as counts)"
                   : "noise measured in the data (not counts)";
  noise.esd.resize(n);
  // One count of the pattern's scale at the least, as √max(I, 1) is for counts: counts of a
  // scale c have the variance c·I, and one count is c.
  const double least =
      measured.level_part > 0 ? measured.level_part * measured.level_part : measured.constant_part;
  for (std::size_t i = 0; i < n; ++i) {
    const double level =
        i >= 2 && i + 2 < n ? smoothed_at(pattern.intensity, i) : pattern.intensity[i];
    const double variance = measured.constant_part + measured.level_part * std::max(level, 0.0);
    noise.esd[i] = std::sqrt(std::max(variance, least));
  }
  return noise;
}

}  // namespace indexprep
