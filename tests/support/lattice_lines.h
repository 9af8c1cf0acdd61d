// Candidate cells and the exact lines of a lattice for the cell check's tests.
#pragma once

#include <cmath>
#include <cstddef>

#include "cells/candidate_cell.h"
#include "cells/figures_of_merit.h"
#include "cells/reflections.h"

namespace indexprep::test_support {

inline CandidateCell given(CrystalSystem system, Centring centring, const UnitCell& cell,
                           const char* program = "typed") {
  CandidateCell candidate;
  candidate.program = program;
  candidate.system = system;
  candidate.centring = centring;
  candidate.cell = cell;
  candidate.line_number = 1;
  return candidate;
}

/// The first `count` lines of a lattice at Cu Kα1, up to 2θ 100°, to 0.001° as a peak list
/// gives them, a reflection within 0.06° of the line before it left out as one peak.
inline ObservedLines lines_of(const CandidateCell& truth, std::size_t count) {
  ObservedLines lines;
  const double q_max = q_of_two_theta(100, lines.wavelength);
  for (const Reflection& r : allowed_reflections(truth, reciprocal_metric(truth.cell), q_max)) {
    const double two_theta = two_theta_of_q(r.q, lines.wavelength);
    if (lines.two_theta.empty() || two_theta - lines.two_theta.back() > 0.06) {
      lines.two_theta.push_back(std::round(two_theta * 1000) / 1000);
    }
    if (lines.two_theta.size() == count) {
      break;
    }
  }
  return lines;
}

}  // namespace indexprep::test_support
