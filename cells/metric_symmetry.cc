#include "cells/metric_symmetry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <optional>
#include <set>
#include <vector>

namespace indexprep {

namespace {

// The symmetry of a lattice shows in its short vectors: a conventional cell's edges are
// lattice vectors of at most a few times the reduced cell's, so the vectors n·(a, b, c) with
// |n_i| ≤ 3 hold them (corundum's hexagonal c is a + b + c of its rhombohedral cell, and the
// Niggli cell may need a 3 for it). Every system above triclinic has an axis perpendicular to
// two edges: each vector is tried as that axis, the pairs of vectors perpendicular to it as
// the other two edges, and the cell's centring read off the transformation.
constexpr int kReach = 3;
constexpr double kEdgeTolerance = 3e-3;
constexpr double kAngleTolerance = 0.3;  // degrees

// The rows: the conventional cell's vectors in the reduced cell's.
using Transformation = LatticeVectors;

LatticeVector negated(const LatticeVector& u) {
  return {-u[0], -u[1], -u[2]};
}

// The reduced cell's vectors in the conventional cell's, times the determinant d: the rows of
// the adjugate. Their sums modulo d are the centring translations, in units of 1/d.
std::set<LatticeVector> centring_translations(const Transformation& m, int d) {
  Transformation adjugate{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
      adjugate[i][j] = m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1];
    }
  }
  std::set<LatticeVector> group = {{0, 0, 0}};
  for (bool grew = true; grew;) {
    grew = false;
    for (const LatticeVector& t : std::set<LatticeVector>(group)) {
      for (const LatticeVector& row : adjugate) {
        LatticeVector sum{};
        for (int k = 0; k < 3; ++k) {
          sum[k] = ((t[k] + row[k]) % d + d) % d;
        }
        grew = group.insert(sum).second || grew;
      }
    }
  }
  return group;
}

// The centring the transformation gives the lattice, among those the system can have; a
// reverse rhombohedral cell is made obverse by turning it half round c.
std::optional<Centring> centring_of(Transformation& m, int d) {
  if (d == 1) {
    return Centring::P;
  }
  const std::set<LatticeVector> group = centring_translations(m, d);
  const auto is = [&](std::set<LatticeVector> expected) {
    expected.insert({0, 0, 0});
    return group == expected;
  };
  if (d == 2) {
    if (is({{1, 1, 0}}))
      return Centring::C;
    if (is({{0, 1, 1}}))
      return Centring::A;
    if (is({{1, 0, 1}}))
      return Centring::B;
    if (is({{1, 1, 1}}))
      return Centring::I;
  } else if (d == 3) {
    if (is({{2, 1, 1}, {1, 2, 2}}))
      return Centring::R;
    if (is({{1, 2, 1}, {2, 1, 2}})) {
      m[0] = negated(m[0]);
      m[1] = negated(m[1]);
      return Centring::R;
    }
  } else if (d == 4 && is({{0, 2, 2}, {2, 0, 2}, {2, 2, 0}})) {
    return Centring::F;
  }
  return std::nullopt;
}

struct Found {
  CrystalSystem system;
  Centring centring;
  Transformation m;
  double edges;  // the sum of the edges: the shortest cell of a system is kept
};

}  // namespace

