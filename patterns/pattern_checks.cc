#include "patterns/pattern_checks.h"

#include <cmath>
#include <cstdio>

#include "base/number_text.h"

namespace indexprep {

namespace {

std::string shown(double value) {
  return significant_digits(value, 6);
}

// 2θ as an angle of diffraction is one from 0 to 180°, as --range takes it; a step finer than
// this is below what any diffractometer sets and than the files written from a pattern show,
// so its points could not be told apart.
constexpr double kLowestTwoTheta = 0;
constexpr double kHighestTwoTheta = 180;
constexpr double kFinestStep = 1e-5;
constexpr const char* kFinestStepText = "0.00001 degrees";

std::string point_check(const Pattern& pattern) {
  const std::size_t count = pattern.two_theta.size();
  if (pattern.intensity.size() != count || (!pattern.esd.empty() && pattern.esd.size() != count)) {
    return "as many intensities as positions are wanted";
  }
  if (count == 0) {
    return "no points";
  }
  if (std::string problem = too_many_points(count); !problem.empty()) {
    return problem;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::string point = "point " + std::to_string(i + 1);
    if (!std::isfinite(pattern.two_theta[i])) {
      return "a 2theta not finite at " + point;
    }
    if (pattern.two_theta[i] < kLowestTwoTheta || pattern.two_theta[i] > kHighestTwoTheta) {
      return "a 2theta outside 0 to 180 degrees at " + point + " (" + shown(pattern.two_theta[i]) +
             ")";
    }
    if (i > 0 && pattern.two_theta[i] <= pattern.two_theta[i - 1]) {
      return (pattern.two_theta[i] == pattern.two_theta[i - 1] ? "2theta repeats at "
                                                               : "positions go backwards at ") +
             point + " (" + shown(pattern.two_theta[i - 1]) + " then " +
             shown(pattern.two_theta[i]) + ")";
    }
    if (i > 0 && pattern.two_theta[i] - pattern.two_theta[i - 1] < kFinestStep) {
      return "a step of " + shown(pattern.two_theta[i] - pattern.two_theta[i - 1]) + " at " +
             point + ", finer than " + kFinestStepText;
    }
    if (!std::isfinite(pattern.intensity[i])) {
      return "an intensity not finite at " + point;
    }
    if (pattern.counts && pattern.intensity[i] < 0) {
      return "a negative count at " + point + " (" + shown(pattern.intensity[i]) + ")";
    }
    if (!pattern.esd.empty() && (!std::isfinite(pattern.esd[i]) || pattern.esd[i] < 0)) {
      return "an uncertainty not finite or negative at " + point;
    }
  }
  return {};
}

}  // namespace

PatternRead refused(std::string_view format, std::string_view reason) {
  PatternRead read;
  read.problem = std::string(format) + ": " + std::string(reason);
  return read;
}

PatternRead finished(Pattern pattern) {
  if (std::string problem = point_check(pattern); !problem.empty()) {
    return refused(pattern.format, problem);
  }
  if (pattern.esd.empty()) {
    pattern.esd_from_file = false;
    pattern.esd.reserve(pattern.intensity.size());
    for (const double intensity : pattern.intensity) {
      pattern.esd.push_back(std::sqrt(std::fmax(intensity, 1.0)));
    }
  }
  return {.pattern = std::move(pattern), .problem = {}};
}

// A Kα2 is the longer line of the doublet and the weaker: a file that states otherwise has its
// fields mixed or damaged, and any fit of its doublet would be wrong.
std::string doublet_problem(const StatedWavelengths& stated) {
  // Seven digits: a wavelength is stated to six decimals, and one of single precision
  // (1.5406 as 1.54060006) is still shown as written.
  const auto wavelength = [](double value) { return significant_digits(value, 7); };
  if (stated.alpha1 > 0 && stated.alpha2 > 0 && stated.alpha2 < stated.alpha1) {
    return "a Ka2 of " + wavelength(stated.alpha2) + " below its Ka1 of " +
           wavelength(stated.alpha1);
  }
  if (stated.ratio > 1) {
    return "a Ka2/Ka1 ratio of " + shown(stated.ratio) + ", above 1";
  }
  return {};
}

std::string too_many_points(std::size_t count) {
  if (count <= Pattern::kMostPoints) {
    return {};
  }
  return std::to_string(count) + " points, more than a pattern holds (" +
         std::to_string(Pattern::kMostPoints) + ")";
}

std::string stepped_positions(Pattern& pattern, double start, double step, std::size_t count) {
  if (!std::isfinite(start) || !std::isfinite(step)) {
    return "a start or step not finite";
  }
  if (step == 0) {
    return "a step of 0";
  }
  if (step < 0) {
    return "positions going backwards (a step of " + shown(step) + ")";
  }
  if (step < kFinestStep) {
    return "a step of " + shown(step) + ", finer than " + kFinestStepText;
  }
  if (std::string problem = too_many_points(count); !problem.empty()) {
    return problem;
  }
  pattern.step = step;
  pattern.two_theta.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    pattern.two_theta[i] = start + static_cast<double>(i) * step;
  }
  return {};
}

std::string declared_points(std::size_t declared, std::size_t held) {
  if (declared == held) {
    return {};
  }
  return "declares " + std::to_string(declared) + " points, the data hold " + std::to_string(held);
}

double even_step(const std::vector<double>& two_theta) {
  if (two_theta.size() < 2) {
    return 0;
  }
  const double mean =
      (two_theta.back() - two_theta.front()) / static_cast<double>(two_theta.size() - 1);
  if (!(mean > 0)) {
    return 0;
  }
  for (std::size_t i = 1; i < two_theta.size(); ++i) {
    if (std::fabs(two_theta[i] - two_theta[i - 1] - mean) > 0.01 * mean) {
      return 0;
    }
  }
  return mean;
}

std::string degrees_range(double first, double last) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f-%.2f deg", first, last);
  return text;
}

std::string grouped_count(std::size_t count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    if (at > 0 && (digits.size() - at) % 3 == 0) {
      grouped += ',';
    }
    grouped += digits[at];
  }
  return grouped;
}

std::string more_of(std::size_t count, std::string_view noun) {
  if (count == 1) {
    return "a second " + std::string(noun);
  }
  return std::to_string(count) + " more " + std::string(noun) + "s";
}

}  // namespace indexprep
