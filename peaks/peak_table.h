// The peaks of one run, as read from the peak file.
#pragma once

#include <array>
#include <cstdint>

namespace indexprep {

struct PeakTable {
  static constexpr int kCapacity = 256;

  /// 2θ in degrees and intensity of peak 1 to `count`, at index 0 to `count` - 1.
  std::array<float, kCapacity> two_theta{};
  std::array<std::int32_t, kCapacity> intensity{};
  /// The widths Conograph is given, as `--fwhm` takes them, in degrees 2θ.
  static constexpr float kNarrowestWidth = 0.001f;
  static constexpr float kWidestWidth = 5.0f;

  /// The width (FWHM) in degrees 2θ where an export gives a usable one, 0 otherwise.
  std::array<float, kCapacity> width{};
  int count = 0;
  /// The largest intensity read, never below 0.
  std::int32_t largest = 0;
};

}  // namespace indexprep
