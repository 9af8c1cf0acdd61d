#include "peaks/bragg_angle.h"

#include <cmath>
#include <numbers>

#include "base/conversions.h"

namespace indexprep {

std::optional<float> bragg_two_theta(float d, double wavelength) {
  // A d of λ/2 is a reflection straight back, which no diffractometer measures. The d was
  // read in single precision, which puts a typed 0.77028 (Cu Kα1 / 2) a little above it; so
  // the test is on λ/2 in the same precision, where the two are one value.
  if (std::isnan(d) || d <= 0 || d <= round_to_single(wavelength / 2.0)) {
    return std::nullopt;
  }
  const double sine = wavelength / (2.0 * static_cast<double>(d));
  if (sine >= 1.0) {
    return std::nullopt;
  }
  return round_to_single(2.0 * std::asin(sine) * 180.0 / std::numbers::pi);
}

}  // namespace indexprep
