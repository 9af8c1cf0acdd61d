// A d-spacing turned into the angle at which it diffracts.
#pragma once

#include <optional>

namespace indexprep {

/// 2θ in degrees of a lattice spacing `d` in Å at `wavelength` Å, by Bragg's law
/// (λ = 2 d sin θ), rounded once to single precision. Nothing when no angle exists: `d` of
/// λ/2 or less, or not a number.
std::optional<float> bragg_two_theta(float d, double wavelength);

}  // namespace indexprep
