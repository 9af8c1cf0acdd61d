#include "cells/two_phases.h"

#include <cstdio>

#include "cells/cell_report.h"
#include "cells/row_order.h"

namespace indexprep {

namespace {

constexpr double kPlausibleM20 = 10;
constexpr int kLinesPerParameter = 3;

// Whether a row may be one phase of the lines: its fit tested by the lines it indexes, and
// better than chance.
bool a_phase(const CheckedLattice& row) {
  return its_lines_test_it(row) && row.merits.m >= kPlausibleM20;
}

// The lines `row` explains and `other` does not.
int own_lines(const CheckedLattice& row, const CheckedLattice& other) {
  int own = 0;
  for (std::size_t at = 0; at < row.refined.lines.size(); ++at) {
    own += row.refined.lines[at].reflection &&
           !(at < other.refined.lines.size() && other.refined.lines[at].reflection.has_value());
  }
  return own;
}

// Whether `row` is tested by lines of its own, that `other` leaves over, three for each
// parameter it fits: a small cell of many parameters indexes some lines of any list by chance,
// and a phase of its own leaves over the other's lines.
bool on_lines_of_its_own(const CheckedLattice& row, const CheckedLattice& other) {
  return own_lines(row, other) >= kLinesPerParameter * fitted_parameters(row);
}

bool derivatives(const std::vector<CheckedLattice>& rows, std::size_t x, std::size_t y) {
  const auto of = [](const CheckedLattice& row, std::size_t other) {
    return row.sub_cell_of == other + 1 || row.super_cell_of == other + 1;
  };
  return of(rows[x], y) || of(rows[y], x);
}

std::vector<double> left_by(const CheckedLattice& row, const CheckedLattice* other) {
  std::vector<double> left;
  for (std::size_t at = 0; at < row.refined.lines.size(); ++at) {
    const bool by_other = other != nullptr && at < other->refined.lines.size() &&
                          other->refined.lines[at].reflection.has_value();
    if (!row.refined.lines[at].reflection && !by_other) {
      left.push_back(row.refined.lines[at].two_theta_obs);
    }
  }
  return left;
}

std::string printed(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// "hR 4.7591 4.7591 12.9940": a lattice as the check names it.
std::string named(const CheckedLattice& row) {
  const UnitCell& c = row.refined.cell;
  return lattice_symbol(row.chosen) + printed(" %.4f %.4f %.4f", c.a, c.b, c.c);
}

std::string angles(const std::vector<double>& two_theta) {
  std::string said;
  for (const double line : two_theta) {
    said += printed(" %.3f", line);
  }
  return said;
}

// The lines `row` leaves over, as lines of their own.
ObservedLines lines_left_by(const ObservedLines& lines, const CheckedLattice& row) {
  ObservedLines left;
  left.wavelength = lines.wavelength;
  for (std::size_t at = 0; at < lines.two_theta.size() && at < row.refined.lines.size(); ++at) {
    if (!row.refined.lines[at].reflection) {
      left.two_theta.push_back(lines.two_theta[at]);
      if (at < lines.fwhm.size()) {
        left.fwhm.push_back(lines.fwhm[at]);
      }
    }
  }
  return left;
}

}  // namespace

std::optional<TwoPhases> two_phases(const ObservedLines& lines, const Ranking& ranking,
                                    const OffsetModel& model) {
  const std::vector<CheckedLattice>& rows = ranking.rows;
  if (rows.empty() || answers_the_lines(rows.front())) {
    return std::nullopt;
  }
  const int allowed = unexplained_allowed(rows.front());
  for (std::size_t first = 0; first < rows.size(); ++first) {
    if (!a_phase(rows[first])) {
      continue;
    }
    const ObservedLines left = lines_left_by(lines, rows[first]);
    for (std::size_t second = first + 1; second < rows.size(); ++second) {
      if (!a_phase(rows[second]) || derivatives(rows, first, second) ||
          !on_lines_of_its_own(rows[second], rows[first])) {
        continue;
      }
      std::vector<double> neither = left_by(rows[first], &rows[second]);
      if (static_cast<int>(neither.size()) <= allowed &&
          on_lines_of_its_own(rows[first], rows[second])) {
        return TwoPhases{first, second, std::nullopt, std::move(neither)};
      }
      // Fitted on all the lines, the second lattice may have taken some of the first's and an
      // offset to fit them: on the lines the first leaves over alone it may explain them all,
      // where it explains most of them already (one refinement, not one for every row).
      const int left_count = static_cast<int>(left.two_theta.size());
      if (4 * own_lines(rows[second], rows[first]) < 3 * left_count) {
        continue;
      }
      CandidateCell described = rows[second].chosen;
      described.cell = rows[second].refined.cell;
      std::string why;
      std::optional<CheckedLattice> again = checked_lattice(left, described, model, why);
      if (again && a_phase(*again) && left_count - again->indexed <= allowed) {
        neither = left_by(*again, nullptr);
        return TwoPhases{first, second, std::move(again), std::move(neither)};
      }
    }
  }
  return std::nullopt;
}

std::string two_phases_said(const Ranking& ranking, const TwoPhases& phases,
                            const std::string& kept_name) {
  const CheckedLattice& first = ranking.rows[phases.first];
  const std::size_t lines = first.refined.lines.size();
  const std::string neither =
      phases.neither.empty()
          ? "no line is left over"
          : std::to_string(phases.neither.size()) + " neither explains:" + angles(phases.neither);
  const CheckedLattice& second =
      phases.second_on_its_lines ? *phases.second_on_its_lines : ranking.rows[phases.second];
  const int first_leaves = static_cast<int>(lines) - first.indexed;
  return "two lattices explain the " + std::to_string(lines) +
         " lines together, a second phase beside the first: " + named(first) + " explains " +
         std::to_string(first.indexed) + " of them, " + named(second) + " " +
         std::to_string(first_leaves - static_cast<int>(phases.neither.size())) + " of the " +
         std::to_string(first_leaves) + " it leaves over" +
         (phases.second_on_its_lines ? " (refined on those alone)" : "") + "; " + neither + "; " +
         kept_name + " gives each one's lines";
}

std::vector<std::string> two_phases_details(const Ranking& ranking, const TwoPhases& phases,
                                            double wavelength, bool displacement) {
  std::vector<std::string> details = {
      printed("two phases: rank %zu and rank %zu explain the lines together", phases.first + 1,
              phases.second + 1)};
  const std::string first_named = printed("rank %zu", phases.first + 1);
  const std::vector<std::string> first =
      row_details(ranking.rows[phases.first], first_named, wavelength, displacement);
  const std::vector<std::string> second =
      phases.second_on_its_lines
          ? row_details(*phases.second_on_its_lines,
                        printed("rank %zu, on the lines rank %zu leaves over,", phases.second + 1,
                                phases.first + 1),
                        wavelength, displacement)
          : row_details(ranking.rows[phases.second], printed("rank %zu", phases.second + 1),
                        wavelength, displacement);
  details.insert(details.end(), first.begin(), first.end());
  details.insert(details.end(), second.begin(), second.end());
  details.push_back(phases.neither.empty() ? "explained by neither: none"
                                           : "explained by neither:" + angles(phases.neither));
  return details;
}

}  // namespace indexprep
