#include "cells/metric_symmetry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cells/cell_reduction.h"

namespace indexprep {
namespace {

// The symmetries of the lattice a published cell describes, found from its Niggli cell alone
// (where no setting of it is left to show them).
std::vector<CandidateCell> symmetries_of(const UnitCell& cell, Centring centring) {
  const std::optional<GruberVector> reduced = niggli_reduced(primitive_metric(cell, centring));
  EXPECT_TRUE(reduced.has_value());
  std::vector<CandidateCell> cells;
  for (const BravaisType& type : reduced ? bravais_types(*reduced) : std::vector<BravaisType>{}) {
    cells.push_back(type.conventional);
  }
  return cells;
}

TEST(MetricSymmetry, TheReducedCellShowsItsLatticeAndConventionalCell) {
  struct Case {
    const char* name;
    UnitCell published;
    Centring given;  // of the published cell
    CrystalSystem system;
    Centring centring;
  };
  using enum CrystalSystem;
  using enum Centring;
  const Case cases[] = {
      // Corundum's rhombohedral lattice, whose reduced cell is neither hexagonal nor
      // rhombohedral to look at (its shortest vector is the hexagonal a).
      {"corundum", {4.7592, 4.7592, 12.9946, 90, 90, 120}, R, rhombohedral, R},
      {"Y2O3", {10.5983, 10.5983, 10.5983, 90, 90, 90}, I, cubic, I},
      {"gold", {4.0786, 4.0786, 4.0786, 90, 90, 90}, F, cubic, F},
      {"LaB6", {4.1569, 4.1569, 4.1569, 90, 90, 90}, P, cubic, P},
      {"anatase", {3.7845, 3.7845, 9.5143, 90, 90, 90}, I, tetragonal, I},
      {"zinc", {2.6649, 2.6649, 4.9468, 90, 90, 120}, P, hexagonal, P},
      {"C-face", {5.1, 8.3, 6.2, 90, 90, 90}, C, orthorhombic, C},
      // The C case's cell, face-centred all round.
      {"F-ortho", {5.1, 8.3, 6.2, 90, 90, 90}, F, orthorhombic, F},
      {"Ni Tutton", {9.1896, 12.4755, 6.2427, 90, 106.927, 90}, P, monoclinic, P},
      {"C-mono", {9.3, 5.2, 7.1, 90, 104.6, 90}, C, monoclinic, C},
  };

  for (const Case& c : cases) {
    const std::vector<CandidateCell> found = symmetries_of(c.published, c.given);
    ASSERT_FALSE(found.empty()) << c.name;
    const CandidateCell& top = found.front();
    EXPECT_EQ(top.system, c.system) << c.name;
    EXPECT_EQ(top.centring, c.centring) << c.name;
    // The conventional cell comes back, its edges in some order, its volume the same.
    std::array<double, 3> edges = {top.cell.a, top.cell.b, top.cell.c};
    std::array<double, 3> published = {c.published.a, c.published.b, c.published.c};
    std::sort(edges.begin(), edges.end());
    std::sort(published.begin(), published.end());
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(edges[i], published[i], 1e-6) << c.name;
    }
    EXPECT_NEAR(cell_volume(top.cell).value(), cell_volume(c.published).value(), 1e-6) << c.name;
    EXPECT_EQ(top.program, "cell check");
  }
}

// The types in the order given, as their two letters.
std::string symbols_of(const UnitCell& cell, Centring centring) {
  static const char* const kSystems = "chhtoma";
  static const char* const kCentrings = "PABCIFR";
  std::string symbols;
  for (const CandidateCell& type : symmetries_of(cell, centring)) {
    symbols += (symbols.empty() ? "" : " ") +
               std::string(1, kSystems[static_cast<int>(type.system)]) +
               kCentrings[static_cast<int>(type.centring)];
  }
  return symbols;
}

TEST(MetricSymmetry, EveryTypeTheMetricAllowsHighestFirst) {
  // A hexagonal lattice is also orthorhombic C (a, a√3, c), monoclinic P (b along c) and C
  // (b along a), and triclinic.
  EXPECT_EQ(symbols_of({2.6649, 2.6649, 4.9468, 90, 90, 120}, Centring::P), "hP oC mP mC aP");
  // A face-centred cubic lattice is tetragonal I (a/√2, a/√2, a), rhombohedral (α 60°),
  // orthorhombic both I (the tetragonal axes) and F (its own), and monoclinic C.
  EXPECT_EQ(symbols_of({4.0786, 4.0786, 4.0786, 90, 90, 90}, Centring::F), "cF hR tI oI oF mC aP");
  // K2S2O8, triclinic: its reduced cell alone.
  EXPECT_EQ(symbols_of({5.51064, 5.11631, 7.03755, 106.086, 106.274, 90.187}, Centring::P), "aP");
  // Edges 0.5 % apart are still tried as one length, the lines deciding, and the diagonals of
  // the near square as the C cell's axes (0.28° off right); 2.5 % apart (1.4° off), neither.
  EXPECT_EQ(symbols_of({4.000, 4.020, 5.0, 90, 90, 90}, Centring::P), "tP oP oC mP mC aP");
  const std::string apart = symbols_of({4.000, 4.100, 5.0, 90, 90, 90}, Centring::P);
  EXPECT_EQ(apart.substr(0, 6), "oP mP ") << apart;
  EXPECT_EQ(apart.find("oC"), std::string::npos) << apart;
}

TEST(MetricSymmetry, ConventionalSettings) {
  // A monoclinic C lattice given by a long cell of β far from 90° (34.1 Å, β 168°, as one
  // triclinic candidate of ammonium thiosulfate led to) comes back in its short setting.
  const UnitCell short_c = {10.2243, 6.4986, 8.8097, 90, 94.674, 90};
  const std::vector<CandidateCell> found = symmetries_of(short_c, Centring::C);
  const auto mc = std::find_if(found.begin(), found.end(), [](const CandidateCell& cell) {
    return cell.system == CrystalSystem::monoclinic && cell.centring == Centring::C;
  });
  ASSERT_NE(mc, found.end());
  EXPECT_NEAR(mc->cell.b, 6.4986, 1e-6);
  EXPECT_NEAR(mc->cell.beta, 94.674, 1e-3);
  EXPECT_NEAR(mc->cell.a + mc->cell.c, 10.2243 + 8.8097, 1e-4);
  // A monoclinic cell typed c unique is the b-unique one.
  const std::vector<CandidateCell> c_unique =
      symmetries_of({8.5421, 9.4787, 11.8571, 90, 90, 104.3824}, Centring::P);
  const auto mp = std::find_if(c_unique.begin(), c_unique.end(), [](const CandidateCell& cell) {
    return cell.system == CrystalSystem::monoclinic;
  });
  ASSERT_NE(mp, c_unique.end());
  EXPECT_NEAR(mp->cell.b, 11.8571, 1e-6);
  EXPECT_NEAR(mp->cell.beta, 104.3824, 1e-4);
  EXPECT_NEAR(mp->cell.alpha, 90, 0);
  // Rhombohedral in hexagonal axes, obverse: corundum from its primitive cell.
  const std::vector<CandidateCell> corundum =
      symmetries_of({4.7592, 4.7592, 12.9946, 90, 90, 120}, Centring::R);
  EXPECT_EQ(corundum.front().system, CrystalSystem::rhombohedral);
  EXPECT_NEAR(corundum.front().cell.c, 12.9946, 1e-6);
  EXPECT_NEAR(corundum.front().cell.gamma, 120, 0);
}

}  // namespace
}  // namespace indexprep
