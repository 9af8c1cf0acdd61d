// Axial divergence: rays that leave the sample and reach the receiving slit out of the plane
// of the diffractometer cross the detector's arc at a lower angle than the Bragg angle below
// 90° (higher above), so a line gains a tail towards 0° below 90° and towards 180° above,
// and its maximum stands off the Bragg angle. That is the model of Finger, Cox & Jephcoat (J. Appl.
// Cryst. 27 (1994) 892): for a sample and a slit of axial half-heights S and H at distance L,
// a ray of axial slope h (in units of L) diffracted at 2θ is seen at 2φ, where
//   cos 2φ = cos 2θ · √(1 + h²),
// and h, the difference of two heights, runs from 0 to (H + S)/L. With S = H = a·L (one
// parameter, `divergence` = a) the share of the rays at h is (2a − h) / ((1 + h²) sin 2φ): the
// line is the symmetric profile averaged over those angles. In h the integrand is smooth
// where in 2φ it has a square-root singularity at the Bragg angle, so the average is taken by
// the midpoint rule in h.
#pragma once

#include <array>
#include <cstddef>

namespace indexprep {

/// The most angles a line is averaged over.
inline constexpr std::size_t kMostAxialNodes = 64;

/// Where a line at a Bragg angle is seen: `count` angles as offsets from it (degrees), each
/// with its share of the line (the shares add up to 1) and the derivative of the angle it
/// stands for by the Bragg angle (d2φ/d2θ, the offset's plus 1).
struct AxialSpread {
  std::array<double, kMostAxialNodes> offset{};
  std::array<double, kMostAxialNodes> share{};
  std::array<double, kMostAxialNodes> by_position{};
  std::size_t count = 0;
};

/// The angles enough to draw a line of `fwhm` (degrees) at `two_theta` with `divergence`
/// smoothly: one where its tail spans less than a quarter of its width (the line only moves),
/// else 6 and four for each width the tail spans, `kMostAxialNodes` at most (the angles then
/// lie half a width apart or closer).
std::size_t axial_nodes_for(double two_theta, double divergence, double fwhm);

/// The spread of a line at `two_theta` (degrees) over `nodes` angles; one angle, at offset 0
/// where `divergence` is 0 (no tail), else where the spread's centroid is.
AxialSpread axial_spread(double two_theta, double divergence, std::size_t nodes);

/// How far (degrees) the tail of a line at `two_theta` reaches from it: the offset of the
/// steepest ray, negative below 90°.
double axial_tail(double two_theta, double divergence);

}  // namespace indexprep
