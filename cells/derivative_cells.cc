#include "cells/derivative_cells.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cells/reflections.h"
#include "cells/row_order.h"

namespace indexprep {

namespace {

// A whole ratio of 2 to 8 between two volumes, within 0.5 %: 0 where there is none.
int whole_ratio(double larger, double smaller) {
  const double ratio = larger / smaller;
  const double whole = std::round(ratio);
  return whole >= 2 && whole <= 8 && std::abs(ratio - whole) <= 0.005 * whole
             ? static_cast<int>(whole)
             : 0;
}

// The volume of the primitive cell: sub- and super-cells are told by it, whatever the
// centring of the cells compared.
double primitive_volume(const CheckedLattice& row) {
  return row.refined.volume / lattice_points(row.chosen.centring);
}

// A super-lattice's reciprocal lattice holds the sub-lattice's: every reflection of `smaller`
// up to `q_last` is one of `larger`'s, to the precision of two refined cells.
bool holds_the_reflections_of(const CheckedLattice& larger, const CheckedLattice& smaller,
                              double q_last) {
  constexpr double kSameQ = 1e-3;  // relative: some 0.005 deg at 20 deg 2-theta
  std::vector<double> held;
  for (const Reflection& reflection : allowed_reflections(
           larger.chosen, reciprocal_metric(larger.refined.cell), q_last * (1 + kSameQ))) {
    held.push_back(reflection.q);
  }
  const std::vector<Reflection> own =
      allowed_reflections(smaller.chosen, reciprocal_metric(smaller.refined.cell), q_last);
  return !held.empty() && !own.empty() &&
         std::all_of(own.begin(), own.end(), [&](const Reflection& reflection) {
           const auto at = std::lower_bound(held.begin(), held.end(), reflection.q * (1 - kSameQ));
           return at != held.end() && *at <= reflection.q * (1 + kSameQ);
         });
}

// The whole ratio of a larger row's primitive volume to a smaller's that makes it a super-cell
// of the smaller: 2 to 8 by the volumes alone; up to 27 (three times each edge) where its
// reflections also hold the smaller's, as corundum's hP cell of a√3, nine times its hR
// primitive cell, does. 0 where there is none.
int super_cell_ratio(const CheckedLattice& larger, const CheckedLattice& smaller, double q_last) {
  if (const int whole = whole_ratio(primitive_volume(larger), primitive_volume(smaller));
      whole != 0) {
    return whole;
  }
  constexpr double kLargestRatio = 27;
  const double ratio = primitive_volume(larger) / primitive_volume(smaller);
  const double whole = std::round(ratio);
  return whole > 8 && whole <= kLargestRatio && std::abs(ratio - whole) <= 0.005 * whole &&
                 holds_the_reflections_of(larger, smaller, q_last)
             ? static_cast<int>(whole)
             : 0;
}

constexpr double kSimplerM20Share = 0.5;

}  // namespace

// A sub-cell that leaves lines unexplained goes below the cell of it that explains them.
// And of a lattice and a sub- or super-cell of it indexing as many lines, the one of higher
// symmetry (fewer parameters explaining the same lines) goes first where its M20 is at least
// half the other's: nac's 20 lines all lie on a tP lattice of half its cI's volume, M20 190
// against 185. Either move takes a row above one it never goes below again, so the passes
// end.
void put_derivatives_in_order(std::vector<CheckedLattice>& rows) {
  std::size_t moves = 0;
  for (std::size_t at = 0; at + 1 < rows.size() && moves < 4 * rows.size(); ++at) {
    for (std::size_t later = at + 1; later < rows.size(); ++later) {
      const CheckedLattice& upper = rows[at];
      const CheckedLattice& lower = rows[later];
      const bool super_cell = whole_ratio(primitive_volume(lower), primitive_volume(upper)) != 0;
      const bool sub_cell = whole_ratio(primitive_volume(upper), primitive_volume(lower)) != 0;
      const bool simpler =
          (super_cell || sub_cell) && lower.indexed >= upper.indexed &&
          symmetry_rank(lower.chosen.system) < symmetry_rank(upper.chosen.system) &&
          lower.merits.m >= kSimplerM20Share * upper.merits.m;
      if ((super_cell && lower.indexed > upper.indexed) || simpler) {
        // The sub-cell goes just below its cell; the rows between move up by one.
        std::rotate(rows.begin() + static_cast<std::ptrdiff_t>(at),
                    rows.begin() + static_cast<std::ptrdiff_t>(at + 1),
                    rows.begin() + static_cast<std::ptrdiff_t>(later + 1));
        --at;  // the row now at `at` is looked at again
        ++moves;
        break;
      }
    }
  }
}

void mark_derivatives(std::vector<CheckedLattice>& rows, double q_last) {
  for (std::size_t at = 1; at < rows.size(); ++at) {
    for (std::size_t earlier = 0; earlier < at; ++earlier) {
      if (super_cell_ratio(rows[earlier], rows[at], q_last) != 0) {
        rows[at].relation = "sub-cell of " + std::to_string(earlier + 1);
        rows[at].sub_cell_of = earlier + 1;
        break;
      }
      if (super_cell_ratio(rows[at], rows[earlier], q_last) != 0) {
        rows[at].relation = "super-cell of " + std::to_string(earlier + 1);
        rows[at].super_cell_of = earlier + 1;
        break;
      }
    }
  }
}

bool first_row_is_the_answer(const std::vector<CheckedLattice>& rows, double q_last) {
  // The true lattice of the real lists stands 1.8 times or more ahead of the next lattice that
  // answers too (LaB6's cP against a cI of 19 of 20 lines the closest); false cells of a
  // pattern searched at the wrong radiation, or of lines with tails, stand within 1.3 of the
  // next false one. A lattice that calculates every line the first does and more (LaB6's cI of
  // a√2 on 8 lines) is no other way to fit them: the first is it with fewer lines unobserved.
  constexpr double kClearlyAhead = 1.5;
  if (rows.empty() || !answers_the_lines(rows.front())) {
    return false;
  }
  const CheckedLattice& first = rows.front();
  for (std::size_t at = 1; at < rows.size(); ++at) {
    const CheckedLattice& row = rows[at];
    const bool derivative = row.sub_cell_of == 1 || row.super_cell_of == 1;
    if (!derivative && answers_the_lines(row) &&
        kClearlyAhead * ranking_score(row) > ranking_score(first) &&
        !holds_the_reflections_of(row, first, q_last)) {
      return false;
    }
  }
  return true;
}

}  // namespace indexprep
