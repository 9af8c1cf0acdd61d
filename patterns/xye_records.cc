#include "patterns/xye_records.h"

#include <cmath>

#include "base/printable_text.h"
#include "base/text_numbers.h"
#include "patterns/anode_lines.h"
#include "records/output_fields.h"

namespace indexprep {

std::string wavelength_text(double wavelength) {
  return shortest_decimal(std::round(wavelength * 1e6) / 1e6);
}

std::string radiation_said(const StatedWavelengths& wavelengths) {
  if (!wavelengths.any()) {
    return "no wavelength stated";
  }
  std::string said;
  if (wavelengths.alpha2 > 0) {
    // A few in 1e4 is one line, however a file rounds it.
    if (const AnodeLines* anode = anode_of(wavelengths, 4e-4)) {
      said = std::string(anode->name) + " ";
    }
    said += "Ka1/Ka2 " + wavelength_text(wavelengths.alpha1) + "/" +
            wavelength_text(wavelengths.alpha2);
  } else {
    said = wavelength_text(wavelengths.alpha1) + " A";
  }
  if (!wavelengths.probe.empty()) {
    said += " " + one_printable_line(wavelengths.probe);
  }
  return said;
}

std::string exact_decimal(double value, int least_decimals) {
  std::string text = fixed_decimal(value, least_decimals);
  if (whole_text_number<double>(text) == value) {
    return text;
  }
  return shortest_decimal(value);
}

std::vector<std::string> xye_radiation_lines(const StatedWavelengths& wavelengths) {
  std::vector<std::string> lines;
  if (!wavelengths.any()) {
    return lines;
  }
  if (wavelengths.alpha2 > 0) {
    lines.push_back("##KALPHA1=" + shortest_decimal(wavelengths.alpha1));
    lines.push_back("##KALPHA2=" + shortest_decimal(wavelengths.alpha2));
    // A stated 0 is a beam without Kα2, which a ratio left out would not say.
    if (wavelengths.ratio > 0 || wavelengths.ratio_stated) {
      lines.push_back("##RATIO=" + shortest_decimal(wavelengths.ratio));
    }
  } else {
    lines.push_back("##WAVELENGTH=" + shortest_decimal(wavelengths.alpha1));
  }
  if (!wavelengths.probe.empty()) {
    lines.push_back("##PROBE=" + one_printable_line(wavelengths.probe));
  }
  return lines;
}

std::vector<std::string> xye_header(const Pattern& pattern, std::string_view source_name) {
  std::vector<std::string> lines;
  lines.push_back("# measured pattern read from " + one_printable_line(source_name) + " (" +
                  one_printable_line(pattern.format) + ")");
  std::string radiation = "# radiation: " + radiation_said(pattern.wavelengths);
  if (pattern.wavelengths.alpha2 > 0 && pattern.wavelengths.ratio > 0) {
    radiation += ", ratio Ka2/Ka1 " + shortest_decimal(pattern.wavelengths.ratio);
  }
  lines.push_back(radiation);
  // The same radiation as the plain columns reader takes it back, to the last digit.
  for (std::string& line : xye_radiation_lines(pattern.wavelengths)) {
    lines.push_back(std::move(line));
  }
  std::string scan = "# scan: " + std::to_string(pattern.two_theta.size()) + " points";
  if (!pattern.two_theta.empty()) {
    scan += " " + fixed_decimal(pattern.two_theta.front(), 4) + "-" +
            fixed_decimal(pattern.two_theta.back(), 4) + " deg";
  }
  if (pattern.step > 0) {
    // A step computed from the scan's ends carries the sum's rounding (0.026000000000000002).
    scan += ", step " + shortest_decimal(std::round(pattern.step * 1e7) / 1e7);
  }
  if (pattern.counting_time > 0) {
    scan += ", " + shortest_decimal(std::round(pattern.counting_time * 1e4) / 1e4) + " s per step";
  }
  lines.push_back(scan);
  // Checked by the reader: a file cut short in writing or copying is refused, never read as
  // a shorter scan.
  lines.push_back("##NPOINTS=" + std::to_string(pattern.two_theta.size()));
  if (!pattern.sample_name.empty()) {
    lines.push_back("# sample: " + one_printable_line(pattern.sample_name));
  }
  for (const std::string& left : pattern.not_taken) {
    lines.push_back("# not taken: " + one_printable_line(left));
  }
  lines.push_back(pattern.esd_from_file ? "# 2theta intensity esd (esd from the file)"
                  : pattern.counts      ? "# 2theta intensity esd (esd from the counts)"
                                        : "# 2theta intensity esd");
  return lines;
}

std::string xye_point(double two_theta, double intensity, double esd) {
  return exact_decimal(two_theta, 5) + " " + shortest_decimal(intensity) + " " +
         exact_decimal(esd, 4);
}

}  // namespace indexprep
