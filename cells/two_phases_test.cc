// Two phases in one list: the lattices that explain its lines together, each with its lines.
#include "cells/two_phases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cells/cell_report.h"
#include "tests/support/lattice_lines.h"

namespace indexprep {
namespace {

using enum CrystalSystem;
using enum Centring;
using test_support::given;
using test_support::lines_of;

const CandidateCell kCorundum = given(hexagonal, P, {4.7592, 4.7592, 12.9946, 90, 90, 120});
const CandidateCell kLab6 = given(cubic, P, {4.1569, 4.1569, 4.1569, 90, 90, 90});

// Corundum's first 19 lines and LaB6's first `lab6_lines`, in one list.
ObservedLines mixed(std::size_t lab6_lines) {
  ObservedLines lines =
      lines_of(given(rhombohedral, R, {4.7592, 4.7592, 12.9946, 90, 90, 120}), 19);
  const ObservedLines second = lines_of(kLab6, lab6_lines);
  lines.two_theta.insert(lines.two_theta.end(), second.two_theta.begin(), second.two_theta.end());
  std::sort(lines.two_theta.begin(), lines.two_theta.end());
  return lines;
}

TEST(TwoPhases, EachLatticeWithTheLinesItExplains) {
  struct Case {
    const char* name;
    ObservedLines lines;
    std::vector<CandidateCell> candidates;
    std::vector<const char*> lattices;  // the two phases', the first first; none where not two
    std::size_t left_over;
  };
  const Case cases[] = {
      {"corundum and LaB6", mixed(15), {kLab6, kCorundum}, {"hR", "cP"}, 0},
      // Five lines of LaB6 are too few to test its cubic cell and a zero (6 for 2 parameters):
      // they are corundum's row's lines left over.
      {"corundum and five lines of LaB6", mixed(5), {kLab6, kCorundum}, {}, 0},
      // LaB6's lines alone: its lattice answers them, and the check says nothing more.
      {"LaB6 alone", lines_of(kLab6, 15), {kLab6, kCorundum}, {}, 0},
      // LaB6's 15 lines explain fewer than half of the 34, and corundum is not proposed.
      {"corundum not proposed", mixed(15), {kLab6}, {}, 0},
  };
  for (const Case& c : cases) {
    const Ranking ranking = rank_lattices(c.lines, c.candidates, {});
    const std::optional<TwoPhases> phases = two_phases(c.lines, ranking, {});
    ASSERT_EQ(phases.has_value(), !c.lattices.empty()) << c.name;
    if (!phases) {
      continue;
    }
    const std::vector<std::string> found = {lattice_symbol(ranking.rows[phases->first].chosen),
                                            lattice_symbol(ranking.rows[phases->second].chosen)};
    EXPECT_EQ(found, std::vector<std::string>(c.lattices.begin(), c.lattices.end())) << c.name;
    EXPECT_EQ(phases->neither.size(), c.left_over) << c.name;
  }
}

}  // namespace
}  // namespace indexprep
