// PANalytical XRDML, as its published schemas (XRDMeasurement 1.x and 2.x) lay it out: a root
// <xrdMeasurements> whose namespace address ends in the version, the <sample>, and per
// <xrdMeasurement> the <usedWavelength> and one or more <scan>s, each with its <dataPoints>:
// one <positions> per axis (start and end, a list, or a common position), the counting time,
// and the values, <intensities> in 1.x and <counts> in 2.x.
#include <algorithm>
#include <string>

#include "base/text_fields.h"
#include "patterns/pattern_checks.h"
#include "patterns/pattern_readers.h"
#include "patterns/xml_pattern_checks.h"
#include "patterns/xml_scan.h"

namespace indexprep {

namespace {

constexpr std::string_view kNamespace = "http://www.xrdml.com/XRDMeasurement/";

PatternRead refused(const std::string& format, const std::string& why) {
  return {.pattern = {}, .problem = format + ": " + why};
}

// A wavelength element's value in ångström, 0 where the element is absent; the reason where
// it holds no number or another unit.
std::string wavelength(const XmlDocument& document, std::size_t parent, std::string_view name,
                       double& value) {
  value = 0;
  const auto element = parent == XmlDocument::npos ? parent : document.child(parent, name);
  if (element == XmlDocument::npos) {
    return {};
  }
  const auto unit = document.attribute(element, "unit");
  const auto number = parse_number(document.elements[element].text);
  if (!number || !(*number >= 0)) {
    return "<" + std::string(name) + "> holds no wavelength";
  }
  if (!unit.empty() && unit != "Angstrom") {
    return "<" + std::string(name) + "> in " + std::string(unit) + ", not Angstrom";
  }
  value = *number;
  return {};
}

std::string trimmed(std::string_view text) {
  return std::string(strip_white_space(text));
}

// The 2θ of each point from the scan's 2Theta <positions>, for `points` values.
std::string positions(const XmlDocument& document, std::size_t element, std::size_t points,
                      std::vector<double>& two_theta) {
  const auto list = document.child(element, "listPositions");
  if (list != XmlDocument::npos) {
    const auto problem = parse_numbers(document.elements[list].text, ' ', points, two_theta);
    if (!problem.empty() || two_theta.size() != points) {
      return "its 2Theta list holds " +
             (problem.empty() ? std::to_string(two_theta.size()) + " positions" : problem) +
             " for " + std::to_string(points) + " values";
    }
    return {};
  }
  const auto start = document.child(element, "startPosition");
  const auto end = document.child(element, "endPosition");
  if (start == XmlDocument::npos || end == XmlDocument::npos) {
    return document.child(element, "commonPosition") != XmlDocument::npos
               ? "2Theta stands still in this scan (a common position): not a powder pattern"
               : "its 2Theta positions give neither a start and end nor a list";
  }
  const auto first = parse_number(document.elements[start].text);
  const auto last = parse_number(document.elements[end].text);
  if (!first || !last) {
    return "its 2Theta start or end is not a number";
  }
  if (points < 2) {
    return "a scan of " + std::to_string(points) + " values";
  }
  const auto step = (*last - *first) / static_cast<double>(points - 1);
  if (step == 0) {
    return "a step of 0 (2Theta starts and ends at " + shown(*first) + ")";
  }
  if (step < 0) {
    return "2Theta goes backwards, from " + shown(*first) + " to " + shown(*last);
  }
  two_theta.resize(points);
  for (std::size_t point = 0; point < points; ++point) {
    two_theta[point] = *first + step * static_cast<double>(point);
  }
  two_theta.back() = *last;
  return {};
}

}  // namespace

PatternRead read_xrdml(std::string_view bytes) {
  const auto document = scan_xml(bytes);
  if (!document.ok()) {
    return refused("XRDML", document.problem);
  }
  if (document.elements[0].name != "xrdMeasurements") {
    return refused("XRDML",
                   "not an XRDML document (its root is <" + document.elements[0].name + ">)");
  }
  const auto address = document.namespace_address(0);
  const auto version = address.substr(0, kNamespace.size()) == kNamespace
                           ? std::string(address.substr(kNamespace.size()))
                           : std::string();
  if (version.size() < 3 || (version.substr(0, 2) != "1." && version.substr(0, 2) != "2.")) {
    return refused("XRDML", "an unknown version (namespace \"" + std::string(address) + "\")");
  }
  const auto format = "XRDML " + version;
  const auto measurement = document.child(0, "xrdMeasurement");
  const auto scan =
      measurement == XmlDocument::npos ? measurement : document.child(measurement, "scan");
  if (scan == XmlDocument::npos) {
    return refused(format, "no scan in the file");
  }
  const auto data = document.child(scan, "dataPoints");
  if (data == XmlDocument::npos) {
    return refused(format, "a scan without its <dataPoints>");
  }
  auto two_theta_positions = XmlDocument::npos;
  for (const auto element : document.children(data, "positions")) {
    const auto axis = document.attribute(element, "axis");
    if (axis == "Energy" || document.attribute(element, "unit") == "keV") {
      return refused(format, "an energy-dispersive scan, which is not read");
    }
    if (axis == "2Theta" && two_theta_positions == XmlDocument::npos) {
      two_theta_positions = element;
    }
  }
  if (two_theta_positions == XmlDocument::npos) {
    return refused(format, "a scan without 2Theta positions");
  }
  // 1.x holds the intensities (the counts already multiplied by the beam attenuation
  // factors, as the 1.x schema defines them); 2.x the counts as the detector gave them.
  const auto intensities = document.child(data, "intensities");
  const auto counts = document.child(data, "counts");
  const auto values = intensities != XmlDocument::npos ? intensities : counts;
  if (values == XmlDocument::npos) {
    return refused(format, "a scan without <intensities> or <counts>");
  }
  PatternRead read;
  auto& pattern = read.pattern;
  pattern.format = format;
  auto problem =
      parse_numbers(document.elements[values].text, ' ', Pattern::kMostPoints, pattern.intensity);
  if (!problem.empty()) {
    return refused(format, "its <" + document.elements[values].name + ">: " + problem);
  }
  const auto unit = document.attribute(values, "unit");
  pattern.counts = unit.empty() || unit == "counts";
  problem = positions(document, two_theta_positions, pattern.intensity.size(), pattern.two_theta);
  if (problem.empty()) {
    problem = check_points(pattern);
  }
  // The 2.x counts are raw: the attenuation factors are applied here, so that the points of a
  // scan through the attenuator and those without lie on one scale.
  const auto factors =
      values == counts ? document.child(data, "beamAttenuationFactors") : XmlDocument::npos;
  if (problem.empty() && factors != XmlDocument::npos) {
    std::vector<double> factor_values;
    problem =
        parse_numbers(document.elements[factors].text, ' ', Pattern::kMostPoints, factor_values);
    if (problem.empty()) {
      problem = apply_attenuation(pattern, factor_values);
    }
  }
  if (!problem.empty()) {
    return refused(format, problem);
  }
  const auto list = document.child(two_theta_positions, "listPositions");
  pattern.step = list == XmlDocument::npos
                     ? (pattern.two_theta.back() - pattern.two_theta.front()) /
                           static_cast<double>(pattern.two_theta.size() - 1)
                     : even_step(pattern.two_theta);

  const auto used = document.child(measurement, "usedWavelength");
  for (const auto& [name, value] : {std::pair{"kAlpha1", &pattern.wavelengths.alpha1},
                                    std::pair{"kAlpha2", &pattern.wavelengths.alpha2}}) {
    problem = wavelength(document, used, name, *value);
    if (!problem.empty()) {
      return refused(format, problem);
    }
  }
  const auto ratio = used == XmlDocument::npos ? used : document.child(used, "ratioKAlpha2KAlpha1");
  if (ratio != XmlDocument::npos) {
    const auto value = parse_number(document.elements[ratio].text);
    if (!value || !(*value >= 0)) {
      return refused(format, "<ratioKAlpha2KAlpha1> holds no ratio");
    }
    pattern.wavelengths.ratio = *value;
    pattern.wavelengths.ratio_stated = true;
  }
  if (problem = doublet_problem(pattern.wavelengths); !problem.empty()) {
    return refused(format, problem);
  }

  const auto common_time = document.child(data, "commonCountingTime");
  const auto times =
      common_time != XmlDocument::npos ? common_time : document.child(data, "countingTimes");
  if (times != XmlDocument::npos) {
    std::vector<double> seconds;
    if (parse_numbers(document.elements[times].text, ' ', Pattern::kMostPoints, seconds).empty() &&
        !seconds.empty() && std::all_of(seconds.begin(), seconds.end(), [&](double value) {
          return value == seconds[0];
        })) {
      pattern.counting_time = seconds[0];
    }
  }

  const auto sample = document.child(0, "sample");
  if (sample != XmlDocument::npos) {
    for (const auto* field : {"name", "id"}) {
      const auto element = document.child(sample, field);
      if (element != XmlDocument::npos && pattern.sample_name.empty()) {
        pattern.sample_name = trimmed(document.elements[element].text);
      }
    }
  }
  const auto scans = document.count(0, "scan");
  if (scans > 1) {
    pattern.not_taken.push_back(std::to_string(scans - 1) +
                                (scans == 2 ? " more scan" : " more scans"));
  }
  return read;
}

}  // namespace indexprep
