// What every reader of a measured pattern checks before it gives a pattern: the points rise
// within 0 to 180 degrees, by a step the files can tell apart, the values are finite, counts
// are not negative, the count is bounded and matches what the file declares. Each problem is
// said as a phrase the run can show.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "patterns/pattern.h"

namespace indexprep {

/// A refusal: `format` names what was being read ("Bruker RAW1.01"), `reason` why not.
PatternRead refused(std::string_view format, std::string_view reason);

/// The pattern checked whole and completed: its uncertainties set from the counts where the
/// file gave none. A problem (points that do not rise, or by less than 0.00001 degrees, a 2θ
/// outside 0 to 180 degrees, a value not finite, a negative count, no points or too many)
/// refuses it, named by `pattern.format`.
PatternRead finished(Pattern pattern);

/// Empty where the doublet a file names as Kα1 and Kα2 can be one, else the reason: a Kα2
/// shorter than its Kα1, or a ratio I(Kα2)/I(Kα1) above 1.
std::string doublet_problem(const StatedWavelengths& stated);

/// Empty where `count` points fit in a pattern, else the reason.
std::string too_many_points(std::size_t count);

/// Fills `pattern.two_theta` with `count` positions from `start` by `step` (degrees) and sets
/// the step; empty, or why such a scan is not one: a step of 0 or finer than 0.00001 degrees,
/// going backwards, not finite, or more points than a pattern holds.
std::string stepped_positions(Pattern& pattern, double start, double step, std::size_t count);

/// Empty where the data hold the points the file declares, else the reason.
std::string declared_points(std::size_t declared, std::size_t held);

/// The step of positions evenly spaced (each gap within 1% of the mean gap), 0 where they are
/// not, or are fewer than two.
double even_step(const std::vector<double>& two_theta);

/// A number written short for what the run says: "20.00-40.00 deg" uses two decimals.
std::string degrees_range(double first, double last);

/// "3,501": a count in groups of three digits, as a reader takes in a large number.
std::string grouped_count(std::size_t count);

/// "a second range" for 1 more, "3 more ranges" for 3 more (`noun` singular).
std::string more_of(std::size_t count, std::string_view noun);

}  // namespace indexprep
