// One reader per format of measured pattern. Each takes the file's bytes whole and gives one
// `Pattern` or the reason the file cannot be one; none calls the system, none reads past the
// bytes it is given, and each stays within `Pattern::kMostPoints` whatever the bytes claim.
#pragma once

#include <string_view>

#include "patterns/pattern.h"

namespace indexprep {

/// PANalytical XRDML, versions 1.x (`<intensities>`) and 2.x (`<counts>`); the first scan.
PatternRead read_xrdml(std::string_view bytes);
/// Bruker BRML: a zip archive whose `Experiment0/RawData0.xml` holds the scan.
PatternRead read_brml(std::string_view bytes);
/// Rigaku RASX: a zip archive holding the profile and its measurement conditions.
PatternRead read_rasx(std::string_view bytes);
/// Bruker RAW, versions `RAW `, `RAW2`, `RAW1.01` and `RAW4.00`; the first range.
PatternRead read_bruker_raw(std::string_view bytes);
/// Rigaku RAS text (`*RAS_DATA_START`, `*RAS_INT_START`).
PatternRead read_rigaku_ras(std::string_view bytes);
/// GSAS STD, ESD and FXYE (`BANK ... CONST|FXYE`); the first bank.
PatternRead read_gsas(std::string_view bytes);
/// A powder CIF (`_pd_meas_2theta_scan` or `_pd_meas_2theta_range_*`).
PatternRead read_powder_cif(std::string_view bytes);
/// IGOR text as Conograph writes a profile (`WAVES` of 2θ, intensity, error).
PatternRead read_igor_profile(std::string_view bytes);

/// Which fields of a plain column file hold 2θ, the intensity and its esd, counted from 1; 0
/// for an esd the file does not give (then σ from the counts).
struct PlainColumns {
  int two_theta = 1;
  int intensity = 2;
  int esd = 3;  ///< taken where every row has a third field; 0: never
};

/// Plain columns (xy, xye, dat, csv, chi): `#`, `!`, `'` or `##KEY=` header lines, a first
/// line holding only the wavelength as some programs write it, fields split by blanks, tabs,
/// commas or semicolons.
PatternRead read_plain_columns(std::string_view bytes, const PlainColumns& columns);

}  // namespace indexprep
