// The wavelength a pattern's file leaves unsaid, where the instrument states it elsewhere: in
// the instrument parameter file a refinement program keeps beside the data (GSAS's `.prm`,
// GSAS-II's `.instprm`), or in a comment a beamline writes into the data ("Calibrated
// wavelength").
#pragma once

#include <string_view>

#include "patterns/pattern.h"

namespace indexprep {

/// The radiation an instrument parameter file states for its first bank: GSAS's record
/// `INS  1 ICONS` (λ1, λ2 in columns 13-22 and 23-32, λ2 0 for one wavelength, the Kα2/Kα1
/// ratio in columns 68-77), or GSAS-II's `Lam:` (one wavelength) or `Lam1:`, `Lam2:` and
/// `I(L2)/I(L1):`, its items one a line or split by semicolons. Nothing (`any()` false) for a
/// time-of-flight instrument, whose constants are no wavelength, or a file that states none.
StatedWavelengths instrument_file_wavelengths(std::string_view text);

/// The wavelength a comment of the file's beginning (its first 64 KiB) names as "calibrated
/// wavelength", as a beamline's data carry it ("# Calibrated wavelength: 0.413263 A"); 0 where
/// none does.
double calibrated_wavelength_comment(std::string_view bytes);

}  // namespace indexprep
