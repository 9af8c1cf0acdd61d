// What the cell check holds true of each crystal system, one row per system: its name and
// letter, the parameters of its metric, the edges and angles the metric ties, the centrings
// its lattices take and its Laue class. Every rule that differs by system reads its row.
#pragma once

#include <array>
#include <cstddef>

#include "cells/candidate_cell.h"
#include "cells/unit_cell.h"

namespace indexprep {

/// The first `count` of `items`: a list of a table row, of at most N entries.
template <class T, std::size_t N>
struct RowList {
  std::array<T, N> items{};
  std::size_t count = 0;

  constexpr const T* begin() const { return items.data(); }
  constexpr const T* end() const { return items.data() + count; }
  constexpr std::size_t size() const { return count; }
};

/// A symmetric 3 × 3 matrix that multiplies one parameter of a reciprocal metric.
using MetricMatrix = std::array<std::array<double, 3>, 3>;
/// A point operation acting on (h, k, l) as a row.
using IndexOperation = std::array<std::array<int, 3>, 3>;

/// An angle of a cell, as `SystemFacts` names them.
enum class CellAngle { alpha, beta, gamma };

struct SystemFacts {
  CrystalSystem system;
  const char* name;  ///< as the JSON gives it: "cubic", ... "triclinic"
  char letter;       ///< the lattice symbol's first letter: c h h t o m a
  /// The reciprocal metric as the sum of the system's parameters times these matrices, each
  /// with one entry of its own; their count is the number of cell parameters. Monoclinic b
  /// unique; rhombohedral in hexagonal axes (a*·b* = a*²/2).
  RowList<MetricMatrix, 6> metric_basis;
  /// The edges a, b, c numbered so that edges the metric makes equal share a number.
  std::array<int, 3> edge_group;
  /// α, β, γ as the metric fixes them, 0 where an angle is free.
  std::array<double, 3> fixed_angles;
  /// The angles opposite the axes that must be twofold (whose Le Page δ measures a cell).
  RowList<CellAngle, 3> twofold_axes;
  /// The centrings of the system's Bravais types, in the order they are given.
  RowList<Centring, 4> bravais_centrings;
  /// The centrings a lattice chosen primitive in this system may hide, tried in this order.
  RowList<Centring, 5> hidden_centrings;
  /// The generators of the Laue group beside the inversion.
  RowList<IndexOperation, 2> laue_generators;
};

namespace crystal_system_rows {

constexpr MetricMatrix diagonal(double x, double y, double z) {
  return {{{x, 0, 0}, {0, y, 0}, {0, 0, z}}};
}
constexpr MetricMatrix off_diagonal(std::size_t i, std::size_t j) {
  MetricMatrix m{};
  m[i][j] = 1;
  m[j][i] = 1;
  return m;
}
constexpr MetricMatrix kA = diagonal(1, 0, 0);
constexpr MetricMatrix kB = diagonal(0, 1, 0);
constexpr MetricMatrix kC = diagonal(0, 0, 1);
constexpr MetricMatrix kHexagonalAB = {{{1, 0.5, 0}, {0.5, 1, 0}, {0, 0, 0}}};
constexpr RowList<CellAngle, 3> kAllAxes = {{CellAngle::alpha, CellAngle::beta, CellAngle::gamma},
                                            3};
constexpr std::array<double, 3> kRightAngles = {90, 90, 90};
constexpr std::array<double, 3> kHexagonalAngles = {90, 90, 120};
constexpr RowList<IndexOperation, 2> kHexagonalLaue = {
    {{{{{0, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}, {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}}}, 2};

}  // namespace crystal_system_rows

/// One row per system, in the order of `CrystalSystem` (highest symmetry first).
inline constexpr std::array<SystemFacts, 7> kCrystalSystems = [] {
  using namespace crystal_system_rows;
  using enum CrystalSystem;
  using enum Centring;
  return std::array<SystemFacts, 7>{{
      {cubic,
       "cubic",
       'c',
       {{diagonal(1, 1, 1)}, 1},
       {0, 0, 0},
       kRightAngles,
       kAllAxes,
       {{P, I, F}, 3},
       {{F, I}, 2},
       {{{{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}}}, 2}},
      {hexagonal,
       "hexagonal",
       'h',
       {{kHexagonalAB, kC}, 2},
       {0, 0, 1},
       kHexagonalAngles,
       {{CellAngle::gamma}, 1},
       {{P}, 1},
       {{R}, 1},
       kHexagonalLaue},  // 6/mmm: (h, k) → (−k, h + k), and (k, h)
      {rhombohedral,     // in hexagonal axes, obverse
       "rhombohedral",
       'h',
       {{kHexagonalAB, kC}, 2},
       {0, 0, 1},
       kHexagonalAngles,
       {{CellAngle::gamma}, 1},
       {{R}, 1},
       {},
       // −3m1: (h, k, l) → (k, i, l), (k, h, −l)
       {{{{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}}}, 2}},
      {tetragonal,
       "tetragonal",
       't',
       {{diagonal(1, 1, 0), kC}, 2},
       {0, 0, 1},
       kRightAngles,
       kAllAxes,
       {{P, I}, 2},
       {{I}, 1},
       {{{{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}}}, 2}},
      {orthorhombic,
       "orthorhombic",
       'o',
       {{kA, kB, kC}, 3},
       {0, 1, 2},
       kRightAngles,
       kAllAxes,
       {{P, C, I, F}, 4},
       {{F, I, C, A, B}, 5},
       {{{{{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}}}, 2}},
      {monoclinic,  // b unique
       "monoclinic",
       'm',
       {{kA, kB, kC, off_diagonal(0, 2)}, 4},
       {0, 1, 2},
       {90, 0, 90},
       {{CellAngle::beta}, 1},
       {{P, C}, 2},
       {{C, A, I}, 3},
       {{{{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}}}, 1}},
      {triclinic,
       "triclinic",
       'a',
       {{kA, kB, kC, off_diagonal(1, 2), off_diagonal(0, 2), off_diagonal(0, 1)}, 6},
       {0, 1, 2},
       {0, 0, 0},
       {},
       {{P}, 1},
       {},
       {}},
  }};
}();

/// The row of `system`.
constexpr const SystemFacts& facts_of(CrystalSystem system) {
  return kCrystalSystems[static_cast<std::size_t>(system)];
}

/// Whether edge `edge` (0 a, 1 b, 2 c) is the first of those the metric makes equal to it:
/// the edges a cell of the system gives apart.
constexpr bool first_of_equal_edges(const SystemFacts& facts, std::size_t edge) {
  for (std::size_t before = 0; before < edge; ++before) {
    if (facts.edge_group[before] == facts.edge_group[edge]) {
      return false;
    }
  }
  return true;
}

/// The number of parameters of a cell of the system: 1 cubic, 2 hexagonal, rhombohedral and
/// tetragonal, 3 orthorhombic, 4 monoclinic, 6 triclinic.
constexpr int cell_parameters(CrystalSystem system) {
  return static_cast<int>(facts_of(system).metric_basis.size());
}

}  // namespace indexprep
