// Bruker BRML, as the published descriptions of DIFFRAC.SUITE's files lay it out: a zip
// archive whose Experiment0/RawData<k>.xml hold one measurement each, and
// Experiment0/DataContainer.xml the sample (MeasurementInfo's SampleName). A <RawData> holds
// <DataRoutes>, each <DataRoute> (RouteFlag "Measured" for acquired data) with its
// <ScanInformation> (MeasurementPoints, TimePerStep, ScanAxes/ScanAxisInfo with AxisId,
// Start, Stop, Increment), its <DataViews> naming the columns of the rows (a RawDataView's
// Start column; the varying view's FieldDefinitions name the axes in column order, the
// recorded view holds the counts, a LogicName "AbsorptionFactor" the absorber's factor) and
// one <Datum> per point, its numbers split by commas. Rows with no DataViews to name their
// columns are read as "time, absorption factor, 2θ, θ, counts", the layout those files show.
// <FixedInformation>'s instrument holds WaveLengthAlpha1, WaveLengthAlpha2 and WaveLengthRatio
// (Å), each as its Value attribute.
#include <cmath>
#include <string>
#include <vector>

#include "patterns/pattern_checks.h"
#include "patterns/pattern_readers.h"
#include "patterns/xml_pattern_checks.h"
#include "patterns/zip_xml_members.h"

