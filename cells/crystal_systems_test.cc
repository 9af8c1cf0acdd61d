/*
 * Checks the table of crystal systems against counts written out by hand, and against itself: the
 * number of metric matrices in a row must agree with its tied edges and fixed angles.
 */
#include "cells/crystal_systems.h"

#include <gtest/gtest.h>

namespace indexprep {
namespace {

TEST(CrystalSystems, EachRowIsItsSystemsAndTheCountsAreTheTextbooks) {
  struct Case {
    CrystalSystem system;
    int parameters;
    std::size_t bravais_types;
  };
  const Case cases[] = {{CrystalSystem::cubic, 1, 3},        {CrystalSystem::hexagonal, 2, 1},
                        {CrystalSystem::rhombohedral, 2, 1}, {CrystalSystem::tetragonal, 2, 2},
                        {CrystalSystem::orthorhombic, 3, 4}, {CrystalSystem::monoclinic, 4, 2},
                        {CrystalSystem::triclinic, 6, 1}};
  std::size_t types = 0;
  for (const Case& c : cases) {
    const SystemFacts& facts = facts_of(c.system);
    // The lookup uses the enum's value as an index, so this fails if a row stands out of order.
    EXPECT_EQ(facts.system, c.system);
    EXPECT_EQ(cell_parameters(c.system), c.parameters) << facts.name;
    EXPECT_EQ(facts.bravais_centrings.size(), c.bravais_types) << facts.name;
    types += facts.bravais_centrings.size();
    // The parameters are the edges the metric leaves apart and the angles it leaves free.
    int free = 0;
    for (std::size_t at = 0; at < 3; ++at) {
      // Monoclinic, for example, has three separate edges and a free beta, 4 in all; cubic has one
      // edge and no free angle.
      free += (first_of_equal_edges(facts, at) ? 1 : 0) + (facts.fixed_angles[at] == 0 ? 1 : 0);
    }
    EXPECT_EQ(free, c.parameters) << facts.name;
  }
  EXPECT_EQ(types, 14u);
}

}  // namespace
}  // namespace indexprep
