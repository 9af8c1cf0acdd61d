// A candidate cell refined by least squares on the lines it indexes: the parameters of its
// crystal system in Q = 1/d², with a 2θ zero offset (or the sample displacement), and their
// standard uncertainties.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cells/figures_of_merit.h"

namespace indexprep {

struct RefinedCell {
  UnitCell cell;
  std::array<double, 6> esd{};  ///< of a, b, c, α, β, γ
  double volume = 0;
  double volume_esd = 0;
  double offset = 0;  ///< the zero offset in degrees 2θ, or the displacement in mm
  double offset_esd = 0;
  /// The residuals' standard deviation in degrees 2θ, over the lines fitted less the
  /// parameters: a type of more parameters is not made to look closer by them.
  double residual_sigma = 0;
  std::vector<IndexedLine> lines;           ///< every observed line, as the refined cell indexes it
  std::vector<double> corrected_two_theta;  ///< the observed angles less the offset
};

/// How the angles are corrected with the cell: a zero offset, or, with `radius` (mm), the
/// displacement of the sample that moves each angle by cos θ in proportion.
struct OffsetModel {
  std::optional<double> radius;
};

/// Refines `candidate` against `lines`: each line is given its reflection, the system's
/// parameters and the offset fitted to those indexed, three times over. Nothing, with `why`,
/// when no more lines are indexed than there are parameters or the equations are singular.
std::optional<RefinedCell> refine_cell(const ObservedLines& lines, const CandidateCell& candidate,
                                       const OffsetModel& model, std::string& why);

}  // namespace indexprep
