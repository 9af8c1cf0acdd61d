#include "cells/lattice_ranking.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

#include "cells/cell_reduction.h"
#include "cells/derivative_cells.h"
#include "cells/figures_of_merit.h"
#include "cells/lattice_choice.h"
#include "cells/reflections.h"
#include "cells/row_order.h"

namespace indexprep {

namespace {

std::optional<UnitCell> reduced_cell(const CandidateCell& candidate) {
  const std::optional<GruberVector> reduced =
      niggli_reduced(primitive_metric(candidate.cell, candidate.centring));
  return reduced ? cell_of(*reduced) : std::nullopt;
}

// Where a candidate was given: its listing's line, or the --cell it was typed as.
std::string where_given(const CandidateCell& candidate) {
  return candidate.program == "typed"
             ? "typed cell " + std::to_string(candidate.line_number)
             : candidate.program + " line " + std::to_string(candidate.line_number);
}

// A cell as a problem names it: a b c alpha beta gamma.
std::string cell_text(const UnitCell& cell) {
  char text[160];
  std::snprintf(text, sizeof text, "%.4f %.4f %.4f %.3f %.3f %.3f", cell.a, cell.b, cell.c,
                cell.alpha, cell.beta, cell.gamma);
  return text;
}

// The reduced cell of the lattice a row describes.
std::optional<UnitCell> lattice_of(const CheckedLattice& row) {
  CandidateCell described = row.chosen;
  described.cell = row.refined.cell;
  return reduced_cell(described);
}

// The reflections a candidate may have up to the last line: the published lattices of the
// real lists have at most some 330, a 3000 A3 cell on 25 lines to d = 2.5 A some 400.
constexpr double kMostReflections = 2000;

// The proposals of a row in one order whatever the order they came in: by program, then
// where they stand.
void sort_proposals(std::vector<CandidateCell>& found_by) {
  const auto program_rank = [](const std::string& program) {
    return program == "DICVOL91" ? 0 : program == "McMaille" ? 1 : program == "Conograph" ? 2 : 3;
  };
  std::stable_sort(found_by.begin(), found_by.end(), [&](const auto& x, const auto& y) {
    const int px = program_rank(x.program);
    const int py = program_rank(y.program);
    if (px != py) {
      return px < py;
    }
    if (x.program != y.program) {
      return x.program < y.program;
    }
    return x.line_number < y.line_number;
  });
}

// The reduced cells a lattice's types are refined from: of each program's proposals, the
// least reduced cell by its numbers, the same whatever their order.
std::vector<GruberVector> starts_of(const std::vector<CandidateCell>& members) {
  std::vector<std::pair<std::string, GruberVector>> least;
  for (const CandidateCell& member : members) {
    const std::optional<GruberVector> reduced =
        niggli_reduced(primitive_metric(member.cell, member.centring));
    if (!reduced) {
      continue;
    }
    auto program = std::find_if(least.begin(), least.end(),
                                [&](const auto& start) { return start.first == member.program; });
    if (program == least.end()) {
      least.emplace_back(member.program, *reduced);
    } else if (*reduced < program->second) {
      program->second = *reduced;
    }
  }
  std::vector<GruberVector> starts;
  starts.reserve(least.size());
  for (const auto& start : least) {
    starts.push_back(start.second);
  }
  std::sort(starts.begin(), starts.end());
  return starts;
}

// Reduced cells a rough proposal's error apart: edges within 1 %, angles within 1.5 degrees
// (as their distance from 90 degrees where they lie either side of it). A program's rough cell
// of a lattice may lie this far from another's.
bool near_lattices(const UnitCell& x, const UnitCell& y) {
  constexpr double kEdgeShare = 0.01;
  constexpr double kAngle = 1.5;
  const auto edge = [](double u, double v) { return std::abs(u - v) <= kEdgeShare * u; };
  const auto angle = [](double u, double v) {
    return std::abs(u - v) <= kAngle || std::abs(std::abs(u - 90) - std::abs(v - 90)) <= kAngle;
  };
  return edge(x.a, y.a) && edge(x.b, y.b) && edge(x.c, y.c) && angle(x.alpha, y.alpha) &&
         angle(x.beta, y.beta) && angle(x.gamma, y.gamma);
}

// Whether `x` describes the lines better than `y`: more lines, as many in a higher system, or
// then the rows' order.
bool better_description(const CheckedLattice& x, const CheckedLattice& y) {
  if (describes_better(x, y) || describes_better(y, x)) {
    return describes_better(x, y);
  }
  return ranks_before(x, y);
}

// One group of candidates per lattice, by reduced cells.
using LatticeGroups = std::vector<std::pair<UnitCell, std::vector<CandidateCell>>>;

// The candidates put in the groups of their lattices, a new group for a lattice not among
// them; those that cannot be checked named in the problems.
void group_candidates(const ObservedLines& lines, const std::vector<CandidateCell>& candidates,
                      LatticeGroups& groups, std::vector<std::string>& problems) {
  // The reflections up to a little beyond the last line, where the refined zero may move it.
  const double q_last =
      lines.two_theta.empty()
          ? 0
          : q_of_two_theta(std::min(lines.two_theta.back() + 1, 179.9), lines.wavelength);
  for (const CandidateCell& candidate : candidates) {
    const std::optional<UnitCell> reduced = reduced_cell(candidate);
    const std::optional<double> volume = cell_volume(candidate.cell);
    const std::string named = where_given(candidate);
    if (!reduced || !volume) {
      problems.push_back(named + ": a cell of no volume");
      continue;
    }
    // The reflections of the primitive lattice up to the last line, half the sphere of
    // radius √Q in the reciprocal lattice: beyond the bound every line finds one whatever the
    // cell, and the refinements of its types would take seconds each.
    const double reflections = 2 * std::numbers::pi / 3 *
                               (*volume / lattice_points(candidate.centring)) *
                               std::pow(q_last, 1.5);
    if (!(std::max(indices_looked_at(candidate.cell, q_last),
                   indices_looked_at(*reduced, q_last)) <= kMostIndicesChecked) ||
        !(reflections <= kMostReflections)) {
      problems.push_back(named + ": a cell too large to check against these lines (V " +
                         std::to_string(std::llround(std::min(*volume, 1e18))) + " A3)");
      continue;
    }
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& g) { return same_lattice(g.first, *reduced); });
    if (group == groups.end()) {
      groups.push_back({*reduced, {candidate}});
    } else {
      group->second.push_back(candidate);
    }
  }
}

