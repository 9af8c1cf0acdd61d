// The shape a line is fitted with: a pseudo-Voigt, η·L + (1 − η)·G, a Lorentzian and a
// Gaussian of one FWHM and one height; with Kα1+Kα2 radiation each line is two of them, the
// Kα2 one at the angle its own wavelength gives and the height the ratio gives.
#pragma once

#include <cmath>
#include <numbers>

#include "patterns/pattern.h"

namespace indexprep {

/// The radiation as a fit doubles its lines, and the instrument's axial divergence, which
/// gives each line (and its twin) a tail.
struct Doublet {
  double alpha1 = 0;
  double alpha2 = 0;  ///< 0 where the pattern is of one wavelength
  double ratio = 0;   ///< I(Kα2) / I(Kα1)
  /// The axial half-height of the sample and of the slit over their distance (S/L = H/L,
  /// search/axial_divergence.h); 0 fits symmetric lines.
  double axial_divergence = 0;
  bool doubled() const { return alpha1 > 0 && alpha2 > 0 && ratio > 0; }
  /// The Kα2 angle of a Kα1 line at `two_theta` (2·asin(λ₂/λ₁·sin θ₁)), with its derivative
  /// by `two_theta`; false where there is none (one wavelength, or beyond 180°).
  bool companion(double two_theta, double& companion_two_theta, double& slope) const;
  /// The Kα1 angle of the line whose Kα2 twin lies at `two_theta`; false where none.
  bool line_of_companion(double two_theta, double& line_two_theta) const;
};

/// A pattern's lines are doubled where it states both wavelengths and no ratio of 0; the
/// ratio is the positive one it holds, or 0.5, the Kα2/Kα1 ratio of every usual anode, where
/// it states none.
Doublet doublet_of(const StatedWavelengths& wavelengths);

struct ProfileValue {
  double value = 0;
  double by_position = 0;
  double by_height = 0;
  double by_fwhm = 0;
  double by_eta = 0;
};

/// The pseudo-Voigt at `two_theta` and its derivatives by its four parameters; inline, as a
/// fit evaluates it some million times.
inline ProfileValue pseudo_voigt(double two_theta, double position, double height, double fwhm,
                                 double eta) {
  constexpr double kLn2 = std::numbers::ln2;
  const double u = (two_theta - position) / fwhm;
  const double lorentzian = 1 / (1 + 4 * u * u);
  const double gaussian = std::exp(-4 * kLn2 * u * u);
  const double shape = eta * lorentzian + (1 - eta) * gaussian;
  const double by_u =
      height * (eta * (-8 * u * lorentzian * lorentzian) + (1 - eta) * (-8 * kLn2 * u * gaussian));
  ProfileValue out;
  out.value = height * shape;
  out.by_height = shape;
  out.by_eta = height * (lorentzian - gaussian);
  out.by_position = -by_u / fwhm;
  out.by_fwhm = -by_u * u / fwhm;
  return out;
}

/// The area under a pseudo-Voigt of `height`, `fwhm` and `eta`.
double pseudo_voigt_area(double height, double fwhm, double eta);

}  // namespace indexprep
