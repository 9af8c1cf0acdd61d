// The peaks a search found in a measured pattern, as the run reports them, draws them and
// hands them on as a peak list.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "peaks/peak_table.h"

namespace indexprep {

/// One line found, at Kα1 where the radiation is doubled.
struct FoundPeak {
  double two_theta = 0;      ///< degrees, Kα1
  double two_theta_esd = 0;  ///< from the fit's covariance; the step where not fitted
  double height = 0;         ///< of the Kα1 component above the background
  double area = 0;           ///< of the Kα1 component
  double fwhm = 0;           ///< degrees
  double eta = 0.5;          ///< the pseudo-Voigt's Lorentzian share
  /// The profile fit gave the values; false where it failed or ran away, and the position,
  /// height and width are the search's own.
  bool fitted = false;
};

/// A search minimum taken as the Kα2 companion of a stronger line rather than a line.
struct SetApartCompanion {
  double two_theta = 0;
  std::size_t line = 0;  ///< the index in `FoundPeaks::peaks` of the line it belongs to
};

/// A peak no phase makes, set apart from the lines: where it stood and how wide it was found.
struct SetApartArtefact {
  double two_theta = 0;
  double fwhm = 0;
};

struct FoundPeaks {
  std::vector<FoundPeak> peaks;  ///< in rising 2θ
  std::vector<SetApartCompanion> set_apart;
  /// Lines taken as the Kβ of a stronger line, which a tube's filter lets through.
  std::vector<SetApartCompanion> kbeta_set_apart;
  /// Lines at the angle where a stronger line's white radiation steps at the K edge of the
  /// tube's filter.
  std::vector<SetApartCompanion> edges_set_apart;
  /// Peaks narrower than the step allows a line: spikes.
  std::vector<SetApartArtefact> spikes_set_apart;
  /// At every point of the pattern: the background, and it with every fitted line added.
  std::vector<double> background;
  std::vector<double> profile;

  /// The settings as the search used them.
  double threshold = 0;
  int smoothing_points = 0;
  double from = 0;  ///< the range searched, degrees
  double to = 0;
  double typical_fwhm = 0;      ///< the width the smoothing and the clipping were chosen from
  bool doubled = false;         ///< Kα1+Kα2: each line fitted as a doublet
  double alpha2_ratio = 0;      ///< the ratio the doublets were fitted with
  bool axial_fitted = false;    ///< the lines were fitted with tails of axial divergence
  double axial_divergence = 0;  ///< the divergence they were fitted with (S/L = H/L)
  /// Why nothing was searched ("fewer than 15 points"); empty when the search ran.
  std::string problem;
};

/// The peak list indexing is given: every found peak up to `PeakTable::kCapacity`, the lowest
/// angles kept (indexing reads from the first line), each with its area scaled so that the
/// largest of them is 1000 and its FWHM.
PeakTable peak_table_of(const FoundPeaks& found);

}  // namespace indexprep