std::vector<CandidateCell> metric_symmetries(const GruberVector& reduced) {
  // One of each ±pair of primitive vectors.
  std::vector<LatticeVector> vectors;
  for (int i = -kReach; i <= kReach; ++i) {
    for (int j = -kReach; j <= kReach; ++j) {
      for (int k = -kReach; k <= kReach; ++k) {
        const LatticeVector n = {i, j, k};
        const auto first = std::find_if(n.begin(), n.end(), [](int x) { return x != 0; });
        if (first != n.end() && *first > 0 && std::gcd(std::gcd(i, j), k) == 1) {
          vectors.push_back(n);
        }
      }
    }
  }
  // Lengths and cosines once: the angle tests below compare cosines with those of the
  // tolerance's bounds.
  const std::size_t count = vectors.size();
  std::vector<double> lengths(count);
  for (std::size_t i = 0; i < count; ++i) {
    lengths[i] = std::sqrt(lattice_dot(reduced, vectors[i], vectors[i]));
  }
  std::vector<double> cosines(count * count);
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = 0; j < count; ++j) {
      cosines[i * count + j] =
          lattice_dot(reduced, vectors[i], vectors[j]) / (lengths[i] * lengths[j]);
    }
  }
  const auto cosine = [&](std::size_t i, std::size_t j) { return cosines[i * count + j]; };
  const double degree = std::numbers::pi / 180;
  const double right_bound = std::sin(kAngleTolerance * degree);  // |cos| at 90° ± tolerance
  const double above_120 = std::cos((120 + kAngleTolerance) * degree);
  const double below_120 = std::cos((120 - kAngleTolerance) * degree);
  const auto right = [&](std::size_t i, std::size_t j) {
    return std::abs(cosine(i, j)) <= right_bound;
  };
  const auto equal = [&](std::size_t i, std::size_t j) {
    return std::abs(lengths[i] - lengths[j]) <= kEdgeTolerance * std::max(lengths[i], lengths[j]);
  };
  std::array<std::optional<Found>, 7> best;  // by system
  const auto consider = [&](CrystalSystem system, Transformation m, int largest_points) {
    int d = lattice_determinant(m);
    if (d < 0) {  // a right-handed cell: the unique axis (c, or b when monoclinic) turned
      LatticeVector& axis = system == CrystalSystem::monoclinic ? m[1] : m[2];
      axis = negated(axis);
      d = -d;
    }
    if (d == 0 || d > largest_points) {
      return;
    }
    const std::optional<Centring> found = centring_of(m, d);
    if (!found) {
      return;
    }
    Centring centring = *found;
    if (centring == Centring::A || centring == Centring::B) {
      if (system != CrystalSystem::orthorhombic) {
        return;
      }
      // Axes taken round so that the centred face is (a, b).
      m = centring == Centring::A ? Transformation{m[1], m[2], m[0]}
                                  : Transformation{m[2], m[0], m[1]};
      centring = Centring::C;
    }
    const bool allowed =
        system == CrystalSystem::cubic          ? centring != Centring::C
        : system == CrystalSystem::hexagonal    ? centring == Centring::P
        : system == CrystalSystem::rhombohedral ? centring == Centring::R
        : system == CrystalSystem::tetragonal   ? centring == Centring::P || centring == Centring::I
        : system == CrystalSystem::monoclinic   ? centring == Centring::P || centring == Centring::C
                                                : centring != Centring::R;
    if (!allowed) {
      return;
    }
    double edges = 0;
    for (const LatticeVector& edge : m) {
      edges += std::sqrt(lattice_dot(reduced, edge, edge));
    }
    std::optional<Found>& kept = best[static_cast<std::size_t>(system)];
    if (!kept || edges < kept->edges - 1e-9) {
      kept = Found{system, centring, m, edges};
    }
  };
  for (std::size_t axis_at = 0; axis_at < count; ++axis_at) {
    const LatticeVector& axis = vectors[axis_at];
    std::vector<std::size_t> across;
    for (std::size_t v = 0; v < count; ++v) {
      if (v != axis_at && right(axis_at, v)) {
        across.push_back(v);
      }
    }
    for (const std::size_t i : across) {
      for (const std::size_t j : across) {
        if (i == j) {
          continue;
        }
        const LatticeVector& u = vectors[i];
        const LatticeVector& v = vectors[j];
        // Monoclinic: b the axis, β of (u, ±v) the obtuse one.
        const bool obtuse = cosine(i, j) <= 0;
        consider(CrystalSystem::monoclinic, {u, axis, obtuse ? v : negated(v)}, 2);
        if (right(i, j)) {
          consider(CrystalSystem::orthorhombic, {u, v, axis}, 4);
          if (equal(i, j)) {
            consider(CrystalSystem::tetragonal, {u, v, axis}, 2);
            if (equal(i, axis_at)) {
              consider(CrystalSystem::cubic, {u, v, axis}, 4);
            }
          }
        }
        // γ = 120° between u and v or between u and −v, whose cosine is −|cos(u, v)|.
        const double gamma_cosine = -std::abs(cosine(i, j));
        if (equal(i, j) && gamma_cosine >= above_120 && gamma_cosine <= below_120) {
          const LatticeVector w = cosine(i, j) > 0 ? negated(v) : v;
          consider(CrystalSystem::hexagonal, {u, w, axis}, 1);
          consider(CrystalSystem::rhombohedral, {u, w, axis}, 3);
        }
      }
    }
  }
  std::vector<CandidateCell> cells;
  for (const std::optional<Found>& found : best) {
    if (!found) {
      continue;
    }
    const std::optional<UnitCell> cell = cell_of(metric_of_edges(reduced, found->m));
    if (!cell) {
      continue;
    }
    CandidateCell candidate;
    candidate.program = "cell check";
    candidate.system = found->system;
    candidate.centring = found->centring;
    candidate.cell = *cell;
    cells.push_back(candidate);
  }
  return cells;
}

}  // namespace indexprep
