// The wavelength a file's own pairs of 2θ and d imply, as far as their digits tell it: each
// pair bounds λ = 2 d sin θ by the rounding of its two values, and the bounds of all the pairs
// together are what the file says of its wavelength.
#pragma once

#include <optional>
#include <string_view>

namespace indexprep {

class ImpliedWavelength {
 public:
  /// Takes one row's 2θ and d as the file writes them (a decimal comma or point, an
  /// uncertainty in parentheses); a pair that is no angle and spacing, or in E notation, is
  /// left out.
  void take(std::string_view two_theta, std::string_view d_spacing);
  /// True when the pairs taken bound the wavelength and `wavelength` lies outside the bounds.
  bool contradicts(double wavelength) const;
  /// The middle of the bounds, where there are bounds.
  std::optional<double> value() const;

 private:
  int pairs_ = 0;
  double lowest_ = 0;   ///< the largest lower bound of the pairs
  double highest_ = 0;  ///< the smallest upper bound
};

}  // namespace indexprep
