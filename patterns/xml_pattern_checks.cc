#include "patterns/xml_pattern_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/number_text.h"
#include "base/text_fields.h"
#include "base/text_numbers.h"

namespace indexprep {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::optional<double> parse_number(std::string_view text) {
  text = strip_white_space(text);
  // from_chars takes no leading '+', which some writers put before an exponent-free number.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
    text.remove_prefix(1);
  }
  return whole_text_number<double>(text);
}

std::string parse_numbers(std::string_view text, char separator, std::size_t most,
                          std::vector<double>& numbers) {
  numbers.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && is_blank(text[at])) {
      ++at;
    }
    if (at >= text.size()) {
      break;
    }
    auto stop = at;
    while (stop < text.size() && !is_blank(text[stop]) && text[stop] != separator) {
      ++stop;
    }
    const auto field = text.substr(at, stop - at);
    const auto value = parse_number(field);
    if (!value) {
      return "\"" + std::string(field.substr(0, 20)) + "\" is not a number";
    }
    if (numbers.size() >= most) {
      return "more than " + std::to_string(most) + " values";
    }
    numbers.push_back(*value);
    at = stop;
    while (at < text.size() && is_blank(text[at])) {
      ++at;
    }
    if (separator != ' ' && at < text.size() && text[at] == separator) {
      ++at;
    }
  }
  return {};
}

std::string shown(double value) {
  return significant_digits(value, 10);
}

std::string check_points(Pattern& pattern) {
  const auto points = pattern.two_theta.size();
  if (points != pattern.intensity.size()) {
    return std::to_string(points) + " positions for " + std::to_string(pattern.intensity.size()) +
           " intensities";
  }
  if (points > Pattern::kMostPoints) {
    return std::to_string(points) + " points, more than any pattern holds (" +
           std::to_string(Pattern::kMostPoints) + ")";
  }
  if (points < 2) {
    return points == 0 ? std::string("no point at all") : std::string("a single point");
  }
  for (std::size_t point = 0; point < points; ++point) {
    const auto two_theta = pattern.two_theta[point];
    const auto intensity = pattern.intensity[point];
    const auto where = "at point " + std::to_string(point + 1);
    if (!std::isfinite(two_theta)) {
      return "a 2-theta that is not a finite number " + where;
    }
    if (point > 0 && !(two_theta > pattern.two_theta[point - 1])) {
      return "2-theta goes backwards (or stands still) " + where + ", " +
             shown(pattern.two_theta[point - 1]) + " then " + shown(two_theta);
    }
    if (!std::isfinite(intensity)) {
      return "an intensity that is not a finite number " + where;
    }
    if (pattern.counts && intensity < 0) {
      return "a negative count " + where + " (" + shown(intensity) + ")";
    }
  }
  if (pattern.esd.empty()) {
    pattern.esd_from_file = false;
    pattern.esd.reserve(points);
    for (const auto intensity : pattern.intensity) {
      pattern.esd.push_back(std::sqrt(std::max(intensity, 1.0)));
    }
  }
  if (pattern.esd.size() != points) {
    return std::to_string(pattern.esd.size()) + " uncertainties for " + std::to_string(points) +
           " points";
  }
  return {};
}

std::string apply_attenuation(Pattern& pattern, const std::vector<double>& factors) {
  if (factors.size() != pattern.intensity.size() || factors.size() != pattern.esd.size()) {
    return std::to_string(factors.size()) + " attenuation factors for " +
           std::to_string(pattern.intensity.size()) + " points";
  }
  bool all_one = true;
  for (std::size_t point = 0; point < factors.size(); ++point) {
    const auto factor = factors[point];
    if (!std::isfinite(factor) || !(factor > 0)) {
      return "an attenuation factor that is not a positive number at point " +
             std::to_string(point + 1);
    }
    all_one = all_one && factor == 1;
    pattern.intensity[point] *= factor;
    pattern.esd[point] *= factor;
  }
  pattern.counts = pattern.counts && all_one;
  return {};
}

}  // namespace indexprep
