#include "cells/cell_reduction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace indexprep {
namespace {

UnitCell reduced(const UnitCell& cell, Centring centring = Centring::P) {
  const std::optional<GruberVector> metric = niggli_reduced(primitive_metric(cell, centring));
  EXPECT_TRUE(metric.has_value());
  return metric ? cell_of(*metric).value_or(UnitCell{}) : UnitCell{};
}

// Another setting of a cell: its vectors (a, b, a + c), as a program may give it.
UnitCell other_setting(const UnitCell& cell) {
  GruberVector v = gruber_vector(cell);
  // (a + c)·(a + c) = A + C + 2 a·c; b·(a + c) = b·a + b·c; a·(a + c) = A + a·c.
  const GruberVector w = {v[0], v[1], v[0] + v[2] + v[4], v[3] + v[5], 2 * v[0] + v[4], v[5]};
  return cell_of(w).value();
}

TEST(CellReduction, EverySettingOfOneLatticeGivesOneCell) {
  // Ni Tutton's salt as published (β 106.9°) and as a second setting of it (β 112.1° type).
  const UnitCell tutton = {9.1896, 12.4755, 6.2427, 90, 106.927, 90};
  const UnitCell second = other_setting(tutton);
  EXPECT_GT(std::abs(second.beta - tutton.beta), 1.0);
  EXPECT_TRUE(same_lattice(reduced(tutton), reduced(second)));
  // Corundum: hexagonal axes of the R lattice, and its rhombohedral cell typed directly
  // (a = 5.1284 Å, α = 55.28°: worked out from a and c by hand). Its shortest vector is the
  // hexagonal a, and the primitive cell a third of the hexagonal one.
  const UnitCell hexagonal = {4.7592, 4.7592, 12.9946, 90, 90, 120};
  const UnitCell rhombohedral = reduced(hexagonal, Centring::R);
  EXPECT_NEAR(rhombohedral.a, 4.7592, 1e-6);
  EXPECT_NEAR(cell_volume(rhombohedral).value(), cell_volume(hexagonal).value() / 3, 1e-6);
  EXPECT_TRUE(same_lattice(rhombohedral, reduced({5.1284, 5.1284, 5.1284, 55.28, 55.28, 55.28})));
  // Body-centred cubic Y2O3: the primitive cell of 109.47° angles, a·√3/2.
  const UnitCell body = reduced({10.5983, 10.5983, 10.5983, 90, 90, 90}, Centring::I);
  EXPECT_NEAR(body.a, 10.5983 * std::sqrt(3.0) / 2, 1e-6);
  EXPECT_NEAR(body.alpha, 109.4712, 1e-3);
  EXPECT_NEAR(cell_volume(body).value(), std::pow(10.5983, 3) / 2, 1e-3);
  // Corundum refined as a monoclinic I cell and as its hexagonal cell: two reduced cells at the
  // boundary of two Niggli forms (angles 117.6°, 90°, 120° and 62.4°, 62.4°, 60°), one lattice.
  const UnitCell as_monoclinic = reduced({6.9979, 4.7592, 5.1295, 90, 95.852, 90}, Centring::I);
  const UnitCell as_hexagonal = reduced({4.7591, 4.7591, 12.9940, 90, 90, 120}, Centring::R);
  EXPECT_GT(std::abs(as_monoclinic.alpha - as_hexagonal.alpha), 50);
  EXPECT_TRUE(same_lattice(as_monoclinic, as_hexagonal));
  EXPECT_TRUE(same_lattice(as_hexagonal, as_monoclinic));
  // The triclinic K2S2O8 in DICVOL91's two settings of one lattice.
  EXPECT_TRUE(same_lattice(reduced({5.51064, 5.11631, 7.03755, 106.086, 106.274, 90.187}),
                           reduced({7.62459, 5.11643, 7.03697, 73.910, 136.071, 104.976})));
}

TEST(CellReduction, DifferentLatticesStayApartAndNoCellIsNoCell) {
  EXPECT_FALSE(same_lattice(reduced({10.25, 10.25, 10.25, 90, 90, 90}),
                            reduced({10.2828, 10.2828, 10.2828, 90, 90, 90})));
  // Corundum's R lattice and the monoclinic P lattice of the same volume DICVOL91 gives for it.
  EXPECT_FALSE(same_lattice(reduced({4.7591, 4.7591, 12.9940, 90, 90, 120}, Centring::R),
                            reduced({4.5440, 4.7591, 4.1218, 90, 107.599, 90})));
  EXPECT_FALSE(cell_volume({1, 1, 1, 120, 120, 120}).has_value());  // angles that meet in no cell
  EXPECT_FALSE(cell_volume({0, 1, 1, 90, 90, 90}).has_value());
  EXPECT_FALSE(niggli_reduced({-1, 1, 1, 0, 0, 0}).has_value());
}

}  // namespace
}  // namespace indexprep
