#include "cells/metric_deviation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "cells/crystal_systems.h"

namespace indexprep {

namespace {

double relative_difference(double x, double y) {
  return std::abs(x - y) / std::max(x, y);
}

// Le Page's δ of an axis: the angle between a cell's edge and the normal of the other two
// (its reciprocal axis), 0 for a true twofold axis. It belongs to the axis and the lattice
// plane across it, not to which two vectors of that plane the cell takes: of the cells of one
// type on the same axes, the shortest is then kept, however rough the metric. cos δ_b =
// V / (a b c sin β), and alike for a and c.
double axis_tilt(const UnitCell& cell, double opposite_angle) {
  const std::optional<double> volume = cell_volume(cell);
  const double sine = std::sin(opposite_angle * std::numbers::pi / 180);
  if (!volume || !(sine > 0)) {
    return 180;
  }
  const double cosine = std::clamp(*volume / (cell.a * cell.b * cell.c * sine), -1.0, 1.0);
  return std::acos(cosine) * 180 / std::numbers::pi;
}

}  // namespace

// How far a cell is from the metric of its system (the largest δ of its axes, the hexagonal γ
// off 120°, 100 times the relative difference of edges meant equal), and the cell with that
// metric made exact.
double metric_deviation(CrystalSystem system, UnitCell& cell) {
  double off = 0;
  const auto tilted = [&](double opposite_angle) {
    off = std::max(off, axis_tilt(cell, opposite_angle));
  };
  const auto edges_equal = [&](const RowList<double*, 3>& edges) {
    double sum = 0;
    for (const double* edge : edges) {
      sum += *edge;
    }
    const double mean = sum / static_cast<double>(edges.size());
    for (double* edge : edges) {
      off = std::max(off, 100 * relative_difference(*edge, mean));
      *edge = mean;
    }
  };
  const SystemFacts& facts = facts_of(system);
  const std::array<double*, 3> angles = {&cell.alpha, &cell.beta, &cell.gamma};
  for (const CellAngle axis : facts.twofold_axes) {
    tilted(*angles[static_cast<std::size_t>(axis)]);
  }
  for (std::size_t at = 0; at < 3; ++at) {
    // An angle fixed at other than 90° (the hexagonal γ) is measured off its own value.
    if (facts.fixed_angles[at] != 0 && facts.fixed_angles[at] != 90) {
      off = std::max(off, std::abs(*angles[at] - facts.fixed_angles[at]));
    }
  }
  const std::array<double*, 3> edges = {&cell.a, &cell.b, &cell.c};
  for (std::size_t first = 0; first < 3; ++first) {
    RowList<double*, 3> equal;
    for (std::size_t at = first; at < 3 && first_of_equal_edges(facts, first); ++at) {
      if (facts.edge_group[at] == facts.edge_group[first]) {
        equal.items[equal.count++] = edges[at];
      }
    }
    if (equal.size() > 1) {
      edges_equal(equal);
    }
  }
  for (std::size_t at = 0; at < 3; ++at) {
    if (facts.fixed_angles[at] != 0) {
      *angles[at] = facts.fixed_angles[at];
    }
  }
  return off;
}

}  // namespace indexprep
