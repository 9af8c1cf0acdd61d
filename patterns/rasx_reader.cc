// Rigaku RASX, as the published descriptions of SmartLab Studio's files lay it out: a zip
// archive with one folder per scan, Data<k>/Profile<k>.txt holding the rows (2θ, intensity,
// the attenuator's factor; split by tabs, a UTF-8 byte order mark before the first) and
// Data<k>/MesurementConditions<k>.xml (Rigaku's spelling) holding the conditions as elements:
// the X-ray generator's WavelengthKalpha1, WavelengthKalpha2 and WavelengthKbeta (Å, Kβ not
// taken), the sample's SampleName, and the <ScanInformation> with AxisName, Unit, Start, Stop,
// Step, Speed and SpeedUnit. The file states no Kα2/Kα1 ratio. Where the profile has a third
// column the intensity is the count times its factor, as Rigaku's own exports show it.
#include <cmath>
#include <string>
#include <vector>

#include "patterns/pattern_readers.h"
#include "patterns/xml_pattern_checks.h"
#include "patterns/zip_xml_members.h"

namespace indexprep {

namespace {

constexpr std::string_view kProfile = "Data0/Profile0.txt";
constexpr std::string_view kConditions = "Data0/MesurementConditions0.xml";

PatternRead refused(const std::string& why) {
  return {.pattern = {}, .problem = "RASX: " + why};
}

// The profile's rows into the pattern; the attenuator's factors where there is a third column.
std::string profile_rows(std::string_view text, Pattern& pattern, std::vector<double>& factors) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
  }
  std::vector<double> fields;
  std::size_t line = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const auto row = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line;
    if (row.find_first_not_of(" \t\r") == std::string_view::npos) {
      continue;
    }
    const auto problem = parse_numbers(row, '\t', 8, fields);
    if (!problem.empty() || fields.size() < 2) {
      return "line " + std::to_string(line) + " of the profile is not a row of numbers";
    }
    if (pattern.two_theta.size() >= Pattern::kMostPoints) {
      return "more than " + std::to_string(Pattern::kMostPoints) + " points";
    }
    pattern.two_theta.push_back(fields[0]);
    pattern.intensity.push_back(fields[1]);
    if (fields.size() >= 3) {
      factors.push_back(fields[2]);
    }
  }
  if (!factors.empty() && factors.size() != pattern.intensity.size()) {
    return "some rows of the profile have an attenuation factor and some have none";
  }
  return {};
}

std::string text_of(const XmlDocument& document, std::size_t parent, std::string_view name) {
  const auto element = parent == XmlDocument::npos ? parent : document.descendant(parent, name);
  return element == XmlDocument::npos ? std::string() : trimmed_text(document, element);
}

}  // namespace

PatternRead read_rasx(std::string_view bytes) {
  const auto directory = read_zip_directory(bytes);
  if (!directory.ok()) {
    return refused(directory.problem);
  }
  const auto conditions = zip_member(bytes, directory, kConditions);
  if (!conditions.ok()) {
    return refused(conditions.problem);
  }
  const auto document = scan_xml(conditions.bytes);
  if (!document.ok()) {
    return refused(std::string(kConditions) + ": " + document.problem);
  }
  const auto scan = document.descendant(0, "ScanInformation");
  if (scan == XmlDocument::npos) {
    return refused(std::string(kConditions) + " holds no ScanInformation");
  }
  const auto axis = text_of(document, scan, "AxisName");
  const auto unit = text_of(document, scan, "Unit");
  if (unit == "keV" || axis == "Energy") {
    return refused("an energy-dispersive scan, which is not read");
  }
  if (axis.find("TwoTheta") != 0 && axis != "2-Theta" && axis != "2Theta") {
    return refused("a scan of " + (axis.empty() ? std::string("no named axis") : axis) +
                   ", not of 2-theta");
  }
  const auto start = parse_number(text_of(document, scan, "Start"));
  const auto stop = parse_number(text_of(document, scan, "Stop"));
  const auto step = parse_number(text_of(document, scan, "Step"));
  if (!start || !stop || !step) {
    return refused("the scan lacks its Start, Stop or Step");
  }
  if (*step == 0) {
    return refused("a step of 0");
  }
  if (*step < 0 || *stop < *start) {
    return refused("2-theta goes backwards, from " + shown(*start) + " to " + shown(*stop));
  }
  const auto profile = zip_member(bytes, directory, kProfile);
  if (!profile.ok()) {
    return refused(profile.problem);
  }
  PatternRead read;
  auto& pattern = read.pattern;
  pattern.format = "Rigaku RASX";
  std::vector<double> factors;
  auto problem = profile_rows(profile.bytes, pattern, factors);
  const auto span = std::round((*stop - *start) / *step) + 1;
  if (problem.empty() && std::abs(span - static_cast<double>(pattern.two_theta.size())) > 0.5) {
    problem = "its range " + shown(*start) + "-" + shown(*stop) + " in steps of " + shown(*step) +
              " holds " + shown(span) + " points, its profile " +
              std::to_string(pattern.two_theta.size());
  }
  if (problem.empty()) {
    problem = check_points(pattern);
  }
  if (problem.empty() && !factors.empty()) {
    problem = apply_attenuation(pattern, factors);
  }
  if (!problem.empty()) {
    return refused(problem);
  }
  pattern.step = *step;
  const auto speed = parse_number(text_of(document, scan, "Speed"));
  if (speed && *speed > 0 && text_of(document, scan, "SpeedUnit") == "deg/min") {
    pattern.counting_time = *step * 60 / *speed;
  }
  for (const auto& [name, value] : {std::pair{"WavelengthKalpha1", &pattern.wavelengths.alpha1},
                                    std::pair{"WavelengthKalpha2", &pattern.wavelengths.alpha2}}) {
    const auto text = text_of(document, 0, name);
    const auto number = parse_number(text);
    if (!text.empty() && (!number || !(*number >= 0))) {
      return refused(std::string("<") + name + "> holds no number");
    }
    *value = number.value_or(0);
  }
  pattern.sample_name = text_of(document, 0, "SampleName");
  std::size_t more = 0;
  for (const auto& member : directory.members) {
    more += member.name.starts_with("Data") && member.name.find("/Profile") != std::string::npos &&
                    member.name != kProfile
                ? 1
                : 0;
  }
  if (more > 0) {
    pattern.not_taken.push_back(std::to_string(more) + (more > 1 ? " more scans" : " more scan"));
  }
  return read;
}

}  // namespace indexprep
