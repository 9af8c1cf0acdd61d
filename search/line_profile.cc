#include "search/line_profile.h"

#include <cmath>
#include <numbers>

#include "patterns/anode_lines.h"

namespace indexprep {

namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kLn2 = std::numbers::ln2;

}  // namespace

bool Doublet::companion(double two_theta, double& companion_two_theta, double& slope) const {
  if (!doubled()) {
    return false;
  }
  const double theta = two_theta * kDegree / 2;
  const double sine = alpha2 / alpha1 * std::sin(theta);
  if (!(sine < 1.0) || sine <= 0) {
    return false;
  }
  const double theta2 = std::asin(sine);
  companion_two_theta = 2 * theta2 / kDegree;
  slope = alpha2 / alpha1 * std::cos(theta) / std::cos(theta2);
  return true;
}

bool Doublet::line_of_companion(double two_theta, double& line_two_theta) const {
  if (!doubled()) {
    return false;
  }
  const double sine = alpha1 / alpha2 * std::sin(two_theta * kDegree / 2);
  if (!(sine < 1.0) || sine <= 0) {
    return false;
  }
  line_two_theta = 2 * std::asin(sine) / kDegree;
  return true;
}

Doublet doublet_of(const StatedWavelengths& wavelengths) {
  Doublet doublet;
  doublet.alpha1 = wavelengths.alpha1;
  if (wavelengths.alpha1 > 0 && wavelengths.alpha2 > 0 &&
      wavelengths.alpha2 != wavelengths.alpha1) {
    doublet.alpha2 = wavelengths.alpha2;
    doublet.ratio = wavelengths.ratio > 0 || wavelengths.ratio_stated
                        ? wavelengths.ratio
                        : usual_alpha2_ratio(wavelengths);
  }
  return doublet;
}

double pseudo_voigt_area(double height, double fwhm, double eta) {
  const double lorentzian = std::numbers::pi / 2;
  const double gaussian = std::sqrt(std::numbers::pi / (4 * kLn2));
  return height * fwhm * (eta * lorentzian + (1 - eta) * gaussian);
}

}  // namespace indexprep
