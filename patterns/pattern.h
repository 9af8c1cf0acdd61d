// A measured powder pattern, as a diffractometer's or a program's file holds it: counts (or
// intensities) against 2θ, with what the file says of the radiation and the scan.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace indexprep {

/// The radiation a file states, in ångström; 0 where it states nothing of that kind.
struct StatedWavelengths {
  double alpha1 = 0;  ///< Kα1, or the one wavelength of a monochromatic beam
  double alpha2 = 0;  ///< Kα2; 0 for a single wavelength
  double ratio = 0;   ///< I(Kα2) / I(Kα1) where the file gives it
  /// What a file says of a beam that is not X-rays ("neutrons"), empty for X-rays or nothing.
  std::string probe;
  /// The file gives the ratio: a stated 0 is a beam without Kα2 (behind a monochromator),
  /// where a ratio not stated is the anode's usual one.
  bool ratio_stated = false;
  bool any() const { return alpha1 > 0; }
};

struct Pattern {
  /// A pattern holds no more points than this (a 0.001° step over 200°); a file that claims
  /// more is refused, so memory stays bounded whatever the input.
  static constexpr std::size_t kMostPoints = 200000;
  /// The largest file read as a pattern: the most points in the most verbose of the formats
  /// (XRDML's counts with their list of positions) stay well within it.
  static constexpr std::size_t kLargestFile = std::size_t{256} << 20;

  /// The points in rising 2θ (degrees), their intensities and standard uncertainties; the
  /// three always of one length. An uncertainty the file does not give is √max(I, 1) where
  /// the values are counts, and is still set (and `esd_from_file` false) otherwise.
  std::vector<double> two_theta;
  std::vector<double> intensity;
  std::vector<double> esd;
  bool esd_from_file = false;
  /// The values are counts (integers of a detector), so their σ is √I.
  bool counts = true;

  StatedWavelengths wavelengths;
  /// The nominal step in degrees where the scan has one, 0 where positions are a list that is
  /// not evenly spaced.
  double step = 0;
  /// Seconds per step where the file says, 0 otherwise.
  double counting_time = 0;
  std::string sample_name;
  /// The format as read, for what the run says: "XRDML 1.3", "Bruker RAW1.01", "GSAS CONST".
  std::string format;
  /// What the file held that was not taken, each said as a phrase ("3 more scans",
  /// "a second range, 20.00-40.00 deg", "28 bytes after the last range"): the first scan or
  /// range is the pattern, and a bank or range gives the points it declares.
  std::vector<std::string> not_taken;
  /// What the reading took beyond what the file declares, each said whole ("1 row after the
  /// bank's 59,497 rows taken"); the run says it as it says what was not taken.
  std::vector<std::string> reading_notes;
};

/// The index of the first point of `pattern` at or past `two_theta`; the count of points where
/// none is.
inline std::size_t point_at_or_after(const Pattern& pattern, double two_theta) {
  return static_cast<std::size_t>(
      std::lower_bound(pattern.two_theta.begin(), pattern.two_theta.end(), two_theta) -
      pattern.two_theta.begin());
}

/// A reader's answer: the pattern, or why the file as a whole cannot be one. A file is never
/// read in part as if whole: a problem means no pattern.
struct PatternRead {
  Pattern pattern;
  std::string problem;  ///< empty when read
  bool ok() const { return problem.empty(); }
};

}  // namespace indexprep
