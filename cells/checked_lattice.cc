/*
 * Refines a candidate cell against the observed lines, counts the lines it indexes and takes the
 * figures of merit from the refined result, which the two small functions above then read for the
 * verdict and the mean misfit.
 */
#include "cells/checked_lattice.h"

#include <algorithm>
#include <cmath>

namespace indexprep {

bool is_an_answer(const CheckedLattice& checked) {
  constexpr double kAnswerM20 = 10;
  // Doubling the count avoids a rounded half: of 19 lines, 10 indexed pass (20 >= 19) and 9 do not
  // (18).
  return 2 * checked.indexed >= static_cast<int>(checked.refined.lines.size()) &&
         checked.merits.m >= kAnswerM20;
}

double mean_deviation(const CheckedLattice& checked) {
  double sum = 0;
  int count = 0;
  for (const IndexedLine& line : checked.refined.lines) {
    if (line.reflection) {
      sum += std::abs(line.two_theta_obs - line.two_theta_calc);
      ++count;
    }
  }
  return count == 0 ? 0 : sum / count;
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
  // The merits must see the refinement's corrected positions with its cell; system and centring
  // stay the candidate's, and the caller's lines are untouched.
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

}  // namespace indexprep
