// What every reader of the XML and zip formats checks of the numbers it took, and the one way
// counts become intensities with their uncertainties: so that no file is read in part, and a
// pattern that goes backwards or holds a negative count is refused alike from any format.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "patterns/pattern.h"

namespace indexprep {

/// The one number the text holds, blanks around it allowed; nothing for anything else.
std::optional<double> parse_number(std::string_view text);

/// The numbers of a list split by blanks (and by `separator` where it is not a blank), at most
/// `most` of them; the reason where a field is not a number or there are more.
std::string parse_numbers(std::string_view text, char separator, std::size_t most,
                          std::vector<double>& numbers);

/// A number as a message shows it: "0.02", "1.5406", "1e+07".
std::string shown(double value);

/// The points as read, checked whole: a pattern of at least two and at most
/// `Pattern::kMostPoints` points, 2θ finite and rising, intensities finite and, for counts, not
/// negative. Where the values are counts and the file gives no esd, σ = √max(I, 1). The reason
/// where they are not a pattern.
std::string check_points(Pattern& pattern);

/// Counts taken through an attenuator (or absorber) of the given factors, one per point: the
/// intensity is count × factor and its σ factor × √max(count, 1). Factors that are all 1 leave
/// the counts as counts; others make the values intensities. The reason where a factor is not
/// a positive finite number or there is not one per point.
std::string apply_attenuation(Pattern& pattern, const std::vector<double>& factors);

}  // namespace indexprep
