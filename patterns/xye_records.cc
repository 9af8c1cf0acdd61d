#include "patterns/xye_records.h"

#include <cmath>

#include "records/output_fields.h"

namespace indexprep {

namespace {

struct AnodeLines {
  std::string_view name;
  double alpha1;
  double alpha2;
};
// Kα1 and Kα2 of the common anodes, to tell a pair a file states as that anode's.
constexpr AnodeLines kAnodes[] = {
    {"Cu", 1.540598, 1.544426}, {"Co", 1.788965, 1.792850}, {"Fe", 1.936042, 1.939980},
    {"Cr", 2.289760, 2.293663}, {"Mo", 0.709319, 0.713609}, {"Ag", 0.559421, 0.563813},
};

// A text from the file on one header line: a line end or a terminal's escape in a sample's
// name must not end the line or reach a terminal.
std::string one_line(std::string_view text) {
  std::string line(text);
  for (char& character : line) {
    const auto code = static_cast<unsigned char>(character);
    if (code < 0x20 || code == 0x7F) {
      character = '?';
    }
  }
  return line;
}

}  // namespace

std::string wavelength_text(double wavelength) {
  return shortest_decimal(std::round(wavelength * 1e6) / 1e6);
}

std::string radiation_said(const StatedWavelengths& wavelengths) {
  if (!wavelengths.any()) {
    return "no wavelength stated";
  }
  std::string said;
  if (wavelengths.alpha2 > 0) {
    for (const AnodeLines& anode : kAnodes) {
      // Files round the lines differently (1.5406, 1.54056, 1.540598): a few in 1e4 is one line.
      if (std::abs(wavelengths.alpha1 - anode.alpha1) < 4e-4 &&
          std::abs(wavelengths.alpha2 - anode.alpha2) < 4e-4) {
        said = std::string(anode.name) + " ";
      }
    }
    said += "Ka1/Ka2 " + wavelength_text(wavelengths.alpha1) + "/" +
            wavelength_text(wavelengths.alpha2);
  } else {
    said = wavelength_text(wavelengths.alpha1) + " A";
  }
  if (!wavelengths.probe.empty()) {
    said += " " + one_line(wavelengths.probe);
  }
  return said;
}

std::vector<std::string> xye_header(const Pattern& pattern, std::string_view source_name) {
  std::vector<std::string> lines;
  lines.push_back("# measured pattern read from " + one_line(source_name) + " (" +
                  one_line(pattern.format) + ")");
  std::string radiation = "# radiation: " + radiation_said(pattern.wavelengths);
  if (pattern.wavelengths.alpha2 > 0 && pattern.wavelengths.ratio > 0) {
    radiation += ", ratio Ka2/Ka1 " + shortest_decimal(pattern.wavelengths.ratio);
  }
  lines.push_back(radiation);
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
  if (!pattern.sample_name.empty()) {
    lines.push_back("# sample: " + one_line(pattern.sample_name));
  }
  for (const std::string& left : pattern.not_taken) {
    lines.push_back("# not taken: " + one_line(left));
  }
  lines.push_back(pattern.esd_from_file ? "# 2theta intensity esd (esd from the file)"
                  : pattern.counts      ? "# 2theta intensity esd (esd from the counts)"
                                        : "# 2theta intensity esd");
  return lines;
}

std::string xye_point(double two_theta, double intensity, double esd) {
  return fixed_decimal(two_theta, 5) + " " + shortest_decimal(intensity) + " " +
         fixed_decimal(esd, 4);
}

}  // namespace indexprep
