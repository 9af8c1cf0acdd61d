#include "cells/lattice_choice.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "cells/cell_reduction.h"
#include "cells/closest_assignment.h"
#include "cells/crystal_systems.h"
#include "cells/metric_symmetry.h"
#include "cells/row_order.h"

namespace indexprep {

namespace {

// The centrings a primitive cell of each system may hide: where every line obeys one's
// condition, the lattice may be the centred one, of which the cell's lattice is a sub-lattice.
// Monoclinic C, A and I are one type in three settings of the same axes; hexagonal obverse and
// reverse give the same powder lines.
std::vector<Centring> hidden_centrings(CrystalSystem system) {
  const auto& hidden = facts_of(system).hidden_centrings;
  return {hidden.begin(), hidden.end()};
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

// The choice of a lattice's type, the rule the manual states. Every Bravais type the metric
// allows is refined from the one reduced cell, and the lines decide, not M20: a lower type's
// extra parameters always fit a little closer, and M20 rewards that. The most lines any type
// indexes are what the lattice explains, a lower type's lines beyond a higher's counted only
// where they pay for its extra parameters (`lines_pay_for_parameters`); the type taken is the
// highest that indexes as many, where its lines lie about as close as those of the others that
// index them (the residuals' standard deviation, over the lines less the parameters, at most twice
// the second smallest of theirs and 0.01° more), so that a metric merely close to a higher one (c/a
// = 1.002) is taken only where its refinement indexes the lines as well. A centring the chosen
// primitive type may hide is then tried on its refined cell, and taken where it leaves at most two
// lines more unexplained, and no more than a tenth of the lines, as closely: one or two impurity
// lines that only a forbidden reflection explains do not outweigh a centring every other line
// obeys. The centred lattice, a smaller cell, is typed again the same way.
constexpr double kCloseFactor = 2;
constexpr double kCloseMargin = 0.01;  // degrees 2θ
constexpr int kForbiddenAllowed = 2;
constexpr int kTypingRounds = 3;  // a lattice, a centred one of it, and one of that

// Where the lines' widths are known, residuals within their own uncertainty are as close as
// any: the margin is the median of the lines' uncertainties where that is wider. (The broad
// lines of an alloy with stacking faults lie some 0.04 deg off the cubic positions: a
// tetragonal description's extra parameter takes half of that, inside a 1 deg line.)
double close_margin(const ObservedLines& lines) {
  std::vector<double> uncertainties;
  for (std::size_t at = 0; at < lines.two_theta.size(); ++at) {
    if (const double sigma = position_uncertainty(lines, at); sigma > 0) {
      uncertainties.push_back(sigma);
    }
  }
  if (uncertainties.empty()) {
    return kCloseMargin;
  }
  const auto middle = uncertainties.begin() + static_cast<std::ptrdiff_t>(uncertainties.size() / 2);
  std::nth_element(uncertainties.begin(), middle, uncertainties.end());
  return std::max(kCloseMargin, *middle);
}

bool as_close(const CheckedLattice& other, double reference_sigma, double margin) {
  return other.refined.residual_sigma <= kCloseFactor * reference_sigma + margin;
}

TypeTried tried(const CheckedLattice& checked) {
  TypeTried type{checked.chosen, checked.indexed, static_cast<int>(checked.refined.lines.size()),
                 checked.merits.m};
  type.type.cell = checked.refined.cell;
  return type;
}

// A type refined, its orthorhombic axes then put in order (a ≤ b ≤ c, a ≤ b for C) where the
// refinement turned two that started equal round: refined again from the cell in order, which
// it keeps.
std::optional<CheckedLattice> checked_in_order(const ObservedLines& lines,
                                               const CandidateCell& conventional,
                                               const OffsetModel& model, std::string& why) {
  std::optional<CheckedLattice> checked = checked_lattice(lines, conventional, model, why);
  if (!checked || conventional.system != CrystalSystem::orthorhombic) {
    return checked;
  }
  UnitCell cell = checked->refined.cell;
  const bool c_free = conventional.centring != Centring::C;
  if (cell.a <= cell.b && (!c_free || cell.b <= cell.c)) {
    return checked;
  }
  double edges[3] = {cell.a, cell.b, cell.c};
  std::sort(edges, edges + (c_free ? 3 : 2));
  CandidateCell ordered = conventional;
  ordered.cell = {edges[0], edges[1], edges[2], 90, 90, 90};
  std::optional<CheckedLattice> again = checked_lattice(lines, ordered, model, why);
  return again ? again : checked;
}

// The type of the lattice `reduced` the rule takes, every type refined kept in `alternatives`.
std::optional<CheckedLattice> typed_lattice(const ObservedLines& lines, const GruberVector& reduced,
                                            const OffsetModel& model, std::string& why,
                                            std::vector<TypeTried>& alternatives) {
  std::vector<CheckedLattice> refined;
  const std::vector<BravaisType> types = bravais_types(reduced);
  // The triclinic description indexes every line any type of the lattice can: where it leaves
  // most lines over, the lattice is no answer, and the highest type that refines is its row,
  // the others not refined (a listing holds hundreds of such cells; each type costs a
  // refinement).
  std::string triclinic_why;
  const std::optional<CheckedLattice> triclinic =
      checked_lattice(lines, types.back().conventional, model, triclinic_why);
  const bool hopeless =
      triclinic && 2 * triclinic->indexed < static_cast<int>(lines.two_theta.size());
  for (std::size_t at = 0; at < types.size(); ++at) {
    const bool last = at + 1 == types.size();
    std::optional<CheckedLattice> checked =
        last ? triclinic : checked_in_order(lines, types[at].conventional, model, why);
    if (last && !triclinic) {
      why = triclinic_why;  // the last type tried says why none could be
    }
    if (checked) {
      alternatives.push_back(tried(*checked));
      refined.push_back(std::move(*checked));
      if (hopeless) {
        return refined.back();
      }
    }
  }
  if (refined.empty()) {
    return std::nullopt;
  }
  // A type whose extra lines do not pay for its extra parameters is no description of the
  // lattice: they are another phase's.
  std::vector<bool> unpaid(refined.size());
  for (std::size_t at = 0; at < refined.size(); ++at) {
    unpaid[at] = std::any_of(refined.begin(), refined.end(), [&](const CheckedLattice& higher) {
      return !lines_pay_for_parameters(refined[at], higher);
    });
  }
  for (std::size_t at = refined.size(); at-- > 0;) {
    if (unpaid[at]) {
      refined.erase(refined.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  int most = 0;
  for (const CheckedLattice& checked : refined) {
    most = std::max(most, checked.indexed);
  }
  // How close the lines lie: of the types indexing the most, the second closest fit (the
  // closest may be a triclinic one whose choice among many near reflections fitted the noise
  // itself), or the only one.
  std::vector<double> sigmas;
  for (const CheckedLattice& checked : refined) {
    if (checked.indexed == most) {
      sigmas.push_back(checked.refined.residual_sigma);
    }
  }
  std::sort(sigmas.begin(), sigmas.end());
  const double reference = sigmas[std::min<std::size_t>(1, sigmas.size() - 1)];
  for (const CheckedLattice& checked : refined) {
    if (checked.indexed == most && as_close(checked, reference, close_margin(lines))) {
      return checked;
    }
  }
  // The lowest type indexing the most: the types come highest first.
  return *std::find_if(refined.rbegin(), refined.rend(),
                       [&](const auto& checked) { return checked.indexed == most; });
}

}  // namespace

int symmetry_rank(CrystalSystem system) {
  return static_cast<int>(system);
}

std::optional<CheckedLattice> chosen_lattice(const ObservedLines& lines,
                                             const GruberVector& reduced, const OffsetModel& model,
                                             std::string& why) {
  std::vector<TypeTried> alternatives;
  GruberVector lattice = reduced;
  std::optional<CheckedLattice> best;
  for (int round = 0; round < kTypingRounds; ++round) {
    std::optional<CheckedLattice> typed = typed_lattice(lines, lattice, model, why, alternatives);
    if (!typed) {
      break;
    }
    // Typed again from the lattice as refined: a rough start (a program's triclinic cell, a
    // typed one) may hide a twofold axis the refined metric shows, and the second typing
    // starts from a cell that no longer depends on who proposed the lattice. It is taken where
    // it describes the lines better, or as well and as closely.
    const std::optional<GruberVector> refined =
        niggli_reduced(primitive_metric(typed->refined.cell, typed->chosen.centring));
    std::vector<TypeTried> again_tried;
    std::string ignored;
    // (Not for a lattice that leaves most lines over: no metric of it is worth a second look.)
    const bool worth = 2 * typed->indexed >= static_cast<int>(lines.two_theta.size());
    std::optional<CheckedLattice> again =
        refined && worth ? typed_lattice(lines, *refined, model, ignored, again_tried)
                         : std::nullopt;
    const bool again_better = again && (describes_better(*again, *typed) ||
                                        (again->indexed == typed->indexed &&
                                         again->chosen.system == typed->chosen.system &&
                                         mean_deviation(*again) <= mean_deviation(*typed)));
    if (again_better) {
      typed = std::move(again);
      alternatives = std::move(again_tried);
    }
    best = std::move(typed);
    if (best->chosen.centring != Centring::P) {
      break;
    }
    const int lines_count = static_cast<int>(lines.two_theta.size());
    const int allowed = std::min(kForbiddenAllowed, lines_count / 10);
    std::optional<GruberVector> centred_lattice;
    for (const Centring centring : hidden_centrings(best->chosen.system)) {
      CandidateCell centred = best->chosen;
      centred.cell = best->refined.cell;
      centred.centring = centring;
      if (centring == Centring::R) {
        centred.system = CrystalSystem::rhombohedral;
      } else if (best->chosen.system == CrystalSystem::monoclinic) {
        centred.cell = monoclinic_c_setting(centred.cell, centring);
        centred.centring = Centring::C;
      }
      std::optional<CheckedLattice> checked = checked_lattice(lines, centred, model, ignored);
      if (!checked) {
        continue;
      }
      alternatives.push_back(tried(*checked));
      if (checked->indexed >= best->indexed - allowed &&
          as_close(*checked, best->refined.residual_sigma, close_margin(lines))) {
        centred_lattice =
            niggli_reduced(primitive_metric(checked->refined.cell, checked->chosen.centring));
        break;
      }
    }
    if (!centred_lattice) {
      break;
    }
    lattice = *centred_lattice;
  }
  if (!best) {
    return std::nullopt;
  }
  // A lattice that is no answer is not worth a closer look.
  if (is_an_answer(*best)) {
    best = closest_assignment(lines, *best, model);
  }
  best->alternatives = std::move(alternatives);
  return best;
}

}  // namespace indexprep
