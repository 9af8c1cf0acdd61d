#include "peaks/implied_wavelength.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "base/text_numbers.h"

namespace indexprep {

namespace {

struct Written {
  double value = 0;
  double half_step = 0;  ///< half a unit of the last decimal written: the value's rounding
};

// "28,4420(3)" is 28.442 written to four decimals; E notation says nothing of its rounding.
std::optional<Written> written(std::string_view field) {
  std::string text(field.substr(0, field.find('(')));
  std::replace(text.begin(), text.end(), ',', '.');
  while (!text.empty() && text.back() == ' ') {
    text.pop_back();
  }
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) {
    return std::nullopt;
  }
  Written out;
  const std::optional<double> value = whole_text_number<double>(text);
  if (!value) {
    return std::nullopt;
  }
  out.value = *value;
  const std::size_t point = text.find('.');
  const auto decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
  out.half_step = 0.5 * std::pow(10.0, -decimals);
  return out;
}

}  // namespace

void ImpliedWavelength::take(std::string_view two_theta, std::string_view d_spacing) {
  const std::optional<Written> angle = written(two_theta);
  const std::optional<Written> d = written(d_spacing);
  if (!angle || !d || angle->value <= 0 || angle->value >= 180 || d->value <= 0) {
    return;
  }
  // λ = 2 d sin θ moves by 2 sin θ per unit of d and by 2 d cos θ per radian of θ, and θ by
  // half of 2θ's rounding.
  const double theta = angle->value / 2 * std::numbers::pi / 180;
  const double wavelength = 2 * d->value * std::sin(theta);
  const double bound = 2 * std::sin(theta) * d->half_step + 2 * d->value * std::cos(theta) *
                                                                (angle->half_step / 2) *
                                                                std::numbers::pi / 180;
  lowest_ = pairs_ == 0 ? wavelength - bound : std::max(lowest_, wavelength - bound);
  highest_ = pairs_ == 0 ? wavelength + bound : std::min(highest_, wavelength + bound);
  ++pairs_;
}

bool ImpliedWavelength::contradicts(double wavelength) const {
  return value() && (wavelength < lowest_ || wavelength > highest_);
}

std::optional<double> ImpliedWavelength::value() const {
  // Pairs whose bounds do not meet were not worked out at one wavelength: they say none.
  if (pairs_ == 0 || lowest_ > highest_) {
    return std::nullopt;
  }
  return (lowest_ + highest_) / 2;
}

}  // namespace indexprep
