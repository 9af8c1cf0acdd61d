// The peaks made ready for the indexing programs: sorted by angle, corrected for the sample
// displacement and scaled to each program's intensity range.
#pragma once

#include <cstdint>

#include "peaks/peak_table.h"

namespace indexprep {

/// 2θ / `angle_divisor` is θ in radians (the divisor is close to 360 / π).
inline constexpr float angle_divisor = 114.59157f;
/// `angle_divisor` / 250: a displacement of 1 mm on a goniometer of radius 250 mm moves a
/// peak at 2θ = 0 by this many degrees.
inline constexpr float shift_factor = 0.45836627f;

/// Orders peaks 1 to count by raw 2θ, ascending, by exchanging neighbours; equal angles keep
/// their file order, and angles that are not numbers come last, also in file order.
void sort_peaks(PeakTable& table);

/// Keeps peaks 1 to `count` of a longer table, their largest intensity taken again, so that
/// the files hold the kept peaks as if the list had held only those.
void keep_first_peaks(PeakTable& table, int count);

/// The single-precision offset a = shift × f that a writer forms once, where f is
/// `angle_divisor` / `radius` rounded to single precision (`shift_factor` at 250 mm).
float shift_offset(float sample_shift, double radius = 250);

/// t − cos(t / `angle_divisor`) × `offset` with t = 2θ − `zero_error`, in double precision,
/// rounded to single.
float corrected_two_theta(float two_theta, float offset, double zero_error = 0);

/// The intensity scaled so that `largest` is 9999, truncated; 0 for an intensity below 0 or
/// when `largest` is 0.
std::int32_t treor_intensity(std::int32_t intensity, std::int32_t largest);

/// The square root of the intensity scaled so that `largest` is 9801, truncated (0 to 99);
/// 0 for an intensity below 0 or when `largest` is 0.
std::int32_t ito_intensity(std::int32_t intensity, std::int32_t largest);

}  // namespace indexprep
