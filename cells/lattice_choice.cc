#include "cells/lattice_choice.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "cells/metric_symmetry.h"

namespace indexprep {

namespace {

// The centrings a primitive cell of each system may hide: where every line obeys one's
// condition, the lattice may be the centred one, of which the cell's lattice is a sub-lattice.
// Monoclinic C, A and I are one type in three settings of the same axes; hexagonal obverse and
// reverse give the same powder lines.
std::vector<Centring> hidden_centrings(CrystalSystem system) {
  switch (system) {
    case CrystalSystem::cubic:
      return {Centring::F, Centring::I};
    case CrystalSystem::hexagonal:
      return {Centring::R};
    case CrystalSystem::tetragonal:
      return {Centring::I};
    case CrystalSystem::orthorhombic:
      return {Centring::F, Centring::I, Centring::C, Centring::A, Centring::B};
    case CrystalSystem::monoclinic:
      return {Centring::C, Centring::A, Centring::I};
    case CrystalSystem::rhombohedral:
    case CrystalSystem::triclinic:
      break;
  }
  return {};
}

// The cell of a monoclinic lattice with `centring` in the axes of `cell` (b unique), given in
// the C setting everyone uses: an A cell is the C cell with a and c swapped; for an I cell the
// shorter of a ± c is the C cell's a.
UnitCell monoclinic_c_setting(const UnitCell& cell, Centring centring) {
  UnitCell c_cell = cell;
  if (centring == Centring::A) {
    std::swap(c_cell.a, c_cell.c);
  } else if (centring == Centring::I) {
    const GruberVector g = gruber_vector(cell);
    // |a ± c|² = a² + c² ± 2 a·c; (a ± c)·c = a·c ± c².
    const double sign = g[4] > 0 ? -1 : 1;
    const double a2 = g[0] + g[2] + sign * g[4];
    const double ac = g[4] / 2 + sign * g[2];
    c_cell.a = std::sqrt(a2);
    const double beta = std::acos(ac / (c_cell.a * cell.c)) * 180.0 / std::numbers::pi;
    c_cell.beta = beta < 90 ? 180 - beta : beta;  // a turned round where β came out acute
  }
  return c_cell;
}

// `other` in place of `best` where it explains as many lines at an M20 no lower.
bool takes_over(const std::optional<CheckedLattice>& other, const CheckedLattice& best) {
  return other && other->indexed >= best.indexed && other->merits.m >= best.merits.m;
}

}  // namespace

int symmetry_rank(CrystalSystem system) {
  return static_cast<int>(system);
}

bool describes_better(const CheckedLattice& other, const CheckedLattice& kept) {
  return other.indexed > kept.indexed ||
         (other.indexed == kept.indexed &&
          symmetry_rank(other.chosen.system) < symmetry_rank(kept.chosen.system));
}

std::optional<CheckedLattice> checked_lattice(const ObservedLines& lines,
                                              const CandidateCell& candidate,
                                              const OffsetModel& model, std::string& why) {
  std::optional<RefinedCell> refined = refine_cell(lines, candidate, model, why);
  if (!refined) {
    return std::nullopt;
  }
  CheckedLattice checked;
  checked.chosen = candidate;
  checked.refined = *refined;
  checked.indexed = static_cast<int>(
      std::count_if(refined->lines.begin(), refined->lines.end(),
                    [](const IndexedLine& line) { return line.reflection.has_value(); }));
  ObservedLines corrected = lines;
  corrected.two_theta = refined->corrected_two_theta;
  CandidateCell final_cell = candidate;
  final_cell.cell = refined->cell;
  const std::optional<Merits> merits =
      figures_of_merit(corrected, final_cell, reciprocal_metric(refined->cell));
  if (!merits) {
    return std::nullopt;
  }
  checked.merits = *merits;
  return checked;
}

std::optional<CheckedLattice> chosen_lattice(const ObservedLines& lines,
                                             const std::vector<CandidateCell>& members,
                                             const UnitCell& reduced, const OffsetModel& model,
                                             std::string& why) {
  std::vector<const CandidateCell*> order;
  order.reserve(members.size());
  for (const CandidateCell& member : members) {
    order.push_back(&member);
  }
  std::stable_sort(order.begin(), order.end(), [](const auto* x, const auto* y) {
    return symmetry_rank(x->system) < symmetry_rank(y->system);
  });
  std::optional<CheckedLattice> best;
  const auto same_proposal = [](const CandidateCell* x, const CandidateCell* y) {
    return x->system == y->system && x->centring == y->centring && x->cell == y->cell;
  };
  for (auto member = order.begin(); member != order.end(); ++member) {
    // A cell proposed again as it was (by another program, or twice in one listing) is
    // checked once: the same start gives the same refinement.
    if (std::any_of(order.begin(), member,
                    [&](const auto* x) { return same_proposal(x, *member); })) {
      continue;
    }
    std::optional<CheckedLattice> checked = checked_lattice(lines, **member, model, why);
    // Highest first: a lower system is taken only where it explains more lines.
    if (checked && (!best || describes_better(*checked, *best))) {
      best = checked;
    }
  }
  if (!best) {
    return std::nullopt;
  }
  std::string ignored;
  for (const CandidateCell& higher : metric_symmetries(gruber_vector(reduced))) {
    if (symmetry_rank(higher.system) >= symmetry_rank(best->chosen.system)) {
      break;
    }
    std::optional<CheckedLattice> checked = checked_lattice(lines, higher, model, ignored);
    if (takes_over(checked, *best)) {
      best = checked;
      break;
    }
  }
  if (best->chosen.centring == Centring::P) {
    for (const Centring centring : hidden_centrings(best->chosen.system)) {
      CandidateCell centred = best->chosen;
      centred.program = "cell check";
      centred.cell = best->refined.cell;
      centred.centring = centring;
      if (centring == Centring::R) {
        centred.system = CrystalSystem::rhombohedral;
      } else if (best->chosen.system == CrystalSystem::monoclinic) {
        centred.cell = monoclinic_c_setting(centred.cell, centring);
        centred.centring = Centring::C;
      }
      std::optional<CheckedLattice> checked = checked_lattice(lines, centred, model, ignored);
      if (takes_over(checked, *best)) {
        best = checked;
        break;
      }
    }
  }
  return best;
}

}  // namespace indexprep
