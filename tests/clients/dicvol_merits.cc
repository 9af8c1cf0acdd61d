// Our M(N) against DICVOL91's, for every solution of one of its listings: the cell check's
// figures of merit must be DICVOL91's where both are computed on its cell.
//   dicvol_merits LISTING
// One line per solution, then a count; status 0 when no solution differs, 1 when one does,
// 2 when the listing cannot be read.
//
// The listing prints each cell to 4 decimals (angles 3) and M(N) to 1, while DICVOL91 works on
// its unrounded cell: on precise data a last digit moves M(N) by several per cent. So the
// product N_poss·M(N), that is Q_N / (2⟨|ΔQ|⟩), is computed over the box of cells the printed
// one rounds (on a grid of it), and agrees when DICVOL91's, as printed, lies within 0.5 % of that
// range. The product, not M(N) itself: DICVOL91 bounds its indices by a·sin β where the bound is
// a·√Q_N, and so counts a few reflections fewer for a monoclinic β far from 90°; its N_poss is in
// the listing. A solution for which our count leaves a line outside the window on the printed cell
// (a line at its edge) cannot be compared, and is counted apart.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cells/dicvol_listing.h"
#include "cells/figures_of_merit.h"

namespace indexprep {
namespace {

constexpr double kAgreement = 0.005;
// Each free parameter at this many points across its rounding, from -1/2 to 1/2 of the last
// digit: 9 for up to four parameters (on a precise pattern, M(20) near 900, the best cell of
// the box lies between coarser points), 5 for the triclinic six (5^6 cells already).
int levels_of(std::size_t parameters) {
  return parameters <= 4 ? 9 : 5;
}

// The number after `label` on the first line from `from` that holds it; 0 where none does.
double number_after(const std::vector<std::string>& lines, const std::string& label,
                    std::size_t from = 0) {
  for (std::size_t at = from; at < lines.size(); ++at) {
    const std::size_t found = lines[at].find(label);
    if (found != std::string::npos) {
      return std::atof(lines[at].c_str() + found + label.size());
    }
  }
  return 0;
}

// The parameters a system leaves free, each moved by half the last printed digit.
using Step = void (*)(UnitCell&, double);
std::vector<Step> free_parameters(CrystalSystem system) {
  const Step a = [](UnitCell& c, double s) { c.a += s * 5e-5; };
  const Step a_for_all = [](UnitCell& c, double s) {
    c.a += s * 5e-5;
    c.b = c.a;
    c.c = c.a;
  };
  const Step a_and_b = [](UnitCell& c, double s) {
    c.a += s * 5e-5;
    c.b = c.a;
  };
  const Step b = [](UnitCell& c, double s) { c.b += s * 5e-5; };
  const Step c = [](UnitCell& cell, double s) { cell.c += s * 5e-5; };
  const Step alpha = [](UnitCell& cell, double s) { cell.alpha += s * 5e-4; };
  const Step beta = [](UnitCell& cell, double s) { cell.beta += s * 5e-4; };
  const Step gamma = [](UnitCell& cell, double s) { cell.gamma += s * 5e-4; };
  switch (system) {
    case CrystalSystem::cubic:
      return {a_for_all};
    case CrystalSystem::hexagonal:
    case CrystalSystem::rhombohedral:
    case CrystalSystem::tetragonal:
      return {a_and_b, c};
    case CrystalSystem::orthorhombic:
      return {a, b, c};
    case CrystalSystem::monoclinic:
      return {a, b, c, beta};
    case CrystalSystem::triclinic:
      break;
  }
  return {a, b, c, alpha, beta, gamma};
}

struct Range {
  double low = 1e300, high = -1;
};

Range product_range(const ObservedLines& lines, const CandidateCell& given, double tolerance) {
  const std::vector<Step> steps = free_parameters(given.system);
  const int levels = levels_of(steps.size());
  int corners = 1;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    corners *= levels;
  }
  Range range;
  for (int corner = 0; corner < corners; ++corner) {
    CandidateCell moved = given;
    for (int i = 0, rest = corner; i < static_cast<int>(steps.size()); ++i, rest /= levels) {
      steps[static_cast<std::size_t>(i)](moved.cell, 2.0 * (rest % levels) / (levels - 1) - 1);
    }
    const std::optional<Merits> merits =
        figures_of_merit(lines, moved, reciprocal_metric(moved.cell), 1000, tolerance);
    if (merits && merits->unexplained == 0) {
      range.low = std::min(range.low, merits->m * merits->possible);
      range.high = std::max(range.high, merits->m * merits->possible);
    }
  }
  return range;
}

int compare(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    std::fprintf(stderr, "%s: cannot be read\n", path);
    return 2;
  }
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  std::vector<std::string> lines;
  std::istringstream split(text);
  for (std::string line; std::getline(split, line);) {
    lines.push_back(line);
  }
  const ListingRead read = read_dicvol_listing(text);
  if (!read.problem.empty() || read.lines.empty()) {
    std::fprintf(stderr, "%s: %s\n", path,
                 read.problem.empty() ? "no lines" : read.problem.c_str());
    return 2;
  }
  ObservedLines observed;
  observed.two_theta = read.lines;
  // The cards as read close the listing; a run stopped before its end has DICVOL91's own echo
  // of the wavelength and of each line's error.
  observed.wavelength = number_after(lines, "WAVE =");
  double tolerance = number_after(lines, "EPS =");
  if (observed.wavelength == 0) {
    observed.wavelength = number_after(lines, "WAVELENGTH =");
  }
  for (std::size_t at = 0; tolerance == 0 && at < lines.size(); ++at) {
    double two_theta = 0, error = 0;
    if (lines[at].find("INPUT DATA") != std::string::npos) {
      for (std::size_t row = at + 1; row < lines.size() && tolerance == 0; ++row) {
        if (std::sscanf(lines[row].c_str(), "%lf %lf", &two_theta, &error) == 2) {
          tolerance = error;
        }
      }
    }
  }
  int agree = 0, edge = 0, differ = 0;
  for (const CandidateCell& given : read.cells) {
    if (!given.figure) {
      continue;
    }
    const double possible =
        number_after(lines, ".- CALCULATED =", static_cast<std::size_t>(given.line_number));
    const std::optional<Merits> ours =
        figures_of_merit(observed, given, reciprocal_metric(given.cell), 1000, tolerance);
    const char* verdict = "lines at the edge of the window";
    if (ours && ours->unexplained == 0) {
      const Range range = product_range(observed, given, tolerance);
      const double low = (*given.figure - 0.05) * possible;
      const double high = (*given.figure + 0.05) * possible;
      const bool agrees =
          high >= range.low * (1 - kAgreement) && low <= range.high * (1 + kAgreement);
      verdict = agrees ? "agrees" : "differs";
      ++(agrees ? agree : differ);
    } else {
      ++edge;
    }
    std::printf("line %d %s %s %.1f N_poss %.0f, ours %.1f N_poss %d: %s\n", given.line_number,
                system_name(given.system), given.figure_name.c_str(), *given.figure, possible,
                ours ? ours->m : 0.0, ours ? ours->possible : 0, verdict);
  }
  std::printf(
      "M(N) as DICVOL91's: %d of %d solutions, %d with lines at the edge of the window, "
      "%d differ\n",
      agree, agree + edge + differ, edge, differ);
  return differ == 0 ? 0 : 1;
}

}  // namespace
}  // namespace indexprep

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dicvol_merits LISTING\n");
    return 2;
  }
  return indexprep::compare(argv[1]);
}
