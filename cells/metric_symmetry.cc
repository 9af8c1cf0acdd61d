#include "cells/metric_symmetry.h"

#include "cells/crystal_systems.h"
#include "cells/lattice_centring.h"
#include "cells/metric_deviation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <numbers>
#include <numeric>
#include <optional>
#include <vector>

namespace indexprep {

namespace {

// The symmetry of a lattice shows in its short vectors: a conventional cell's edges are
// lattice vectors of at most a few times the reduced cell's, so the vectors n·(a, b, c) with
// |n_i| ≤ 3 hold them (corundum's hexagonal c is a + b + c of its rhombohedral cell, and the
// Niggli cell may need a 3 for it). Every system above triclinic has an axis perpendicular to
// two edges: each vector is tried as that axis, the pairs of vectors perpendicular to it as
// the other two edges, and the cell's centring read off the transformation.
// The search takes vectors within the tolerance's bounds; each cell found is then measured
// whole (`deviation`), as Le Page's δ measures a twofold axis.
constexpr int kReach = 3;
constexpr double kEdgeTolerance = kMetricDeviation / 100;
constexpr double kAngleTolerance = kMetricDeviation;  // degrees

// The rows: the conventional cell's vectors in the reduced cell's.
using Transformation = LatticeVectors;

LatticeVector negated(const LatticeVector& u) {
  return {-u[0], -u[1], -u[2]};
}

// The 14 types in the order they are given: the systems' rows in order, highest symmetry
// first, each with its Bravais centrings.
struct TypeName {
  CrystalSystem system;
  Centring centring;
};
constexpr std::size_t kTypeCount = [] {
  std::size_t count = 0;
  for (const SystemFacts& facts : kCrystalSystems) {
    count += facts.bravais_centrings.size();
  }
  return count;
}();
constexpr std::array<TypeName, kTypeCount> kTypes = [] {
  std::array<TypeName, kTypeCount> types{};
  std::size_t at = 0;
  for (const SystemFacts& facts : kCrystalSystems) {
    for (const Centring centring : facts.bravais_centrings) {
      types[at++] = {facts.system, centring};
    }
  }
  return types;
}();
static_assert(kTypeCount == 14);

std::size_t type_at(CrystalSystem system, Centring centring) {
  for (std::size_t at = 0; at < kTypeCount; ++at) {
    if (kTypes[at].system == system && kTypes[at].centring == centring) {
      return at;
    }
  }
  return kTypeCount;
}

struct Found {
  Transformation m;
  UnitCell cell;  // as the metric gives it
  double deviation;
  double edges;  // the sum of the edges: the shortest cell of a type is kept
};

// Whether `other` is the better transformation to one type: nearer the metric by more than
// the scatter of a cell's angles, or as near and shorter, or as short and with β nearer 90°,
// or the same with a the shorter edge.
bool preferred(const Found& other, const Found& kept) {
  constexpr double kSameDeviation = 0.05;
  if (std::abs(other.deviation - kept.deviation) > kSameDeviation) {
    return other.deviation < kept.deviation;
  }
  if (std::abs(other.edges - kept.edges) > 1e-6 * kept.edges) {
    return other.edges < kept.edges;
  }
  if (std::abs(std::abs(other.cell.beta - 90) - std::abs(kept.cell.beta - 90)) > 1e-9) {
    return std::abs(other.cell.beta - 90) < std::abs(kept.cell.beta - 90);
  }
  return other.cell.a < kept.cell.a - 1e-9;  // a primitive monoclinic cell's a the shorter
}

// The axes of an orthorhombic cell put in order (a ≤ b ≤ c, or a ≤ b for C), the cell kept
// right-handed.
void order_axes(Found& found, Centring centring) {
  std::array<std::size_t, 3> order = {0, 1, 2};
  const double lengths[3] = {found.cell.a, found.cell.b, found.cell.c};
  const std::size_t sorted = centring == Centring::C ? 2 : 3;
  std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(sorted),
            [&](std::size_t x, std::size_t y) { return lengths[x] < lengths[y]; });
  Transformation m{};
  for (std::size_t i = 0; i < 3; ++i) {
    m[i] = found.m[order[i]];
  }
  if (lattice_determinant(m) < 0) {
    m[2] = negated(m[2]);
  }
  found.m = m;
  found.cell.a = lengths[order[0]];
  found.cell.b = lengths[order[1]];
  found.cell.c = lengths[order[2]];
}

// One of each ±pair of primitive vectors n·(a, b, c) with |n_i| ≤ kReach.
std::vector<LatticeVector> short_vectors() {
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
  return vectors;
}

// The short vectors' lengths and cosines in the reduced metric, worked out once: the angle
// tests compare cosines with those of the tolerance's bounds.
class VectorGeometry {
 public:
  VectorGeometry(const GruberVector& reduced, const std::vector<LatticeVector>& vectors)
      : count_(vectors.size()), lengths_(count_), cosines_(count_ * count_) {
    for (std::size_t i = 0; i < count_; ++i) {
      lengths_[i] = std::sqrt(lattice_dot(reduced, vectors[i], vectors[i]));
    }
    for (std::size_t i = 0; i < count_; ++i) {
      for (std::size_t j = 0; j < count_; ++j) {
        cosines_[i * count_ + j] =
            lattice_dot(reduced, vectors[i], vectors[j]) / (lengths_[i] * lengths_[j]);
      }
    }
  }

