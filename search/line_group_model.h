// The model a group of overlapping lines is fitted with: a straight background and each line
// a pseudo-Voigt with, for Kα1+Kα2, its twin at its own angle and the ratio's height, each
// averaged over the angles axial divergence spreads it to.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "search/least_squares_fit.h"
#include "search/line_profile.h"

namespace indexprep {

/// Parameters: the background's level and slope at the window's centre, then for each line
/// its position, height, FWHM and η. Each line is averaged over `nodes` angles of its axial
/// spread, fixed for the fit so that the model does not jump as the width moves.
class LineGroupModel : public FitModel {
 public:
  LineGroupModel(std::vector<double> two_theta, double centre, const Doublet& doublet,
                 std::vector<ParameterBounds> bounds, std::vector<std::size_t> nodes)
      : two_theta_(std::move(two_theta)),
        centre_(centre),
        doublet_(doublet),
        bounds_(std::move(bounds)),
        nodes_(std::move(nodes)) {}

  std::size_t parameter_count() const override { return bounds_.size(); }

  void evaluate(const std::vector<double>& p, std::vector<double>& values,
                std::vector<double>& jacobian) const override;

  ParameterBounds bounds(std::size_t parameter) const override { return bounds_[parameter]; }

 private:
  std::vector<double> two_theta_;
  double centre_;
  Doublet doublet_;
  std::vector<ParameterBounds> bounds_;
  std::vector<std::size_t> nodes_;
};

}  // namespace indexprep
