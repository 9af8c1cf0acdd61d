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

/// The indices looked at for the reflections of `cell` up to `q_max`: each index h reaches
/// a·√Q_max (k and l alike), so the box of them grows as the cell's edges and √Q_max cubed.
double indices_looked_at(const UnitCell& cell, double q_max);

/// The box of indices the reflections of one cell are looked for in, at most: some 34
/// million, a second's walk. A lattice is checked in several settings and refined in
/// several rounds, so a candidate is refused well below it (`kMostIndicesChecked`).
constexpr double kMostIndicesLookedAt = 1 << 25;
constexpr double kMostIndicesChecked = kMostIndicesLookedAt / 16;

/// Every allowed reflection with 0 < Q ≤ `q_max`, one per set of equivalents, sorted by Q;
/// none where more than `kMostIndicesLookedAt` indices would be looked at.
std::vector<Reflection> allowed_reflections(const CandidateCell& candidate,
                                            const ReciprocalMetric& metric, double q_max);

}  // namespace indexprep