namespace indexprep {

namespace {

constexpr std::string_view kRawData = "Experiment0/RawData0.xml";

PatternRead refused(const std::string& why) {
  return {.pattern = {}, .problem = "BRML: " + why};
}

struct Columns {
  std::size_t two_theta = std::string::npos;  ///< npos: from the scan's start and increment
  std::size_t counts = std::string::npos;     ///< npos: the last field of a row
  std::size_t factor = std::string::npos;     ///< npos: no absorber
};

std::size_t column(std::string_view text) {
  const auto value = parse_number(text);
  return value && *value >= 0 && *value < 64 ? static_cast<std::size_t>(*value) : std::string::npos;
}

Columns columns_of(const XmlDocument& document, std::size_t route) {
  Columns columns;
  const auto views = document.child(route, "DataViews");
  if (views == XmlDocument::npos) {
    columns.two_theta = 2;
    columns.factor = 1;
    return columns;
  }
  for (const auto view : document.children(views, "RawDataView")) {
    const auto start = column(document.attribute(view, "Start"));
    const auto kind = document.attribute(view, "type");
    if (kind == "RecordedRawDataView") {
      columns.counts = start;
    } else if (document.attribute(view, "LogicName") == "AbsorptionFactor") {
      columns.factor = start;
    } else if (kind == "VaryingRawDataView" && start != std::string::npos) {
      std::size_t field = 0;
      for (auto at = view + 1; at < document.elements[view].end; ++at) {
        if (document.elements[at].name != "FieldDefinitions") {
          continue;
        }
        if (document.attribute(at, "FieldName") == "TwoTheta") {
          columns.two_theta = start + field;
        }
        ++field;
      }
    }
  }
  return columns;
}

bool measured(const XmlDocument& document, std::size_t route) {
  auto flag = std::string(document.attribute(route, "RouteFlag"));
  const auto element = document.child(route, "RouteFlag");
  if (element != XmlDocument::npos) {
    flag = trimmed_text(document, element);
  }
  return flag.empty() || flag == "Measured";
}

std::string sample_name(std::string_view bytes, const ZipDirectory& directory) {
  const auto container = zip_member(bytes, directory, "Experiment0/DataContainer.xml");
  if (!container.ok()) {
    return {};
  }
  const auto document = scan_xml(container.bytes);
  const auto info = document.ok() ? document.descendant(0, "MeasurementInfo") : XmlDocument::npos;
  return info == XmlDocument::npos ? std::string()
                                   : std::string(document.attribute(info, "SampleName"));
}

}  // namespace

PatternRead read_brml(std::string_view bytes) {
  const auto directory = read_zip_directory(bytes);
  if (!directory.ok()) {
    return refused(directory.problem);
  }
  const auto raw = zip_member(bytes, directory, kRawData);
  if (!raw.ok()) {
    return refused(raw.problem);
  }
  const auto document = scan_xml(raw.bytes);
  if (!document.ok()) {
    return refused(std::string(kRawData) + ": " + document.problem);
  }
  if (document.elements[0].name != "RawData") {
    return refused(std::string(kRawData) + " is not raw data (its root is <" +
                   document.elements[0].name + ">)");
  }
  const auto routes = document.child(0, "DataRoutes");
  std::vector<std::size_t> measured_routes;
  if (routes != XmlDocument::npos) {
    for (const auto route : document.children(routes, "DataRoute")) {
      if (measured(document, route)) {
        measured_routes.push_back(route);
      }
    }
  }
  if (measured_routes.empty()) {
    return refused("no measured data route in " + std::string(kRawData));
  }
  const auto route = measured_routes.front();
  const auto scan = document.child(route, "ScanInformation");
  const auto axes = scan == XmlDocument::npos ? scan : document.child(scan, "ScanAxes");
  auto axis = XmlDocument::npos;
  for (const auto info : axes == XmlDocument::npos ? std::vector<std::size_t>()
                                                   : document.children(axes, "ScanAxisInfo")) {
    const auto id = document.attribute(info, "AxisId");
    if (id == "Energy" || document.attribute(info, "Unit") == "keV") {
      return refused("an energy-dispersive scan, which is not read");
    }
    if ((id == "TwoTheta" || id == "2Theta") && axis == XmlDocument::npos) {
      axis = info;
    }
  }
  if (axis == XmlDocument::npos) {
    return refused("a scan without a TwoTheta axis");
  }
  const auto start = child_number(document, axis, "Start");
  const auto stop = child_number(document, axis, "Stop");
  const auto increment = child_number(document, axis, "Increment");
  if (!start || !stop || !increment) {
    return refused("the TwoTheta axis lacks its Start, Stop or Increment");
  }
  if (*increment == 0) {
    return refused("a step of 0 (Increment)");
  }
  if (*increment < 0 || *stop < *start) {
    return refused("2-theta goes backwards, from " + shown(*start) + " to " + shown(*stop));
  }
  const auto rows = document.count(route, "Datum");
  if (rows > Pattern::kMostPoints) {
    return refused(std::to_string(rows) + " points, more than any pattern holds");
  }
  const auto stated = child_number(document, scan, "MeasurementPoints");
  if (stated && *stated != static_cast<double>(rows)) {
    return refused("the scan says " + shown(*stated) + " points, its Datum rows hold " +
                   std::to_string(rows));
  }
  const auto span = std::round((*stop - *start) / *increment) + 1;
  if (std::abs(span - static_cast<double>(rows)) > 0.5) {
    return refused("its range " + shown(*start) + "-" + shown(*stop) + " in steps of " +
                   shown(*increment) + " holds " + shown(span) + " points, its Datum rows " +
                   std::to_string(rows));
  }

  PatternRead read;
  auto& pattern = read.pattern;
  pattern.format = "Bruker BRML";
  pattern.step = *increment;
  const auto columns = columns_of(document, route);
  std::vector<double> factors;
  std::vector<double> fields;
  for (auto at = route + 1; at < document.elements[route].end; ++at) {
    if (document.elements[at].name != "Datum") {
      continue;
    }
    const auto row = pattern.intensity.size();
    const auto problem = parse_numbers(document.elements[at].text, ',', 64, fields);
    const auto counts = columns.counts == std::string::npos ? fields.size() - 1 : columns.counts;
    if (!problem.empty() || fields.empty() || counts >= fields.size() ||
        (columns.two_theta != std::string::npos && columns.two_theta >= fields.size()) ||
        (columns.factor != std::string::npos && columns.factor >= fields.size())) {
      return refused("Datum row " + std::to_string(row + 1) + " does not hold its columns" +
                     (problem.empty() ? std::string() : ": " + problem));
    }
    pattern.intensity.push_back(fields[counts]);
    pattern.two_theta.push_back(columns.two_theta == std::string::npos
                                    ? *start + *increment * static_cast<double>(row)
                                    : fields[columns.two_theta]);
    if (columns.factor != std::string::npos) {
      factors.push_back(fields[columns.factor]);
    }
  }
  auto problem = check_points(pattern);
  if (problem.empty() && !factors.empty()) {
    problem = apply_attenuation(pattern, factors);
  }
  if (!problem.empty()) {
    return refused(problem);
  }
  if (const auto time = child_number(document, scan, "TimePerStep"); time && *time > 0) {
    pattern.counting_time = *time;
  }
  const auto fixed = document.child(0, "FixedInformation");
  auto& wavelengths = pattern.wavelengths;
  for (const auto& [name, value] : {std::pair{"WaveLengthAlpha1", &wavelengths.alpha1},
                                    std::pair{"WaveLengthAlpha2", &wavelengths.alpha2},
                                    std::pair{"WaveLengthRatio", &wavelengths.ratio}}) {
    const auto element = fixed == XmlDocument::npos ? fixed : document.descendant(fixed, name);
    const auto number = element == XmlDocument::npos
                            ? std::optional<double>()
                            : parse_number(document.attribute(element, "Value"));
    if (element != XmlDocument::npos && (!number || !(*number >= 0))) {
      return refused(std::string("<") + name + "> holds no number");
    }
    *value = number.value_or(0);
    wavelengths.ratio_stated = wavelengths.ratio_stated || (value == &wavelengths.ratio && number);
  }
  if (const std::string problem = doublet_problem(wavelengths); !problem.empty()) {
    return refused(problem);
  }
  pattern.sample_name = sample_name(bytes, directory);
  std::size_t more_files = 0;
  for (const auto& member : directory.members) {
    more_files += member.name.starts_with("Experiment0/RawData") && member.name.ends_with(".xml") &&
                          member.name != kRawData
                      ? 1
                      : 0;
  }
  if (measured_routes.size() > 1) {
    pattern.not_taken.push_back(std::to_string(measured_routes.size() - 1) + " more data route" +
                                (measured_routes.size() > 2 ? "s" : ""));
  }
  if (more_files > 0) {
    pattern.not_taken.push_back(std::to_string(more_files) + " more scan" +
                                (more_files > 1 ? "s" : "") + " (RawData1.xml on)");
  }
  return read;
}

}  // namespace indexprep
