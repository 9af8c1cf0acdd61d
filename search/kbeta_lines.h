// A filtered tube's Kβ: a nickel filter leaves some hundredth of the Kβ line of copper, and
// so a weak line stands at the Kβ angle of each strong one. Such a line is no line of the
// phase, and indexing would have to explain it.
#pragma once

#include "patterns/pattern.h"
#include "search/found_peaks.h"

namespace indexprep {

/// The Kβ wavelength of the anode whose Kα1 and Kα2 `wavelengths` are (Cu, Co, Fe, Cr, Mo,
/// Ag, each within a few 1e-4 Å as files round them); 0 for a single wavelength or any other.
double kbeta_wavelength(const StatedWavelengths& wavelengths);

/// Moves each found line that stands at the Kβ angle of a line at least four times as strong
/// (within half that line's width, 0.02° at least) from `found.peaks` to `found.kbeta_set_apart`,
/// for the radiation of a tube without a monochromator (its Kα1 and Kα2 stated); nothing
/// otherwise. The indices of the lines that companions belong to follow the lines kept.
void set_apart_kbeta_lines(const StatedWavelengths& wavelengths, FoundPeaks& found);

}  // namespace indexprep
