// Measured patterns made in the tests from a known cell: its lines from the reciprocal
// metric, each a pseudo-Voigt (and its Kα2 twin), on a sloping background with an amorphous
// hump, with Poisson noise drawn from a generator of our own so that the figures are the same
// with every standard library.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "patterns/pattern.h"

namespace indexprep {

/// Uniform and Poisson draws from std::mt19937, whose sequence the standard fixes (its
/// distributions it does not).
class CountingNoise {
 public:
  explicit CountingNoise(std::uint32_t seed) : engine_(seed) {}
  double uniform();  ///< in (0, 1)
  /// By inversion (multiplying uniforms) below a mean of 50, by the normal approximation at
  /// or above it.
  double poisson(double mean);

 private:
  std::mt19937 engine_;
};

struct SyntheticCell {
  std::string name;
  double a, b, c, alpha, beta, gamma;  // Å and degrees
};

/// A peak drawn at an angle of its own, beside or instead of the cell's lines: a line (a
/// shoulder, a weak line), or what no phase makes (a spike of one point, an amorphous hump).
struct DrawnPeak {
  double two_theta = 0;
  double height = 0;  // counts at the top (Kα1 where the beam is doubled)
  double fwhm = 0.1;
  bool line = true;  // a line of the phase, listed in `SyntheticPattern::lines`
};

struct SyntheticScan {
  SyntheticCell cell;
  double from = 5, to = 70, step = 0.01;
  double alpha1 = 1.540598, alpha2 = 1.544426, ratio = 0.5;  // alpha2 0: one wavelength
  double fwhm_low = 0.05, fwhm_high = 0.1;                   // at `from` and `to`, linear between
  double eta = 0.4;
  double strongest = 10000;               // counts at the top of the strongest Kα1 line
  double background = 200, slope = -1.0;  // counts, and counts per degree
  double hump = 150, hump_centre = 22, hump_fwhm = 8;
  double zero_shift = 0;  // added to every line's angle
  // S/L = H/L of axial divergence: each line drawn as the rays between a grid of sample and
  // slit heights see it, a tail towards 0° below 90° and towards 180° above; 0 draws
  // symmetric lines.
  double axial_divergence = 0;
  std::uint32_t seed = 1;
  bool lines = true;  // false: background and noise alone (and `drawn`)
  std::vector<DrawnPeak> drawn;
};

struct SyntheticLine {
  double two_theta;  // Kα1 as measured (zero shift included)
  double companion;  // Kα2 as measured, 0 with one wavelength
  double height;     // Kα1 counts
  double fwhm;
  double background;  // counts under it
};

struct SyntheticPattern {
  Pattern pattern;
  std::vector<SyntheticLine> lines;  // in rising 2θ
};

SyntheticPattern synthetic_pattern(const SyntheticScan& scan);

/// LaB6 measured as counts with Cu Kα1 and Kα2, 10 to 70° by 0.02°, its strongest line 3000
/// over a background of 60: the pattern whose scalings the noise tests compare; without its
/// lines where `lines` is false.
SyntheticScan lanthanum_hexaboride_counts(bool lines = true);

}  // namespace indexprep
