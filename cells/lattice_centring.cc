#include "cells/lattice_centring.h"

#include <set>

namespace indexprep {

namespace {

using Transformation = LatticeVectors;

LatticeVector negated(const LatticeVector& u) {
  return {-u[0], -u[1], -u[2]};
}

// The reduced cell's vectors in the conventional cell's, times the determinant d: the rows of
// the adjugate. Their sums modulo d are the centring translations, in units of 1/d.
std::set<LatticeVector> centring_translations(const Transformation& m, int d) {
  Transformation adjugate{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
      adjugate[i][j] = m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1];
    }
  }
  std::set<LatticeVector> group = {{0, 0, 0}};
  for (bool grew = true; grew;) {
    grew = false;
    for (const LatticeVector& t : std::set<LatticeVector>(group)) {
      for (const LatticeVector& row : adjugate) {
        LatticeVector sum{};
        for (int k = 0; k < 3; ++k) {
          sum[k] = ((t[k] + row[k]) % d + d) % d;
        }
        grew = group.insert(sum).second || grew;
      }
    }
  }
  return group;
}

}  // namespace

// The centring the transformation gives the lattice, among those the system can have; a
// reverse rhombohedral cell is made obverse by turning it half round c.
std::optional<Centring> centring_of(LatticeVectors& m, int d) {
  if (d == 1) {
    return Centring::P;
  }
  const std::set<LatticeVector> group = centring_translations(m, d);
  const auto is = [&](std::set<LatticeVector> expected) {
    expected.insert({0, 0, 0});
    return group == expected;
  };
  if (d == 2) {
    if (is({{1, 1, 0}}))
      return Centring::C;
    if (is({{0, 1, 1}}))
      return Centring::A;
    if (is({{1, 0, 1}}))
      return Centring::B;
    if (is({{1, 1, 1}}))
      return Centring::I;
  } else if (d == 3) {
    if (is({{2, 1, 1}, {1, 2, 2}}))
      return Centring::R;
    if (is({{1, 2, 1}, {2, 1, 2}})) {
      m[0] = negated(m[0]);
      m[1] = negated(m[1]);
      return Centring::R;
    }
  } else if (d == 4 && is({{0, 2, 2}, {2, 0, 2}, {2, 2, 0}})) {
    return Centring::F;
  }
  return std::nullopt;
}

}  // namespace indexprep
