// Where a metric lies near a special one (nac's tP cell has c within 0.03 % of a/√2), two
// reflections of different indices fall together at many lines, and the assignment of
// indices has two stable states, one on each side of the special ratio: a refinement ends in
// the one its start lies nearest, so that a rough start (7.24 7.24 5.12) and an exact one
// give different cells and figures. Each is a least-squares fixed point. So the refined cell
// is moved along each free edge, by about twice the step between the states (which the lines'
// window bounds, some 0.08 % of an edge at 50 deg), and refined again from there: of the
// refinements indexing the most lines, the one of the highest M20 (the lines' mean distance
// from their reflections, the same possible reflections counted) is kept, whichever state the
// start was in.
#include "cells/closest_assignment.h"

#include <string>
#include <vector>

#include "cells/crystal_systems.h"

namespace indexprep {

namespace {

constexpr double kEdgeStep = 5e-4;  // relative
constexpr double UnitCell::*kEdges[] = {&UnitCell::a, &UnitCell::b, &UnitCell::c};

// The cells `cell` moved by ±kEdgeStep along each edge the system leaves free, the system's
// equal edges moved together.
std::vector<UnitCell> moved_cells(const UnitCell& cell, CrystalSystem system) {
  std::vector<UnitCell> moved;
  for (const double factor : {1 - kEdgeStep, 1 + kEdgeStep}) {
    const SystemFacts& facts = facts_of(system);
    for (std::size_t first = 0; first < 3; ++first) {
      if (!first_of_equal_edges(facts, first)) {
        continue;  // moved with an earlier edge
      }
      UnitCell one = cell;
      const double edge = cell.*kEdges[first] * factor;
      for (std::size_t at = first; at < 3; ++at) {
        if (facts.edge_group[at] == facts.edge_group[first]) {
          one.*kEdges[at] = edge;
        }
      }
      moved.push_back(one);
    }
  }
  return moved;
}

}  // namespace

CheckedLattice closest_assignment(const ObservedLines& lines, const CheckedLattice& checked,
                                  const OffsetModel& model) {
  CheckedLattice best = checked;
  for (const UnitCell& start : moved_cells(checked.refined.cell, checked.chosen.system)) {
    CandidateCell moved = checked.chosen;
    moved.cell = start;
    std::string ignored;
    std::optional<CheckedLattice> again = checked_lattice(lines, moved, model, ignored);
    if (again &&
        (again->indexed > best.indexed ||
         (again->indexed == best.indexed && again->merits.m > best.merits.m * (1 + 1e-9)))) {
      again->alternatives = best.alternatives;
      again->found_by = best.found_by;
      best = std::move(*again);
    }
  }
  return best;
}

}  // namespace indexprep
