#include "tests/support/synthetic_patterns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace indexprep {

namespace {

constexpr double kDegree = std::numbers::pi / 180;

using Matrix = std::array<std::array<double, 3>, 3>;

Matrix inverse(const Matrix& m) {
  Matrix out{};
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      out[i][j] = (m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1]) / det;
    }
  }
  return out;
}

double pseudo_voigt(double x, double position, double height, double fwhm, double eta) {
  const double u = (x - position) / fwhm;
  return height * (eta / (1 + 4 * u * u) + (1 - eta) * std::exp(-4 * std::log(2.0) * u * u));
}

// A line as axial divergence spreads it: the rays from 64 heights on the sample to 64 on the
// slit, each difference of heights h (in units of the distance) seen at the angle where
// cos 2φ = cos 2θ · √(1 + h²), weighed as Finger, Cox & Jephcoat weigh a ray,
// 1 / ((1 + h²) sin 2φ).
double spread_line(double x, double position, double height, double fwhm, double eta,
                   double divergence) {
  if (divergence <= 0) {
    return pseudo_voigt(x, position, height, fwhm, eta);
  }
  constexpr int kHeights = 64;
  const double cosine = std::cos(position * kDegree);
  double sum = 0;
  double weights = 0;
  for (int d = 0; d < kHeights; ++d) {
    const double h = 2 * divergence * d / kHeights;
    const double c = cosine * std::sqrt(1 + h * h);
    if (std::fabs(c) >= 1) {
      continue;
    }
    const double seen = std::acos(c);
    const double rays = d == 0 ? kHeights : 2.0 * (kHeights - d);
    const double weight = rays / ((1 + h * h) * std::sin(seen));
    sum += weight * pseudo_voigt(x, seen / kDegree, height, fwhm, eta);
    weights += weight;
  }
  return weights > 0 ? sum / weights : 0;
}

}  // namespace

double CountingNoise::uniform() {
  return (static_cast<double>(engine_()) + 0.5) / 4294967296.0;
}

double CountingNoise::poisson(double mean) {
  if (mean <= 0) {
    return 0;
  }
  if (mean < 50) {
    const double limit = std::exp(-mean);
    double product = uniform();
    int count = 0;
    while (product > limit) {
      product *= uniform();
      ++count;
    }
    return count;
  }
  const double u1 = uniform();
  const double u2 = uniform();
  const double normal = std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
  return std::max(0.0, std::round(mean + std::sqrt(mean) * normal));
}