  double cosine(std::size_t i, std::size_t j) const { return cosines_[i * count_ + j]; }
  bool right(std::size_t i, std::size_t j) const { return std::abs(cosine(i, j)) <= right_bound_; }
  bool equal(std::size_t i, std::size_t j) const {
    return std::abs(lengths_[i] - lengths_[j]) <=
           kEdgeTolerance * std::max(lengths_[i], lengths_[j]);
  }
  // γ = 120° between u and v or between u and −v, whose cosine is −|cos(u, v)|.
  bool hexagonal_pair(std::size_t i, std::size_t j) const {
    const double gamma_cosine = -std::abs(cosine(i, j));
    return equal(i, j) && gamma_cosine >= above_120_ && gamma_cosine <= below_120_;
  }

 private:
  static constexpr double kDegree = std::numbers::pi / 180;
  std::size_t count_;
  std::vector<double> lengths_;
  std::vector<double> cosines_;
  double right_bound_ = std::sin(kAngleTolerance * kDegree);  // |cos| at 90° ± tolerance
  double above_120_ = std::cos((120 + kAngleTolerance) * kDegree);
  double below_120_ = std::cos((120 - kAngleTolerance) * kDegree);
};

using BestOfEachType = std::array<std::optional<Found>, kTypeCount>;

// The cell of `system` whose vectors in the reduced cell's are `m`, kept as the type's best
// where it is one of the 14 within the tolerance and better than the one kept.
void consider(const GruberVector& reduced, CrystalSystem system, Transformation m,
              int largest_points, BestOfEachType& best) {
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
  const std::size_t type = type_at(system, centring);
  if (type == kTypeCount) {
    return;
  }
  const std::optional<UnitCell> cell = cell_of(metric_of_edges(reduced, m));
  if (!cell) {
    return;
  }
  Found candidate{m, *cell, 0, cell->a + cell->b + cell->c};
  UnitCell exact = *cell;
  candidate.deviation = metric_deviation(system, exact);
  if (candidate.deviation > kMetricDeviation) {
    return;
  }
  std::optional<Found>& kept = best[type];
  if (!kept || preferred(candidate, *kept)) {
    kept = candidate;
  }
}

// Each short vector tried as the axis perpendicular to two edges, and each pair of short
// vectors perpendicular to it as those edges.
void search_types(const GruberVector& reduced, BestOfEachType& best) {
  const std::vector<LatticeVector> vectors = short_vectors();
  const VectorGeometry geometry(reduced, vectors);
  const std::size_t count = vectors.size();
  for (std::size_t axis_at = 0; axis_at < count; ++axis_at) {
    const LatticeVector& axis = vectors[axis_at];
    std::vector<std::size_t> across;
    for (std::size_t v = 0; v < count; ++v) {
      if (v != axis_at && geometry.right(axis_at, v)) {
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
        const bool obtuse = geometry.cosine(i, j) <= 0;
        consider(reduced, CrystalSystem::monoclinic, {u, axis, obtuse ? v : negated(v)}, 2, best);
        if (geometry.right(i, j)) {
          consider(reduced, CrystalSystem::orthorhombic, {u, v, axis}, 4, best);
          if (geometry.equal(i, j)) {
            consider(reduced, CrystalSystem::tetragonal, {u, v, axis}, 2, best);
            if (geometry.equal(i, axis_at)) {
              consider(reduced, CrystalSystem::cubic, {u, v, axis}, 4, best);
            }
          }
        }
        if (geometry.hexagonal_pair(i, j)) {
          const LatticeVector w = geometry.cosine(i, j) > 0 ? negated(v) : v;
          consider(reduced, CrystalSystem::hexagonal, {u, w, axis}, 1, best);
          consider(reduced, CrystalSystem::rhombohedral, {u, w, axis}, 3, best);
        }
      }
    }
  }
}

}  // namespace

std::vector<BravaisType> bravais_types(const GruberVector& reduced) {
  std::vector<BravaisType> types;
  const std::optional<UnitCell> reduced_cell = cell_of(reduced);
  if (!reduced_cell) {
    return types;
  }
  BestOfEachType best;
  search_types(reduced, best);
  best[kTypeCount - 1] = Found{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, *reduced_cell, 0, 0};
  for (std::size_t type = 0; type < kTypeCount; ++type) {
    if (!best[type]) {
      continue;
    }
    Found found = *best[type];
    if (kTypes[type].system == CrystalSystem::orthorhombic) {
      order_axes(found, kTypes[type].centring);
    }
    BravaisType bravais;
    bravais.conventional.program = "cell check";
    bravais.conventional.system = kTypes[type].system;
    bravais.conventional.centring = kTypes[type].centring;
    bravais.conventional.cell = found.cell;
    bravais.deviation = metric_deviation(kTypes[type].system, bravais.conventional.cell);
    bravais.to_conventional = found.m;
    types.push_back(bravais);
  }
  return types;
}

}  // namespace indexprep
