// The cell check on real lists, each lattice given as a program or a user gave it: the row is
// the lattice's own type and conventional cell, whatever the setting, the order or the start.
// The lists are read from the shared real data, left where they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;

class CellCheckLists : public ScratchRun {
 protected:
  // The list put in the scratch folder, where the kept table may be written; false where the
  // shared data is not beside the checkout.
  bool list(const fs::path& from) {
    if (!fs::exists(from)) {
      return false;
    }
    put(from.filename().string(), read_file(from));
    return true;
  }

  // The first row of the table: its lattice, cell, V and lines, the figures left out.
  std::string first_row(const RunResult& result) const {
    const std::size_t start = result.output.find('\n') + 1;
    std::string row = result.output.substr(start, result.output.find('\n', start) - start);
    char lattice[8] = {};
    double cell[7] = {};
    char lines[16] = {};
    double figures[2] = {};
    if (std::sscanf(row.c_str(), "%*d %7s %lf %lf %lf %lf %lf %lf %lf %lf %lf %15s", lattice,
                    &cell[0], &cell[1], &cell[2], &cell[3], &cell[4], &cell[5], &cell[6],
                    &figures[0], &figures[1], lines) != 11) {
      return row;
    }
    char text[200];
    std::snprintf(text, sizeof text, "%s %.3f %.3f %.3f %.2f %.2f %.2f %s", lattice, cell[0],
                  cell[1], cell[2], cell[3], cell[4], cell[5], lines);
    return text;
  }
};

const fs::path kRealData = REAL_DATA;

TEST_F(CellCheckLists, EachDescriptionGivesTheLatticesOwnRow) {
  struct Case {
    const char* name;
    fs::path list;
    std::vector<std::string> cells;  // typed, in this order
    const char* first;               // the published lattice, to 0.001 Å and 0.01°
  };
  const Case cases[] = {
      // One of Conograph's triclinic candidates of ammonium thiosulfate: the lattice in its
      // short C setting (published 10.2228 6.4965 8.8060, β 94.695), not 34.1 Å, β 168°.
      {"amm_thiosulfate's triclinic setting",
       kRealData / "amm_thiosulfate.pks",
       {"6.0152 6.0709 8.7500 85.836 86.769 64.568"},
       "mC 10.224 6.499 8.810 90.00 94.67 90.00 25/25"},
      // NAC, cubic I a 10.25: its tP sub-cell of half the volume indexes its 20 lines too;
      // the cI, one parameter for them, comes first.
      {"nac from its tP and cI cells",
       kRealData / "nac.pks",
       {"7.24855 7.24855 5.13089", "10.25 10.25 10.25 90 90 90"},
       "cI 10.252 10.252 10.252 90.00 90.00 90.00 20/20"},
      // Corundum's 11 lines: a triclinic cell of 27 A3 (Conograph's) indexes 10 at M20 1482,
      // the hR lattice all 11 at 515: the hR first.
      {"corundum's short list",
       fs::path(EXAMPLES) / "corundum.pks",
       {"2.6037 2.9870 3.5482 80.400 82.651 80.047", "4.7592 4.7592 12.9946 90 90 120"},
       "hR 4.759 4.759 12.994 90.00 90.00 120.00 11/11"},
  };
  // A list missing beside the checkout skips its own case, not those after it.
  std::string missing;
  for (const Case& c : cases) {
    if (!list(c.list)) {
      missing += " " + c.list.filename().string();
      continue;
    }
    std::vector<std::string> arguments = {"--cells"};
    for (const std::string& cell : c.cells) {
      arguments.insert(arguments.end(), {"--cell", cell});
    }
    arguments.push_back(c.list.filename().string());
    const RunResult result = run(arguments, "");
    EXPECT_EQ(result.status, 0) << c.name << "\n" << result.error;
    EXPECT_EQ(first_row(result), c.first) << c.name << "\n" << result.output;
  }
  if (!missing.empty()) {
    GTEST_SKIP() << "not checked, no list:" << missing;
  }
}

// Corundum's example with McMaille's listing of it (the rows it gives, trimmed): its hP cell of
// a√3, nine times the hR lattice's primitive cell, is folded under it as its super-cell.
TEST_F(CellCheckLists, CorundumsHexagonalCellIsASuperCellOfItsLattice) {
  if (!list(fs::path(EXAMPLES) / "corundum.pks")) {
    GTEST_SKIP() << "no examples";
  }
  put("corundum.mcm.imp",
      " Wavelength :   1.54056 Zeropoint :   0.0000\n\n"
      "     FINAL LIST OF CELL PROPOSALS, sorted by F(20) :\n\n"
      "IN  F(20)     Volume   V/V1      a        b        c       alpha   beta    gamma   Bravais "
      "lattice\n\n"
      "11   68.09    764.584  1.00      8.2429   8.2429  12.9937  90.000  90.000 120.000    P  "
      "Hexag **** \n"
      "11   48.91    254.861  0.33      4.7590   4.7590  12.9937  90.000  90.000 120.000    R\n\n");
  const RunResult result = run({"--cells", "corundum.pks"}, "");
  EXPECT_EQ(result.status, 0) << result.error;
  EXPECT_EQ(first_row(result), "hR 4.759 4.759 12.994 90.00 90.00 120.00 11/11") << result.output;
  EXPECT_NE(result.output.find(error_lines("\n          and 1 super-cell of it\n2 rows in all in "
                                           "corundum.cells.txt\n")),
            std::string::npos)
      << result.output;
  const std::string kept = read_file(work() / "corundum.cells.txt");
  EXPECT_NE(kept.find("\n   2 hP        8.2429   8.2429  12.9937 "), std::string::npos) << kept;
  EXPECT_NE(kept.find("McMaille (super-cell of 1)"), std::string::npos) << kept;
}

