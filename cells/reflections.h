// The reflections a candidate lattice allows: one hkl per set of equivalents (the Laue class
// of its crystal system), those its centring forbids left out, with Q = 1/d² from the metric.
#pragma once

#include <array>
#include <vector>

#include "cells/candidate_cell.h"

namespace indexprep {

struct Reflection {
  std::array<int, 3> hkl;
  double q;  ///< 1/d² in Å⁻²
};

/// The reciprocal metric of a cell, G* = G⁻¹, as a symmetric 3×3 matrix.
using ReciprocalMetric = std::array<std::array<double, 3>, 3>;
ReciprocalMetric reciprocal_metric(const UnitCell& cell);

double q_of(const ReciprocalMetric& metric, const std::array<int, 3>& hkl);

/// Every allowed reflection with 0 < Q ≤ `q_max`, one per set of equivalents, sorted by Q.
/// Indices reach a·√Q_max (and b, c alike) at most.
std::vector<Reflection> allowed_reflections(const CandidateCell& candidate,
                                            const ReciprocalMetric& metric, double q_max);

}  // namespace indexprep
