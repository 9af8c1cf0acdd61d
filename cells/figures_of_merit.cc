#include "cells/figures_of_merit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace indexprep {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

}  // namespace

double q_of_two_theta(double two_theta, double wavelength) {
  const double s = 2 * std::sin(two_theta * kDegree / 2) / wavelength;
  return s * s;
}

double two_theta_of_q(double q, double wavelength) {
  const double sine = std::sqrt(q) * wavelength / 2;
  return sine <= 1 ? 2 * std::asin(sine) / kDegree : std::numeric_limits<double>::quiet_NaN();
}

double position_uncertainty(const ObservedLines& lines, std::size_t at) {
  // FWHM = 2 √(2 ln 2) σ of a Gaussian.
  constexpr double kFwhmPerSigma = 2.354820045;
  return at < lines.fwhm.size() && lines.fwhm[at] > 0 ? lines.fwhm[at] / kFwhmPerSigma : 0;
}

double line_window(const ObservedLines& lines, std::size_t at, double window) {
  return std::max(window, position_uncertainty(lines, at));
}

namespace {

// Each line given the reflection nearest in Q among `reflections` (in ascending Q, as
// `allowed_reflections` gives them) within its window in 2θ: `window`, or the line's own
// uncertainty where it is wider.
std::vector<IndexedLine> index_lines_sorted(const ObservedLines& lines,
                                            const std::vector<Reflection>& reflections, double zero,
                                            double base_window) {
  std::vector<IndexedLine> indexed;
  indexed.reserve(lines.two_theta.size());
  for (std::size_t index = 0; index < lines.two_theta.size(); ++index) {
    const double observed = lines.two_theta[index];
    const double window = line_window(lines, index, base_window);
    IndexedLine line{observed, std::nullopt, 0};
    const double two_theta = observed - zero;
    const double q_obs = q_of_two_theta(two_theta, lines.wavelength);
    // The window in 2θ as bounds on Q, which grows with 2θ: the reflections within it found
    // by bisection, no angle computed per reflection.
    const double q_low =
        two_theta - window > 0 ? q_of_two_theta(two_theta - window, lines.wavelength) : 0;
    const double q_high = two_theta + window < 180
                              ? q_of_two_theta(two_theta + window, lines.wavelength)
                              : std::numeric_limits<double>::infinity();
    auto at = std::lower_bound(reflections.begin(), reflections.end(), q_low,
                               [](const Reflection& r, double q) { return r.q < q; });
    double best = std::numeric_limits<double>::infinity();
    for (; at != reflections.end() && at->q <= q_high; ++at) {
      if (std::abs(at->q - q_obs) < best) {
        best = std::abs(at->q - q_obs);
        line.reflection = *at;
      }
    }
    if (line.reflection) {
      line.two_theta_calc = two_theta_of_q(line.reflection->q, lines.wavelength) + zero;
    }
    indexed.push_back(line);
  }
  return indexed;
}

}  // namespace

std::vector<IndexedLine> index_lines(const ObservedLines& lines, const CandidateCell& candidate,
                                     const ReciprocalMetric& metric, double zero, double window) {
  if (lines.two_theta.empty()) {
    return {};
  }
  const double last =
      lines.two_theta.back() - zero + line_window(lines, lines.two_theta.size() - 1, window) + 0.01;
  return index_lines_sorted(
      lines,
      allowed_reflections(candidate, metric,
                          q_of_two_theta(std::min(last, 179.9), lines.wavelength)),
      zero, window);
}

std::vector<IndexedLine> index_lines_among(const ObservedLines& lines,
                                           const std::vector<Reflection>& reflections,
                                           const ReciprocalMetric& metric, double zero,
                                           double window) {
  // The reflections with their Q in this metric, in ascending Q (and, of equal Q, in the
  // order given, so that a tie goes to the earlier one as it always has).
  std::vector<Reflection> in_metric(reflections.size());
  std::vector<std::size_t> order(reflections.size());
  for (std::size_t at = 0; at < reflections.size(); ++at) {
    in_metric[at] = {reflections[at].hkl, q_of(metric, reflections[at].hkl)};
    order[at] = at;
  }
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return in_metric[x].q != in_metric[y].q ? in_metric[x].q < in_metric[y].q : x < y;
  });
  std::vector<Reflection> sorted;
  sorted.reserve(order.size());
  for (const std::size_t at : order) {
    sorted.push_back(in_metric[at]);
  }
  return index_lines_sorted(lines, sorted, zero, window);
}

std::optional<Merits> figures_of_merit(const ObservedLines& lines, const CandidateCell& candidate,
                                       const ReciprocalMetric& metric, int most_lines,
                                       double tolerance) {
  Merits merits;
  merits.lines = std::min<int>(most_lines, static_cast<int>(lines.two_theta.size()));
  if (merits.lines < 1) {
    return std::nullopt;
  }
  ObservedLines first = lines;
  first.two_theta.resize(static_cast<std::size_t>(merits.lines));
  const double two_theta_n = first.two_theta.back();
  const double q_n = q_of_two_theta(two_theta_n, lines.wavelength);
  const double epsilon = tolerance * kDegree * q_n / std::tan(two_theta_n * kDegree / 2);
  // One set of reflections for both: up to the Nth line's window for indexing, of which those
  // up to Q_N + ε are the possible lines.
  const double window = tolerance + 0.015;
  const std::vector<Reflection> reflections = allowed_reflections(
      candidate, metric,
      std::max(
          q_n + epsilon,
          q_of_two_theta(
              std::min(two_theta_n + line_window(first, first.two_theta.size() - 1, window) + 0.01,
                       179.9),
              lines.wavelength)));
  merits.possible =
      static_cast<int>(std::upper_bound(reflections.begin(), reflections.end(), q_n + epsilon,
                                        [](double q, const Reflection& r) { return q < r.q; }) -
                       reflections.begin());
  double sum_dq = 0;
  double sum_d2theta = 0;
  int explained = 0;
  for (const IndexedLine& line : index_lines_sorted(first, reflections, 0, window)) {
    if (!line.reflection) {
      ++merits.unexplained;
      continue;
    }
    ++explained;
    sum_dq += std::abs(line.reflection->q - q_of_two_theta(line.two_theta_obs, lines.wavelength));
    sum_d2theta += std::abs(line.two_theta_calc - line.two_theta_obs);
  }
  if (explained == 0 || merits.possible == 0) {
    return std::nullopt;
  }
  merits.mean_dq = sum_dq / explained;
  merits.mean_d2theta = sum_d2theta / explained;
  merits.m = q_n / (2 * merits.possible * merits.mean_dq);
  merits.f = merits.lines / (merits.possible * merits.mean_d2theta);
  return merits;
}

}  // namespace indexprep
