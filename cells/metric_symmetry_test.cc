#include "cells/metric_symmetry.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cells/cell_reduction.h"

namespace indexprep {
namespace {

// The symmetries of the lattice a published cell describes, found from its Niggli cell alone
// (where no setting of it is left to show them).
std::vector<CandidateCell> symmetries_of(const UnitCell& cell, Centring centring) {
  const std::optional<GruberVector> reduced = niggli_reduced(primitive_metric(cell, centring));
  EXPECT_TRUE(reduced.has_value());
  return reduced ? metric_symmetries(*reduced) : std::vector<CandidateCell>{};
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

TEST(MetricSymmetry, HigherSystemsComeFirstAndATriclinicLatticeHasNone) {
  // A hexagonal lattice is also orthorhombic C (a, a√3, c) and monoclinic, in that order.
  const std::vector<CandidateCell> zinc =
      symmetries_of({2.6649, 2.6649, 4.9468, 90, 90, 120}, Centring::P);
  ASSERT_EQ(zinc.size(), 3u);
  EXPECT_EQ(zinc[1].system, CrystalSystem::orthorhombic);
  EXPECT_EQ(zinc[1].centring, Centring::C);
  EXPECT_EQ(zinc[2].system, CrystalSystem::monoclinic);
  // K2S2O8, triclinic.
  EXPECT_TRUE(
      symmetries_of({5.51064, 5.11631, 7.03755, 106.086, 106.274, 90.187}, Centring::P).empty());
  // Edges 2·10⁻³ apart are one length; 5·10⁻³ apart, two.
  EXPECT_EQ(symmetries_of({4.000, 4.008, 4.004, 90, 90, 90}, Centring::P).front().system,
            CrystalSystem::cubic);
  EXPECT_EQ(symmetries_of({4.000, 4.020, 5.0, 90, 90, 90}, Centring::P).front().system,
            CrystalSystem::orthorhombic);
}

}  // namespace
}  // namespace indexprep
