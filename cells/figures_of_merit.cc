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

std::vector<IndexedLine> index_lines(const ObservedLines& lines, const CandidateCell& candidate,
                                     const ReciprocalMetric& metric, double zero, double window) {
  std::vector<IndexedLine> indexed;
  if (lines.two_theta.empty()) {
    return indexed;
  }
  const double last = lines.two_theta.back() - zero + window + 0.01;
  const std::vector<Reflection> reflections = allowed_reflections(
      candidate, metric, q_of_two_theta(std::min(last, 179.9), lines.wavelength));
  for (const double observed : lines.two_theta) {
    IndexedLine line{observed, std::nullopt, 0};
    const double two_theta = observed - zero;
    const double q_obs = q_of_two_theta(two_theta, lines.wavelength);
    double best = std::numeric_limits<double>::infinity();
    for (const Reflection& reflection : reflections) {
      const double calc = two_theta_of_q(reflection.q, lines.wavelength);
      if (std::abs(calc - two_theta) <= window && std::abs(reflection.q - q_obs) < best) {
        best = std::abs(reflection.q - q_obs);
        line.reflection = reflection;
        line.two_theta_calc = calc + zero;
      }
    }
    indexed.push_back(line);
  }
  return indexed;
}

std::vector<IndexedLine> index_lines_among(const ObservedLines& lines,
                                           const std::vector<Reflection>& reflections,
                                           const ReciprocalMetric& metric, double zero,
                                           double window) {
  std::vector<double> q(reflections.size());
  for (std::size_t at = 0; at < reflections.size(); ++at) {
    q[at] = q_of(metric, reflections[at].hkl);
  }
  std::vector<IndexedLine> indexed;
  indexed.reserve(lines.two_theta.size());
  for (const double observed : lines.two_theta) {
    IndexedLine line{observed, std::nullopt, 0};
    const double two_theta = observed - zero;
    const double q_obs = q_of_two_theta(two_theta, lines.wavelength);
    // The window in 2θ as bounds on Q, which grows with 2θ: no angle computed per reflection.
    const double q_low =
        two_theta - window > 0 ? q_of_two_theta(two_theta - window, lines.wavelength) : 0;
    const double q_high = two_theta + window < 180
                              ? q_of_two_theta(two_theta + window, lines.wavelength)
                              : std::numeric_limits<double>::infinity();
    double best = std::numeric_limits<double>::infinity();
    std::size_t chosen = reflections.size();
    for (std::size_t at = 0; at < reflections.size(); ++at) {
      if (q[at] >= q_low && q[at] <= q_high && std::abs(q[at] - q_obs) < best) {
        best = std::abs(q[at] - q_obs);
        chosen = at;
      }
    }
    if (chosen < reflections.size()) {
      line.reflection = Reflection{reflections[chosen].hkl, q[chosen]};
      line.two_theta_calc = two_theta_of_q(q[chosen], lines.wavelength) + zero;
    }
    indexed.push_back(line);
  }
  return indexed;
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
  merits.possible = static_cast<int>(allowed_reflections(candidate, metric, q_n + epsilon).size());
  double sum_dq = 0;
  double sum_d2theta = 0;
  int explained = 0;
  for (const IndexedLine& line : index_lines(first, candidate, metric, 0, tolerance + 0.015)) {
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
