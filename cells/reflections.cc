#include "cells/reflections.h"

#include <algorithm>
#include <cmath>

#include "cells/crystal_systems.h"

namespace indexprep {

namespace {

using Operation = std::array<std::array<int, 3>, 3>;  // acting on (h, k, l) as a row

std::array<int, 3> applied(const Operation& m, const std::array<int, 3>& v) {
  std::array<int, 3> out{};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      out[static_cast<std::size_t>(j)] +=
          v[static_cast<std::size_t>(i)] *
          m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    }
  }
  return out;
}

Operation product(const Operation& a, const Operation& b) {
  Operation out{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      for (std::size_t k = 0; k < 3; ++k) {
        out[i][j] += a[i][k] * b[k][j];
      }
    }
  }
  return out;
}

// The Laue group of a system, closed from its generators.
std::vector<Operation> laue_group(CrystalSystem system) {
  const Operation inversion = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  std::vector<Operation> generators = {inversion};
  for (const Operation& generator : facts_of(system).laue_generators) {
    generators.push_back(generator);
  }
  std::vector<Operation> group = {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
  for (std::size_t at = 0; at < group.size(); ++at) {
    for (const Operation& generator : generators) {
      const Operation next = product(group[at], generator);
      if (std::find(group.begin(), group.end(), next) == group.end()) {
        group.push_back(next);
      }
    }
  }
  return group;
}

bool allowed_by(Centring centring, int h, int k, int l) {
  const auto even = [](int x) { return x % 2 == 0; };
  switch (centring) {
    case Centring::P:
      return true;
    case Centring::A:
      return even(k + l);
    case Centring::B:
      return even(h + l);
    case Centring::C:
      return even(h + k);
    case Centring::I:
      return even(h + k + l);
    case Centring::F:
      return (even(h) == even(k)) && (even(k) == even(l));
    case Centring::R:
      return (-h + k + l) % 3 == 0;
  }
  return true;
}

}  // namespace

ReciprocalMetric reciprocal_metric(const UnitCell& cell) {
  const MetricMatrix g = metric_matrix(gruber_vector(cell));
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  ReciprocalMetric inverse{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      const std::size_t i1 = (j + 1) % 3;
      const std::size_t i2 = (j + 2) % 3;
      const std::size_t j1 = (i + 1) % 3;
      const std::size_t j2 = (i + 2) % 3;
      inverse[i][j] = (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
    }
  }
  return inverse;
}

double q_of(const ReciprocalMetric& m, const std::array<int, 3>& hkl) {
  double q = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      q += hkl[i] * m[i][j] * hkl[j];
    }
  }
  return q;
}

namespace {

// How far each index reaches up to `q_max`: |h| ≤ a·√Q_max, and k and l alike, and one more.
std::array<double, 3> index_reach(const UnitCell& cell, double q_max) {
  const double root = std::sqrt(std::max(q_max, 0.0));
  return {std::floor(cell.a * root) + 1, std::floor(cell.b * root) + 1,
          std::floor(cell.c * root) + 1};
}

}  // namespace

double indices_looked_at(const UnitCell& cell, double q_max) {
  const std::array<double, 3> reach = index_reach(cell, q_max);
  return (2 * reach[0] + 1) * (2 * reach[1] + 1) * (2 * reach[2] + 1);
}

std::vector<Reflection> allowed_reflections(const CandidateCell& candidate,
                                            const ReciprocalMetric& metric, double q_max) {
  std::vector<Reflection> reflections;
  // Also false for a NaN, which no comparison holds.
  if (!(indices_looked_at(candidate.cell, q_max) <= kMostIndicesLookedAt)) {
    return reflections;
  }
  const std::vector<Operation> group = laue_group(candidate.system);
  const std::array<double, 3> bounds = index_reach(candidate.cell, q_max);
  const int reach[3] = {static_cast<int>(bounds[0]), static_cast<int>(bounds[1]),
                        static_cast<int>(bounds[2])};
  for (int h = -reach[0]; h <= reach[0]; ++h) {
    for (int k = -reach[1]; k <= reach[1]; ++k) {
      // Q along l is C l² + B l + A: only the l where it can be at most q_max are looked at
      // (the sphere fills half the box or less), a little past its roots so that rounding
      // leaves none out; each Q is then computed as always.
      const double c = metric[2][2];
      const double b = (metric[0][2] + metric[2][0]) * h + (metric[1][2] + metric[2][1]) * k;
      const double a = q_of(metric, {h, k, 0});
      const double discriminant = b * b - 4 * c * (a - q_max);
      int l_low = -reach[2];
      int l_high = reach[2];
      if (c > 0 && std::isfinite(discriminant)) {
        // (A reflection just at q_max may leave the discriminant a rounding below 0.)
        if (discriminant < -1e-9 * (b * b + std::abs(4 * c * (a - q_max)))) {
          continue;
        }
        const double root = std::sqrt(std::max(discriminant, 0.0));
        const double margin = 1e-6 * (1 + reach[2]);
        l_low = std::max(l_low, static_cast<int>(std::floor((-b - root) / (2 * c) - margin)));
        l_high = std::min(l_high, static_cast<int>(std::ceil((-b + root) / (2 * c) + margin)));
      }
      for (int l = l_low; l <= l_high; ++l) {
        const std::array<int, 3> hkl = {h, k, l};
        if ((h == 0 && k == 0 && l == 0) || !allowed_by(candidate.centring, h, k, l)) {
          continue;
        }
        const double q = q_of(metric, hkl);
        if (q > q_max) {
          continue;
        }
        // Every equivalent lies in the box too (each index is bounded by its edge times √Q),
        // and the box is walked in ascending order: a set of equivalents is taken once, at
        // its smallest member, and named by its largest.
        // Most are not the smallest, told by the first equivalent below them.
        bool smallest = true;
        std::array<int, 3> representative = hkl;
        for (const Operation& operation : group) {
          const std::array<int, 3> equivalent = applied(operation, hkl);
          if (equivalent < hkl) {
            smallest = false;
            break;
          }
          representative = std::max(representative, equivalent);
        }
        if (smallest) {
          reflections.push_back({representative, q});
        }
      }
    }
  }
  std::sort(reflections.begin(), reflections.end(),
            [](const Reflection& x, const Reflection& y) { return x.q < y.q; });
  return reflections;
}

}  // namespace indexprep
