// A measured pattern written back as three plain columns (2θ, intensity, esd) under a '#'
// header that names its source, its radiation and its scan, so that any program that reads
// columns opens what any of the instruments' formats held.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "patterns/pattern.h"

namespace indexprep {

/// The '#' lines before the points, without their line ends: the source and its format, the
/// wavelengths, the scan, the sample where the file names one, what was not taken, and the
/// columns' names.
std::vector<std::string> xye_header(const Pattern& pattern, std::string_view source_name);

/// One point: "  12.34500  1234  35.1283", 2θ to five decimals, the intensity in the fewest
/// digits that read back as it, the esd to four decimals.
std::string xye_point(double two_theta, double intensity, double esd);

/// A wavelength as files state it: at most six decimals, no trailing zeros ("1.5406").
std::string wavelength_text(double wavelength);

/// "Cu Ka1/Ka2 1.540598/1.544426", "1.2345 A": the radiation as a run says it, with the
/// anode named where both lines are one anode's.
std::string radiation_said(const StatedWavelengths& wavelengths);

}  // namespace indexprep