// Each group's lattice checked and made a row, or joined to the row of the lattice a centring
// the lines showed makes it. A hypothesis that joins a row adds nothing to it: the row already
// holds the proposal it was made from.
void add_rows(const ObservedLines& lines, LatticeGroups& groups, const OffsetModel& model,
              bool hypotheses, Ranking& ranking,
              std::vector<std::optional<UnitCell>>& row_lattices) {
  // Each lattice typed from every proposer's cell of it and of the lattices a rough cell's
  // error from it, the best description kept: which listings are given, and in which order,
  // changes no lattice's row into another type, and two programs' rough cells of one lattice
  // are one row. Each start is typed once.
  std::vector<std::vector<GruberVector>> starts;
  for (auto& group : groups) {
    sort_proposals(group.second);
    starts.push_back(starts_of(group.second));
  }
  std::map<GruberVector, std::pair<std::optional<CheckedLattice>, std::string>> typed;
  const auto typed_from = [&](const GruberVector& start) -> const auto& {
    auto known = typed.find(start);
    if (known == typed.end()) {
      std::string why;
      std::optional<CheckedLattice> checked = chosen_lattice(lines, start, model, why);
      known = typed.emplace(start, std::pair{std::move(checked), why}).first;
    }
    return known->second;
  };
  for (std::size_t at = 0; at < groups.size(); ++at) {
    const auto& [reduced, members] = groups[at];
    std::vector<GruberVector> tried = starts[at];
    for (std::size_t other = 0; other < groups.size(); ++other) {
      if (other != at && near_lattices(reduced, groups[other].first)) {
        tried.insert(tried.end(), starts[other].begin(), starts[other].end());
      }
    }
    std::sort(tried.begin(), tried.end());
    tried.erase(std::unique(tried.begin(), tried.end()), tried.end());
    std::optional<CheckedLattice> best;
    // Why the group's own first start could not be refined, where none could.
    const std::string why = starts[at].empty() ? "no cell" : typed_from(starts[at].front()).second;
    for (const GruberVector& start : tried) {
      const std::optional<CheckedLattice>& checked = typed_from(start).first;
      if (checked && (!best || better_description(*checked, *best))) {
        best = checked;
      }
    }
    if (!best) {
      if (hypotheses) {
        continue;  // the proposal it was made from is a row
      }
      ranking.problems.push_back(where_given(members.front()) + ": its cell " +
                                 cell_text(members.front().cell) +
                                 " indexes too few of the lines to be refined (" + why + ")");
      continue;
    }
    best->found_by = members;
    // A centring the lines showed may make it a lattice another group proposed: one row,
    // found by both.
    const std::optional<UnitCell> lattice = lattice_of(*best);
    const auto same = std::find_if(
        row_lattices.begin(), row_lattices.end(),
        [&](const auto& other) { return lattice && other && same_lattice(*lattice, *other); });
    if (same == row_lattices.end()) {
      ranking.rows.push_back(*best);
      row_lattices.push_back(lattice);
      continue;
    }
    if (hypotheses) {
      continue;
    }
    CheckedLattice& row = ranking.rows[static_cast<std::size_t>(same - row_lattices.begin())];
    std::vector<CandidateCell> both = row.found_by;
    both.insert(both.end(), best->found_by.begin(), best->found_by.end());
    const bool as_good = best->indexed == row.indexed && best->chosen.system == row.chosen.system;
    if (describes_better(*best, row) || (as_good && ranks_before(*best, row))) {
      row = *best;
    }
    sort_proposals(both);
    row.found_by = both;
  }
}

