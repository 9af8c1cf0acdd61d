// The Bravais lattices a reduced cell's metric allows, each with its conventional cell: a
// lattice a program gave only in a lower system (corundum's R lattice as DICVOL91's monoclinic
// cell) shows its own symmetry, in the setting crystallographers expect.
#pragma once

#include <vector>

#include "cells/candidate_cell.h"

namespace indexprep {

/// One Bravais type a lattice's metric allows.
struct BravaisType {
  /// Program "cell check": the system and centring, and the conventional cell with the
  /// metric made exactly that of the type (equal edges averaged, the angles set).
  CandidateCell conventional;
  /// The conventional cell's vectors in the reduced cell's (its rows), right-handed.
  LatticeVectors to_conventional{};
  /// How far the reduced metric is from the type's: the largest angle off its ideal in
  /// degrees, or 100 times the largest relative difference of edges meant equal.
  double deviation = 0;
};

/// The tolerance of `bravais_types`: loose enough for the rough cells of powder lines, where
/// a lattice a little off a higher metric must still try it (the lines then decide).
constexpr double kMetricDeviation = 1.0;

/// Every Bravais type of the 14 the primitive lattice `reduced` (its Niggli cell) has within
/// `kMetricDeviation`, the highest symmetry first (cP cI cF hP hR tP tI oP oC oI oF mP mC)
/// and aP, the reduced cell itself, last. Each in the International Tables' setting:
/// monoclinic b unique, C where centred, with the shortest a and c and β ≥ 90° closest to 90°;
/// orthorhombic C on (a, b) with a ≤ b, the others a ≤ b ≤ c; rhombohedral in hexagonal axes,
/// obverse. Of several transformations to one type, the one nearest the metric, then the
/// shortest.
std::vector<BravaisType> bravais_types(const GruberVector& reduced);

}  // namespace indexprep
