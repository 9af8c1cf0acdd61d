// A filtered tube's Kβ: a nickel filter leaves some hundredth of the Kβ line of copper, and
// so a weak line stands at the Kβ angle of each strong one. Such a line is no line of the
// phase, and indexing would have to explain it. The filter's K edge steps the white radiation
// each strong line reflects, and the step shows as a weaker line still.
#pragma once

#include "patterns/pattern.h"
#include "search/found_peaks.h"

namespace indexprep {

/// The Kβ wavelength of the anode whose Kα1 and Kα2 `wavelengths` are (Cu, Co, Fe, Cr, Mo,
/// Ag, each within a few 1e-4 Å as files round them); 0 for a single wavelength or any other.
double kbeta_wavelength(const StatedWavelengths& wavelengths);

/// Moves each found line that stands at the Kβ angle of a line at least four times as strong
/// (within half that line's width, 0.02° at least; the weight of its fitted doublet or its Kα1
/// there) from `found.peaks` to `found.kbeta_set_apart`, and then each at the angle of the
/// tube's filter edge of a line at least twenty times as strong to `found.edges_set_apart`,
/// for the radiation of a tube without a monochromator (its Kα1 and Kα2 stated, and no ratio of
/// 0); nothing otherwise. The indices of the lines that companions belong to follow the lines
/// kept.
void set_apart_kbeta_lines(const StatedWavelengths& wavelengths, FoundPeaks& found);

}  // namespace indexprep
