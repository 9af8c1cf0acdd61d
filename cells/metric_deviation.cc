#include "cells/metric_deviation.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>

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
  const auto edges_equal = [&](std::initializer_list<double*> edges) {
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
  switch (system) {
    case CrystalSystem::cubic:
    case CrystalSystem::tetragonal:
    case CrystalSystem::orthorhombic:
      tilted(cell.alpha);
      tilted(cell.beta);
      tilted(cell.gamma);
      if (system == CrystalSystem::cubic) {
        edges_equal({&cell.a, &cell.b, &cell.c});
      } else if (system == CrystalSystem::tetragonal) {
        edges_equal({&cell.a, &cell.b});
      }
      cell.alpha = cell.beta = cell.gamma = 90;
      break;
    case CrystalSystem::monoclinic:
      tilted(cell.beta);
      cell.alpha = cell.gamma = 90;
      break;
    case CrystalSystem::hexagonal:
    case CrystalSystem::rhombohedral:
      tilted(cell.gamma);
      off = std::max(off, std::abs(cell.gamma - 120));
      edges_equal({&cell.a, &cell.b});
      cell.alpha = cell.beta = 90;
      cell.gamma = 120;
      break;
    case CrystalSystem::triclinic:
      break;
  }
  return off;
}

}  // namespace indexprep
