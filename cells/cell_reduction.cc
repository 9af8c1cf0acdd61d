#include "cells/cell_reduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace indexprep {

// Křivý and Gruber's algorithm (Acta Cryst. A32, 297, 1976) on the Gruber vector
// (A, B, C, ξ, η, ζ), with the tolerance and the sign step of Grosse-Kunstleve, Sauter and
// Adams (Acta Cryst. A60, 1, 2004): each step N1 to N8 either changes the cell towards the
// reduced one and starts again, or passes; a cell no step changes is reduced.
std::optional<GruberVector> niggli_reduced(const GruberVector& metric) {
  double a = metric[0], b = metric[1], c = metric[2];
  double xi = metric[3], eta = metric[4], zeta = metric[5];
  if (!(a > 0 && b > 0 && c > 0)) {
    return std::nullopt;
  }
  const double e = 1e-5 * std::cbrt(a * b * c);
  const auto sign = [](double x) { return x < 0 ? -1.0 : 1.0; };
  for (int step = 0; step < 1000; ++step) {
    if (a > b + e || (std::abs(a - b) <= e && std::abs(xi) > std::abs(eta) + e)) {  // N1
      std::swap(a, b);
      std::swap(xi, eta);
    }
    if (b > c + e || (std::abs(b - c) <= e && std::abs(eta) > std::abs(zeta) + e)) {  // N2
      std::swap(b, c);
      std::swap(eta, zeta);
      continue;
    }
    // N3, N4: the three angles all acute or all not acute.
    int positive = 0;
    int zero = 0;
    for (const double x : {xi, eta, zeta}) {
      positive += x > e ? 1 : 0;
      zero += std::abs(x) <= e ? 1 : 0;
    }
    if (positive == 3 || (zero == 0 && positive == 1)) {
      xi = std::abs(xi);
      eta = std::abs(eta);
      zeta = std::abs(zeta);
    } else {
      double f[3] = {1, 1, 1};
      int at_zero = -1;
      double* values[3] = {&xi, &eta, &zeta};
      for (int i = 0; i < 3; ++i) {
        if (*values[i] > e) {
          f[i] = -1;
        } else if (!(*values[i] < -e)) {
          at_zero = i;
        }
      }
      if (f[0] * f[1] * f[2] < 0 && at_zero >= 0) {
        f[at_zero] = -1;
      }
      for (int i = 0; i < 3; ++i) {
        *values[i] *= f[i];
      }
    }
    if (std::abs(xi) > b + e || (std::abs(xi - b) <= e && 2 * eta < zeta - e) ||
        (std::abs(xi + b) <= e && zeta < -e)) {  // N5
      c = b + c - xi * sign(xi);
      eta = eta - zeta * sign(xi);
      xi = xi - 2 * b * sign(xi);
      continue;
    }
    if (std::abs(eta) > a + e || (std::abs(eta - a) <= e && 2 * xi < zeta - e) ||
        (std::abs(eta + a) <= e && zeta < -e)) {  // N6
      c = a + c - eta * sign(eta);
      xi = xi - zeta * sign(eta);
      eta = eta - 2 * a * sign(eta);
      continue;
    }
    if (std::abs(zeta) > a + e || (std::abs(zeta - a) <= e && 2 * xi < eta - e) ||
        (std::abs(zeta + a) <= e && eta < -e)) {  // N7
      b = a + b - zeta * sign(zeta);
      xi = xi - eta * sign(zeta);
      zeta = zeta - 2 * a * sign(zeta);
      continue;
    }
    const double sum = xi + eta + zeta + a + b;
    if (sum < -e || (std::abs(sum) <= e && 2 * (a + eta) + zeta > e)) {  // N8
      c = a + b + c + xi + eta + zeta;
      xi = 2 * b + xi + zeta;
      eta = 2 * a + eta + zeta;
      continue;
    }
    return GruberVector{a, b, c, xi, eta, zeta};
  }
  return std::nullopt;
}

namespace {

constexpr double kEdgeTolerance = 3e-3;
constexpr double kAngleTolerance = 0.3;  // degrees

bool near_edge(double x, double y) {
  return std::abs(x - y) <= kEdgeTolerance * std::max(x, y);
}

// Near the boundaries of the Niggli forms (two edges almost equal, an angle almost 60° or
// 90°) one lattice may reduce to two cells that differ: corundum's R lattice came out with
// angles of 62.4°, 62.4°, 60° from one setting and 117.6°, 90°, 120° from another. The second
// cell's edges are then short vectors of the first lattice, n·(a, b, c) with |n_i| ≤ 2, of the
// same lengths and angles, and of one cell's volume.
bool same_by_vectors(const UnitCell& first, const UnitCell& second) {
  const std::optional<double> v1 = cell_volume(first);
  const std::optional<double> v2 = cell_volume(second);
  if (!v1 || !v2 || std::abs(*v1 - *v2) > 3 * kEdgeTolerance * std::max(*v1, *v2)) {
    return false;
  }
  const GruberVector metric = gruber_vector(first);
  const auto dot = [&](const LatticeVector& u, const LatticeVector& v) {
    return lattice_dot(metric, u, v);
  };
  const double lengths[3] = {second.a, second.b, second.c};
  std::vector<LatticeVector> matching[3];
  for (int i = -2; i <= 2; ++i) {
    for (int j = -2; j <= 2; ++j) {
      for (int k = -2; k <= 2; ++k) {
        const LatticeVector n = {i, j, k};
        const double length = std::sqrt(dot(n, n));
        for (int edge = 0; edge < 3; ++edge) {
          if (length > 0 && near_edge(length, lengths[edge])) {
            matching[edge].push_back(n);
          }
        }
      }
    }
  }
  const auto angle = [&](const LatticeVector& u, const LatticeVector& v) {
    const double cosine = std::clamp(dot(u, v) / std::sqrt(dot(u, u) * dot(v, v)), -1.0, 1.0);
    return std::acos(cosine) * 180.0 / std::numbers::pi;
  };
  for (const LatticeVector& a : matching[0]) {
    for (const LatticeVector& b : matching[1]) {
      if (std::abs(angle(a, b) - second.gamma) > kAngleTolerance) {
        continue;
      }
      for (const LatticeVector& c : matching[2]) {
        if (std::abs(lattice_determinant({a, b, c})) == 1 &&
            std::abs(angle(b, c) - second.alpha) <= kAngleTolerance &&
            std::abs(angle(a, c) - second.beta) <= kAngleTolerance) {
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

bool same_lattice(const UnitCell& first, const UnitCell& second) {
  // An angle near 90° may come out a little above in one reduced cell and a little below in
  // the other (the two Niggli forms meet there): angles are compared as their distance from
  // 90°.
  const auto near_angle = [](double x, double y) {
    return std::abs(x - y) <= kAngleTolerance ||
           std::abs(std::abs(x - 90) - std::abs(y - 90)) <= kAngleTolerance;
  };
  return (near_edge(first.a, second.a) && near_edge(first.b, second.b) &&
          near_edge(first.c, second.c) && near_angle(first.alpha, second.alpha) &&
          near_angle(first.beta, second.beta) && near_angle(first.gamma, second.gamma)) ||
         same_by_vectors(first, second);
}

}  // namespace indexprep