// A centring is a hypothesis: the cells proposed as centred whose rows leave lines over, with
// the same edges and no centring, where that is a lattice no candidate gave.
std::vector<CandidateCell> primitive_hypotheses(const Ranking& ranking) {
  std::vector<CandidateCell> hypotheses;
  for (const CheckedLattice& row : ranking.rows) {
    if (row.indexed == static_cast<int>(row.refined.lines.size())) {
      continue;
    }
    for (const CandidateCell& proposal : row.found_by) {
      if (proposal.centring != Centring::P && proposal.centring != Centring::R) {
        CandidateCell primitive = proposal;
        primitive.centring = Centring::P;
        hypotheses.push_back(primitive);
      }
    }
  }
  return hypotheses;
}

}  // namespace

Ranking rank_lattices(const ObservedLines& lines, const std::vector<CandidateCell>& candidates,
                      const OffsetModel& model) {
  Ranking ranking;
  LatticeGroups groups;
  group_candidates(lines, candidates, groups, ranking.problems);
  std::vector<std::optional<UnitCell>> row_lattices;  // the reduced cell of each row
  add_rows(lines, groups, model, false, ranking, row_lattices);
  // The primitive lattices of centred proposals that leave lines over, each checked once,
  // where no candidate gave it; a cell too large among them is no problem of a listing.
  const std::size_t given_groups = groups.size();
  std::vector<std::string> ignored;
  group_candidates(lines, primitive_hypotheses(ranking), groups, ignored);
  LatticeGroups hypotheses(groups.begin() + static_cast<std::ptrdiff_t>(given_groups),
                           groups.end());
  add_rows(lines, hypotheses, model, true, ranking, row_lattices);
  std::stable_sort(ranking.rows.begin(), ranking.rows.end(), ranks_before);
  put_derivatives_in_order(ranking.rows);
  // The reflections up to a little beyond the last line, as the rows were checked on.
  const double q_last =
      lines.two_theta.empty()
          ? 0
          : q_of_two_theta(std::min(lines.two_theta.back() + 1, 179.9), lines.wavelength);
  mark_derivatives(ranking.rows, q_last);
  ranking.answer = first_row_is_the_answer(ranking.rows, q_last);
  return ranking;
}

}  // namespace indexprep
