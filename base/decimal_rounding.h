// A value typed in decimal, rounded in decimal: the files show a limit or a wavelength to a
// fixed number of places, and the digit that decides is the user's, not that of the nearest
// binary value (1.540565 has a 5 there, though its double lies below it).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace indexprep {

/// `text`, a plain decimal as `plain_decimal` takes it (sign, digits, point, exponent),
/// rounded half away from zero to `decimals` places and written with exactly that many
/// ("1.540565", 5 gives "1.54057"; "-2.5e-1", 0 gives "-0"); nothing for any other text.
std::optional<std::string> decimal_rounded(std::string_view text, int decimals);

}  // namespace indexprep