SyntheticPattern synthetic_pattern(const SyntheticScan& scan) {
  SyntheticPattern out;
  const SyntheticCell& cell = scan.cell;
  const double ca = std::cos(cell.alpha * kDegree), cb = std::cos(cell.beta * kDegree),
               cg = std::cos(cell.gamma * kDegree);
  const Matrix metric = {{{cell.a * cell.a, cell.a * cell.b * cg, cell.a * cell.c * cb},
                          {cell.a * cell.b * cg, cell.b * cell.b, cell.b * cell.c * ca},
                          {cell.a * cell.c * cb, cell.b * cell.c * ca, cell.c * cell.c}}};
  const Matrix reciprocal = inverse(metric);
  const double q_max = std::pow(2 * std::sin(scan.to * kDegree / 2) / scan.alpha1, 2);
  const double d_min = 1 / std::sqrt(q_max);
  const int h_max = static_cast<int>(cell.a / d_min) + 1;
  const int k_max = static_cast<int>(cell.b / d_min) + 1;
  const int l_max = static_cast<int>(cell.c / d_min) + 1;
  std::vector<double> qs;
  for (int h = -h_max; h <= h_max; ++h) {
    for (int k = -k_max; k <= k_max; ++k) {
      for (int l = -l_max; l <= l_max; ++l) {
        const double v[3] = {double(h), double(k), double(l)};
        double q = 0;
        for (int i = 0; i < 3; ++i) {
          for (int j = 0; j < 3; ++j) {
            q += v[i] * reciprocal[i][j] * v[j];
          }
        }
        if (q > 1e-9 && q <= q_max) {
          qs.push_back(q);
        }
      }
    }
  }
  std::sort(qs.begin(), qs.end());
  // Equivalent reflections are one line: one Q.
  std::vector<double> distinct;
  for (const double q : qs) {
    if (distinct.empty() || q - distinct.back() > 1e-9 * q) {
      distinct.push_back(q);
    }
  }
  CountingNoise noise(scan.seed);
  const auto background_at = [&scan](double x) {
    const double u = (x - scan.hump_centre) / scan.hump_fwhm;
    return scan.background + scan.slope * (x - scan.from) +
           scan.hump * std::exp(-4 * std::log(2.0) * u * u);
  };
  const auto fwhm_at = [&scan](double x) {
    return scan.fwhm_low +
           (scan.fwhm_high - scan.fwhm_low) * (x - scan.from) / (scan.to - scan.from);
  };
  if (scan.lines) {
    for (const double q : distinct) {
      const double sine = scan.alpha1 * std::sqrt(q) / 2;
      const double two_theta = 2 * std::asin(sine) / kDegree;
      if (two_theta < scan.from + 0.5) {
        continue;
      }
      SyntheticLine line{};
      line.two_theta = two_theta + scan.zero_shift;
      if (scan.alpha2 > 0) {
        line.companion =
            2 * std::asin(scan.alpha2 / scan.alpha1 * sine) / kDegree + scan.zero_shift;
      }
      // Heights from 8 % to all of the strongest, evenly in the logarithm.
      line.height = scan.strongest * std::exp(std::log(0.08) * noise.uniform());
      line.fwhm = fwhm_at(two_theta);
      line.background = background_at(line.two_theta);
      out.lines.push_back(line);
    }
  }
  std::vector<SyntheticLine> artefacts;
  for (const DrawnPeak& peak : scan.drawn) {
    SyntheticLine line{};
    line.two_theta = peak.two_theta;
    line.height = peak.height;
    line.fwhm = peak.fwhm;
    line.background = background_at(peak.two_theta);
    if (peak.line && scan.alpha2 > 0) {
      const double sine = std::sin(peak.two_theta * kDegree / 2);
      line.companion = 2 * std::asin(scan.alpha2 / scan.alpha1 * sine) / kDegree;
    }
    (peak.line ? out.lines : artefacts).push_back(line);
  }
  std::sort(out.lines.begin(), out.lines.end(), [](const SyntheticLine& a, const SyntheticLine& b) {
    return a.two_theta < b.two_theta;
  });
  Pattern& pattern = out.pattern;
  const auto points = static_cast<std::size_t>(std::lround((scan.to - scan.from) / scan.step)) + 1;
  for (std::size_t i = 0; i < points; ++i) {
    const double x = scan.from + scan.step * static_cast<double>(i);
    double mean = background_at(x);
    for (const SyntheticLine& line : out.lines) {
      // A tail of axial divergence reaches at most some degrees beyond the 40 widths.
      const double reach = 40 * line.fwhm + (scan.axial_divergence > 0 ? 5 : 0);
      if (std::fabs(x - line.two_theta) < reach) {
        mean +=
            spread_line(x, line.two_theta, line.height, line.fwhm, scan.eta, scan.axial_divergence);
      }
      if (line.companion > 0 && std::fabs(x - line.companion) < reach) {
        mean += spread_line(x, line.companion, scan.ratio * line.height, line.fwhm, scan.eta,
                            scan.axial_divergence);
      }
    }
    for (const SyntheticLine& artefact : artefacts) {
      mean += pseudo_voigt(x, artefact.two_theta, artefact.height, artefact.fwhm, scan.eta);
    }
    const double counts = noise.poisson(mean);
    pattern.two_theta.push_back(x);
    pattern.intensity.push_back(counts);
    pattern.esd.push_back(std::sqrt(std::max(counts, 1.0)));
  }
  pattern.step = scan.step;
  pattern.wavelengths.alpha1 = scan.alpha1;
  pattern.wavelengths.alpha2 = scan.alpha2;
  pattern.format = "synthetic";
  pattern.sample_name = cell.name;
  return out;
}

SyntheticScan lanthanum_hexaboride_counts(bool lines) {
  SyntheticScan scan;
  scan.cell = {"LaB6", 4.15689, 4.15689, 4.15689, 90, 90, 90};
  scan.from = 10;
  scan.to = 70;
  scan.step = 0.02;
  scan.strongest = 3000;
  scan.background = 60;
  scan.slope = -0.4;
  scan.hump = 30;
  scan.seed = 41;
  scan.lines = lines;
  return scan;
}

}  // namespace indexprep
