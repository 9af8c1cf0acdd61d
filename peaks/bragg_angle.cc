#include "peaks/bragg_angle.h"

#include <cmath>
#include <numbers>

#include "base/conversions.h"

namespace indexprep {

std::optional<float> bragg_two_theta(float d, double wavelength) {
  const double sine = wavelength / (2.0 * static_cast<double>(d));
  // A sine of exactly 1 (d of λ/2) is a reflection straight back, which no diffractometer
  // measures.
  if (std::isnan(d) || d <= 0 || sine >= 1.0) {
    return std::nullopt;
  }
  return round_to_single(2.0 * std::asin(sine) * 180.0 / std::numbers::pi);
}

}  // namespace indexprep
