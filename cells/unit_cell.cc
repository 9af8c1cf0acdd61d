#include "cells/unit_cell.h"

#include <cmath>
#include <numbers>

namespace indexprep {

namespace {

double cosine(double degrees) {
  return std::cos(degrees * std::numbers::pi / 180.0);
}

// The metric of the cell with vectors M·(a, b, c), the rows of M its coefficients.
GruberVector transformed(const GruberVector& v, const std::array<std::array<double, 3>, 3>& m) {
  const MetricMatrix g = metric_matrix(v);
  double h[3][3] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      for (std::size_t k = 0; k < 3; ++k) {
        for (std::size_t l = 0; l < 3; ++l) {
          h[i][j] += m[i][k] * g[k][l] * m[j][l];
        }
      }
    }
  }
  return {h[0][0], h[1][1], h[2][2], 2 * h[1][2], 2 * h[0][2], 2 * h[0][1]};
}

}  // namespace

MetricMatrix metric_matrix(const GruberVector& v) {
  return {{{v[0], v[5] / 2, v[4] / 2}, {v[5] / 2, v[1], v[3] / 2}, {v[4] / 2, v[3] / 2, v[2]}}};
}

GruberVector gruber_vector(const UnitCell& cell) {
  return {cell.a * cell.a,
          cell.b * cell.b,
          cell.c * cell.c,
          2 * cell.b * cell.c * cosine(cell.alpha),
          2 * cell.a * cell.c * cosine(cell.beta),
          2 * cell.a * cell.b * cosine(cell.gamma)};
}

std::optional<UnitCell> cell_of(const GruberVector& v) {
  if (v[0] <= 0 || v[1] <= 0 || v[2] <= 0) {
    return std::nullopt;
  }
  UnitCell cell{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2])};
  const double cos_alpha = v[3] / (2 * cell.b * cell.c);
  const double cos_beta = v[4] / (2 * cell.a * cell.c);
  const double cos_gamma = v[5] / (2 * cell.a * cell.b);
  const auto degrees = [](double cos_value) {
    return std::acos(cos_value) * 180.0 / std::numbers::pi;
  };
  cell.alpha = degrees(cos_alpha);
  cell.beta = degrees(cos_beta);
  cell.gamma = degrees(cos_gamma);
  if (!cell_volume(cell)) {
    return std::nullopt;
  }
  return cell;
}

std::optional<double> cell_volume(const UnitCell& cell) {
  if (!(cell.a > 0 && cell.b > 0 && cell.c > 0)) {
    return std::nullopt;
  }
  const double ca = cosine(cell.alpha);
  const double cb = cosine(cell.beta);
  const double cg = cosine(cell.gamma);
  const double root = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  if (!(root > 1e-12)) {
    return std::nullopt;
  }
  const double volume = cell.a * cell.b * cell.c * std::sqrt(root);
  if (!std::isfinite(volume)) {
    return std::nullopt;
  }
  return volume;
}

int lattice_points(Centring centring) {
  switch (centring) {
    case Centring::P:
      return 1;
    case Centring::F:
      return 4;
    case Centring::R:
      return 3;
    case Centring::A:
    case Centring::B:
    case Centring::C:
    case Centring::I:
      break;
  }
  return 2;
}

GruberVector primitive_metric(const UnitCell& cell, Centring centring) {
  const GruberVector v = gruber_vector(cell);
  const double h = 0.5;
  const double t = 1.0 / 3.0;
  switch (centring) {
    case Centring::P:
      return v;
    case Centring::A:
      return transformed(v, {{{1, 0, 0}, {0, h, -h}, {0, h, h}}});
    case Centring::B:
      return transformed(v, {{{h, 0, -h}, {0, 1, 0}, {h, 0, h}}});
    case Centring::C:
      return transformed(v, {{{h, -h, 0}, {h, h, 0}, {0, 0, 1}}});
    case Centring::I:
      return transformed(v, {{{-h, h, h}, {h, -h, h}, {h, h, -h}}});
    case Centring::F:
      return transformed(v, {{{0, h, h}, {h, 0, h}, {h, h, 0}}});
    case Centring::R:
      return transformed(v, {{{2 * t, t, t}, {-t, t, t}, {-t, -2 * t, t}}});
  }
  return v;
}

double lattice_dot(const GruberVector& metric, const LatticeVector& u, const LatticeVector& v) {
  const MetricMatrix g = metric_matrix(metric);
  double sum = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      sum += u[i] * g[i][j] * v[j];
    }
  }
  return sum;
}

GruberVector metric_of_edges(const GruberVector& metric, const LatticeVectors& edges) {
  std::array<std::array<double, 3>, 3> m{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      m[i][j] = edges[i][j];
    }
  }
  return transformed(metric, m);
}

int lattice_determinant(const LatticeVectors& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

}  // namespace indexprep
