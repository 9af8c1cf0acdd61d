// Random lattices of every Bravais type, typed in random primitive settings: the check gives
// back the type and the conventional cell, from exact lines and from lines with noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

#include "cells/cell_reduction.h"
#include "cells/lattice_choice.h"
#include "cells/metric_symmetry.h"

namespace indexprep {
namespace {

// Uniform numbers from the generator's raw output, which the standard fixes for a seed (its
// distributions it does not).
class Draws {
 public:
  double uniform(double low, double high) {
    return low + (high - low) * static_cast<double>(engine_()) / 4294967296.0;
  }
  int integer(int low, int high) {
    return low + static_cast<int>(engine_() % static_cast<unsigned>(high - low + 1));
  }
  double normal(double sigma) {  // Box and Muller
    const double u = uniform(1e-12, 1);
    const double v = uniform(0, 1);
    return sigma * std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
  }

 private:
  std::mt19937 engine_{20261226u};
};

struct Truth {
  CandidateCell cell;
  const char* symbol;
};

// A conventional cell of the type, in the setting the check gives: orthorhombic edges in order
// (a < b for C), monoclinic a and c the shortest of their plane, β ≥ 90°.
Truth drawn(Draws& draws, std::size_t type) {
  using enum CrystalSystem;
  using enum Centring;
  static const struct {
    CrystalSystem system;
    Centring centring;
    const char* symbol;
  } kTypes[] = {{cubic, P, "cP"},        {cubic, I, "cI"},        {cubic, F, "cF"},
                {hexagonal, P, "hP"},    {rhombohedral, R, "hR"}, {tetragonal, P, "tP"},
                {tetragonal, I, "tI"},   {orthorhombic, P, "oP"}, {orthorhombic, C, "oC"},
                {orthorhombic, I, "oI"}, {orthorhombic, F, "oF"}, {monoclinic, P, "mP"},
                {monoclinic, C, "mC"},   {triclinic, P, "aP"}};
  Truth truth;
  truth.symbol = kTypes[type].symbol;
  CandidateCell& c = truth.cell;
  c.system = kTypes[type].system;
  c.centring = kTypes[type].centring;
  const auto edge = [&] { return draws.uniform(3.5, 12); };
  double e[3] = {edge(), edge(), edge()};
  std::sort(e, e + 3);
  c.cell = {e[0], e[1], e[2], 90, 90, 90};
  switch (c.system) {
    case cubic:
      c.cell.b = c.cell.c = c.cell.a;
      break;
    case hexagonal:
    case rhombohedral:
      c.cell = {e[0], e[0], e[1 + static_cast<std::size_t>(draws.integer(0, 1))], 90, 90, 120};
      break;
    case tetragonal:
      c.cell = {e[0], e[0], e[2], 90, 90, 90};
      break;
    case orthorhombic:
      if (c.centring == C) {
        c.cell = {e[0], e[1], e[2], 90, 90, 90};
        std::swap(c.cell.c, draws.integer(0, 1) == 0 ? c.cell.a : c.cell.c);
        if (c.cell.a > c.cell.b) {
          std::swap(c.cell.a, c.cell.b);
        }
      }
      break;
    case monoclinic:
      for (;;) {  // a and c the shortest pair of their plane
        c.cell = {edge(), edge(), edge(), 90, draws.uniform(91, 118), 90};
        const double ac =
            std::abs(c.cell.a * c.cell.c * std::cos(c.cell.beta * std::numbers::pi / 180));
        if (ac <= std::min(c.cell.a * c.cell.a, c.cell.c * c.cell.c) / 2) {
          break;
        }
      }
      break;
    case triclinic:  // its conventional cell the reduced one
      for (;;) {
        const UnitCell any = {e[0],
                              e[1],
                              e[2],
                              draws.uniform(60, 120),
                              draws.uniform(60, 120),
                              draws.uniform(60, 120)};
        const std::optional<GruberVector> reduced =
            cell_volume(any) ? niggli_reduced(gruber_vector(any)) : std::nullopt;
        if (reduced) {
          c.cell = *cell_of(*reduced);
          break;
        }
      }
      break;
  }
  return truth;
}

// The first 25 lines of a lattice up to 2θ 90°, the second of two within 0.06° left out as
// one peak, each moved by a normal error of `noise` degrees.
ObservedLines lines_of(const CandidateCell& truth, double noise, Draws& draws) {
  ObservedLines lines;
  const double q_max = q_of_two_theta(90, lines.wavelength);
  for (const Reflection& r : allowed_reflections(truth, reciprocal_metric(truth.cell), q_max)) {
    const double two_theta = two_theta_of_q(r.q, lines.wavelength);
    if (lines.two_theta.empty() || two_theta - lines.two_theta.back() > 0.06) {
      lines.two_theta.push_back(two_theta);
    }
    if (lines.two_theta.size() == 25) {
      break;
    }
  }
  for (double& two_theta : lines.two_theta) {
    two_theta += draws.normal(noise);
  }
  std::sort(lines.two_theta.begin(), lines.two_theta.end());
  return lines;
}

// The lattice in a random primitive setting: its primitive cell's vectors mixed by a random
// matrix of determinant 1, then reduced as any candidate is.
std::optional<GruberVector> random_setting(const CandidateCell& truth, Draws& draws) {
  const GruberVector primitive = primitive_metric(truth.cell, truth.centring);
  for (;;) {
    LatticeVectors m{};
    for (auto& row : m) {
      for (int& n : row) {
        n = draws.integer(-2, 2);
      }
    }
    if (lattice_determinant(m) == 1) {
      return niggli_reduced(metric_of_edges(primitive, m));
    }
  }
}

bool same_cell(const UnitCell& x, const UnitCell& y, double edge, double angle) {
  const bool mono_swapped = std::abs(x.a - y.c) <= edge * y.c && std::abs(x.c - y.a) <= edge * y.a;
  const bool edges =
      (std::abs(x.a - y.a) <= edge * y.a && std::abs(x.c - y.c) <= edge * y.c) || mono_swapped;
  return edges && std::abs(x.b - y.b) <= edge * y.b && std::abs(x.alpha - y.alpha) <= angle &&
         std::abs(x.beta - y.beta) <= angle && std::abs(x.gamma - y.gamma) <= angle;
}

TEST(BravaisTypes, RandomLatticesComeBackAsTheirTypeAndConventionalCell) {
  Draws draws;
  constexpr int kEach = 10;  // lattices of each type
  int exact_misses = 0;
  int noisy_misses = 0;
  int drawn_count = 0;
  int pseudo = 0;
  for (std::size_t type = 0; type < 14; ++type) {
    for (int n = 0; n < kEach;) {
      const Truth truth = drawn(draws, type);
      // A draw whose metric is near a higher type's (two edges within a per cent) tells
      // nothing of the rule: drawn again, and counted.
      const std::optional<GruberVector> own =
          niggli_reduced(primitive_metric(truth.cell.cell, truth.cell.centring));
      ASSERT_TRUE(own.has_value());
      const std::vector<BravaisType> types = bravais_types(*own);
      if (types.front().conventional.system != truth.cell.system ||
          types.front().conventional.centring != truth.cell.centring) {
        ++pseudo;
        continue;
      }
      ++n;
      ++drawn_count;
      for (const double noise : {0.0, 0.004}) {
        const ObservedLines lines = lines_of(truth.cell, noise, draws);
        const std::optional<GruberVector> setting = random_setting(truth.cell, draws);
        ASSERT_TRUE(setting.has_value());
        std::string why;
        const std::optional<CheckedLattice> chosen = chosen_lattice(lines, *setting, {}, why);
        const bool right = chosen && chosen->chosen.system == truth.cell.system &&
                           chosen->chosen.centring == truth.cell.centring &&
                           same_cell(chosen->refined.cell, truth.cell.cell,
                                     noise == 0 ? 1e-5 : 2e-3, noise == 0 ? 1e-3 : 0.2);
        if (!right) {
          const UnitCell& t = truth.cell.cell;
          std::printf("%s %.4f %.4f %.4f %.3f %.3f %.3f, noise %.3f: ", truth.symbol, t.a, t.b, t.c,
                      t.alpha, t.beta, t.gamma, noise);
          if (chosen) {
            const UnitCell& g = chosen->refined.cell;
            std::printf("%s%c %.4f %.4f %.4f %.3f %.3f %.3f %d/%zu\n",
                        system_name(chosen->chosen.system),
                        "PABCIFR"[static_cast<int>(chosen->chosen.centring)], g.a, g.b, g.c,
                        g.alpha, g.beta, g.gamma, chosen->indexed, lines.two_theta.size());
          } else {
            std::printf("none (%s)\n", why.c_str());
          }
        }
        (noise == 0 ? exact_misses : noisy_misses) += right ? 0 : 1;
      }
    }
  }
  std::printf(
      "%d lattices (%d pseudo-symmetric draws again): %d missed from exact lines, %d "
      "with 0.004 deg noise\n",
      drawn_count, pseudo, exact_misses, noisy_misses);
  EXPECT_EQ(exact_misses, 0);
  EXPECT_LE(noisy_misses, drawn_count / 20);
}

}  // namespace
}  // namespace indexprep