// Two published lists' lines below 100 deg in one list, as a mixture of the two phases gives
// them, each phase's published cell typed: neither lattice explains all the lines, the two
// together do, and the kept table gives each one's lines. Fitted on all the lines, CdWO4's
// lattice takes two of corundum's and a zero of 0.07 deg to fit them: on the lines corundum's
// leaves over alone it explains them all, at its own list's cell.
TEST_F(CellCheckLists, TwoPhasesAreNamedEachWithItsLines) {
  struct Case {
    std::vector<const char*> lists;
    std::vector<std::string> cells;
    const char* said;
    std::vector<const char*> kept;  // lines of the kept table, each at a line's start
  };
  const Case cases[] = {
      {{"al2o3_nist.pks", "lab6_11bm.pks"},
       {"4.7592 4.7592 12.9946 90 90 120", "4.15692 4.15692 4.15692"},
       "mix.pks: two lattices explain the 34 lines together, a second phase beside the first: hR "
       "4.7591 4.7591 12.9940 explains 19 of them, cP 4.1571 4.1571 4.1571 15 of the 15 it "
       "leaves over; no line is left over; mix.cells.txt gives each one's lines\n",
       {"two phases: rank 1 and rank 2 explain the lines together", "rank 1 hR: a 4.75915(",
        "rank 2 cP: a 4.15706(", "explained by neither: none"}},
      {{"al2o3_nist.pks", "cdwo4.pks"},
       {"4.7592 4.7592 12.9946 90 90 120", "5.0702 5.8567 5.0306 90 91.503 90"},
       "mix.pks: two lattices explain the 39 lines together, a second phase beside the first: hR "
       "4.7591 4.7591 12.9940 explains 19 of them, mP 5.0270 5.8533 5.0668 20 of the 20 it "
       "leaves over (refined on those alone); no line is left over; mix.cells.txt gives each "
       "one's lines\n",
       {"two phases: rank 1 and rank 2 explain the lines together",
        "rank 2, on the lines rank 1 leaves over, mP: a 5.02", "explained by neither: none"}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<double, std::string>> peaks;
    for (const char* name : c.lists) {
      if (!fs::exists(kRealData / name)) {
        GTEST_SKIP() << "no shared real data";
      }
      std::istringstream list(read_file(kRealData / name));
      std::string line;
      while (std::getline(list, line)) {
        double intensity = 0;
        double d = 0;
        double two_theta = 0;
        if (std::sscanf(line.c_str(), "%lf %lf %lf", &intensity, &d, &two_theta) == 3 &&
            two_theta < 100) {
          peaks.emplace_back(two_theta, line + "\n");
        }
      }
    }
    std::sort(peaks.begin(), peaks.end());
    std::string mixture;
    for (const auto& peak : peaks) {
      mixture += peak.second;
    }
    put("mix.pks", mixture);
    std::vector<std::string> arguments = {"--cells"};
    for (const std::string& cell : c.cells) {
      arguments.insert(arguments.end(), {"--cell", cell});
    }
    arguments.push_back("mix.pks");
    const RunResult result = run(arguments, "");
    EXPECT_EQ(result.status, 0) << result.error;
    EXPECT_EQ(result.error, error_lines(c.said));
    const std::string kept = read_file(work() / "mix.cells.txt");
    for (const char* said : c.kept) {
      EXPECT_NE(kept.find(error_lines(std::string("\n") + said)), std::string::npos) << said << "\n"
                                                                                     << kept;
    }
  }
}

TEST_F(CellCheckLists, TheOrderOfTheCandidatesChangesNothing) {
  if (!list(kRealData / "nac.pks")) {
    GTEST_SKIP() << "no shared real data";
  }
  // NAC's tP sub-cell typed as two programs gave it, in both orders: one row, the same table.
  const RunResult forward = run(
      {"--cells", "--cell", "7.24855 7.24855 5.13089", "--cell", "7.2507 7.2507 5.1260", "nac.pks"},
      "");
  const RunResult reverse = run(
      {"--cells", "--cell", "7.2507 7.2507 5.1260", "--cell", "7.24855 7.24855 5.13089", "nac.pks"},
      "");
  EXPECT_EQ(forward.status, 0) << forward.error;
  EXPECT_EQ(forward.output, reverse.output);
  EXPECT_EQ(first_row(forward), "tP 7.250 7.250 5.125 90.00 90.00 90.00 20/20") << forward.output;
  // Its c lies within 0.03 % of a/sqrt(2), where the lines take their reflections in two
  // stable ways: a rough start ends in the same row, figures and all.
  const RunResult rough = run({"--cells", "--cell", "7.24 7.24 5.12", "nac.pks"}, "");
  const std::string row_of_forward = forward.output.substr(0, forward.output.find("typed x2"));
  EXPECT_TRUE(rough.output.starts_with(row_of_forward)) << rough.output;
}

}  // namespace
}  // namespace indexprep::end_to_end
