// A measured pattern made from a published peak list, as a laboratory diffractometer with a
// copper tube would record it: each line's d at Cu Kα1 and Kα2 (Rigaku's wavelengths, the
// ratio 1/2), pseudo-Voigt lines widening with tan θ, a sloping background with an amorphous
// hump, and Poisson noise from a fixed seed, written as Rigaku RAS text.
//   synthetic_pattern LIST.pks PATTERN.ras
// LIST holds "intensity d 2theta" a line; 2θ is taken from d, the list's own intensities kept.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kAlpha1 = 1.540593;
constexpr double kAlpha2 = 1.544414;
constexpr double kDegree = 3.14159265358979323846 / 180;
constexpr double kStep = 0.01;

struct Line {
  double intensity;
  double d;
};

// The same noise on every machine: a generator of our own (the standard distributions differ
// between libraries), splitmix64 into uniform numbers, a normal by Box-Muller.
class Noise {
 public:
  double uniform() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;
  }
  // A Poisson count of `mean`: Knuth's product below 30, the normal approximation above.
  long counts(double mean) {
    if (mean < 30) {
      const double limit = std::exp(-mean);
      long count = 0;
      for (double product = uniform(); product > limit; product *= uniform()) {
        ++count;
      }
      return count;
    }
    const double normal =
        std::sqrt(-2 * std::log(uniform())) * std::cos(2 * 3.14159265358979323846 * uniform());
    return std::max(0L, std::lround(mean + std::sqrt(mean) * normal));
  }

 private:
  std::uint64_t state_ = 20261226;
};

double two_theta_of(double d, double wavelength) {
  return 2 * std::asin(wavelength / (2 * d)) / kDegree;
}

double pseudo_voigt(double offset, double fwhm) {
  constexpr double kMixing = 0.4;  // the Lorentzian share
  const double x = 2 * offset / fwhm;
  return kMixing / (1 + x * x) + (1 - kMixing) * std::exp(-std::log(2.0) * x * x);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: synthetic_pattern LIST.pks PATTERN.ras\n";
    return 2;
  }
  std::ifstream list(argv[1]);
  std::vector<Line> lines;
  for (std::string text; std::getline(list, text);) {
    std::istringstream fields(text);
    Line line{};
    double two_theta = 0;
    if (fields >> line.intensity >> line.d >> two_theta && line.d > kAlpha2 / 2) {
      lines.push_back(line);
    }
  }
  if (lines.empty()) {
    std::cerr << argv[1] << ": no lines\n";
    return 2;
  }
  double strongest = 0;
  double lowest = 180;
  double highest = 0;
  for (const Line& line : lines) {
    strongest = std::max(strongest, line.intensity);
    lowest = std::min(lowest, two_theta_of(line.d, kAlpha1));
    highest = std::max(highest, two_theta_of(line.d, kAlpha2));
  }
  const double from = std::max(3.0, std::floor(lowest - 3));
  const double to = std::min(150.0, std::ceil(highest + 3));
  const auto points = static_cast<long>(std::lround((to - from) / kStep)) + 1;
  std::ofstream pattern(argv[2], std::ios::binary);
  char text[160];
  std::snprintf(text, sizeof text,
                "*RAS_DATA_START\r\n*RAS_HEADER_START\r\n*FILE_SAMPLE \"%s\"\r\n"
                "*HW_XG_WAVE_LENGTH_ALPHA1 \"%.6f\"\r\n*HW_XG_WAVE_LENGTH_ALPHA2 \"%.6f\"\r\n",
                "synthetic", kAlpha1, kAlpha2);
  pattern << text;
  std::snprintf(text, sizeof text,
                "*MEAS_SCAN_AXIS_X \"2-Theta/Omega\"\r\n*MEAS_SCAN_START \"%.4f\"\r\n"
                "*MEAS_SCAN_STEP \"%.4f\"\r\n*MEAS_SCAN_STOP \"%.4f\"\r\n",
                from, kStep, to);
  pattern << text << "*MEAS_SCAN_SPEED \"1.0000\"\r\n*RAS_HEADER_END\r\n*RAS_INT_START\r\n";
  Noise noise;
  for (long point = 0; point < points; ++point) {
    const double two_theta = from + static_cast<double>(point) * kStep;
    double mean = 120 - 0.4 * two_theta +
                  150 * std::exp(-0.5 * std::pow((two_theta - 22) / 6, 2));  // the hump
    for (const Line& line : lines) {
      const double at = two_theta_of(line.d, kAlpha1);
      const double fwhm = 0.05 + 0.04 * std::tan(at / 2 * kDegree);
      const double height = 20000 * std::max(line.intensity / strongest, 0.03);
      if (std::abs(two_theta - at) < 40 * fwhm) {
        mean += height * pseudo_voigt(two_theta - at, fwhm);
        mean += height / 2 * pseudo_voigt(two_theta - two_theta_of(line.d, kAlpha2), fwhm);
      }
    }
    std::snprintf(text, sizeof text, "%.4f %ld 1.0000\r\n", two_theta, noise.counts(mean));
    pattern << text;
  }
  pattern << "*RAS_INT_END\r\n*RAS_DATA_END\r\n";
  return pattern ? 0 : 1;
}
