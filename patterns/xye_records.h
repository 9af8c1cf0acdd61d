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

/// The '##' lines that state `wavelengths` as the plain columns reader takes them back
/// ("##KALPHA1=1.5406", "##KALPHA2=1.54439", "##RATIO=0.5"; "##WAVELENGTH=1.1294"; "##PROBE=
/// neutrons"), each value in the fewest digits that read back as it; none where none is stated.
std::vector<std::string> xye_radiation_lines(const StatedWavelengths& wavelengths);

/// `value` to `least_decimals` decimals where that reads back as `value` itself, else in the
/// fewest digits that do ("10.02000", "85.98255637046768").
std::string exact_decimal(double value, int least_decimals);

/// One point: "12.34500 1234 35.12833614050059", 2θ to five decimals and the esd to four, each
/// with more where those would not read back as the value; the intensity in the fewest digits
/// that read back as it.
std::string xye_point(double two_theta, double intensity, double esd);

/// A wavelength as files state it: at most six decimals, no trailing zeros ("1.5406").
std::string wavelength_text(double wavelength);

/// "Cu Ka1/Ka2 1.540598/1.544426", "1.2345 A": the radiation as a run says it, with the
/// anode named where both lines are one anode's.
std::string radiation_said(const StatedWavelengths& wavelengths);

}  // namespace indexprep
