// Observed lines made from a known cell, for the tests of what is computed from lines.
#pragma once

#include "cells/cell_refinement.h"
#include "cells/reflections.h"

namespace indexprep {

// The first `count` reflections of `truth` as observed lines, each moved by `zero` degrees.
inline ObservedLines calculated_lines(const CandidateCell& truth, int count, double zero) {
  ObservedLines lines;
  const ReciprocalMetric metric = reciprocal_metric(truth.cell);
  for (const Reflection& reflection : allowed_reflections(truth, metric, 0.3)) {
    const double two_theta = two_theta_of_q(reflection.q, lines.wavelength) + zero;
    // Lines closer than a window would be one peak on a pattern: keep the first.
    if (lines.two_theta.empty() || two_theta - lines.two_theta.back() > 0.1) {
      lines.two_theta.push_back(two_theta);
    }
    if (static_cast<int>(lines.two_theta.size()) == count) {
      break;
    }
  }
  return lines;
}

}  // namespace indexprep
