// A dense measured pattern for timing the peak search: a monoclinic cell's lines on a sloping
// background with a hump and Poisson noise, as the unit tests make them, written as Rigaku RAS
// text that states its radiation.
//   search_scan POINTS ALPHA2 DIVERGENCE PATTERN.ras
// POINTS steps over 10-80 deg; ALPHA2 1 for Cu Ka1+Ka2, 0 for Ka1 alone; DIVERGENCE the
// lines' axial divergence (S/L), 0 for symmetric lines.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/support/synthetic_patterns.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: search_scan POINTS ALPHA2 DIVERGENCE PATTERN.ras\n";
    return 2;
  }
  const long points = std::strtol(argv[1], nullptr, 10);
  if (points < 100) {
    std::cerr << "search_scan: 100 points at least\n";
    return 2;
  }
  indexprep::SyntheticScan scan;
  scan.cell = {"monoclinic", 8.13, 6.27, 9.71, 90, 101.4, 90};
  scan.from = 10;
  scan.to = 80;
  // A step the header states exactly: POINTS steps, one point more.
  scan.step = std::round((scan.to - scan.from) / static_cast<double>(points) * 1e6) / 1e6;
  scan.alpha1 = 1.540593;
  scan.alpha2 = std::string(argv[2]) == "1" ? 1.544414 : 0;
  scan.axial_divergence = std::strtod(argv[3], nullptr);
  scan.hump_centre = 25;
  scan.seed = 43;
  const indexprep::SyntheticPattern made = indexprep::synthetic_pattern(scan);
  std::ofstream out(argv[4], std::ios::binary);
  out << "*RAS_DATA_START\r\n*RAS_HEADER_START\r\n";
  out << "*HW_XG_WAVE_LENGTH_ALPHA1 \"1.540593\"\r\n";
  if (scan.alpha2 > 0) {  // without, the run is told --kalpha1-only
    out << "*HW_XG_WAVE_LENGTH_ALPHA2 \"1.544414\"\r\n";
  }
  char line[96];
  std::snprintf(line, sizeof line, "*MEAS_SCAN_START \"%.6f\"\r\n*MEAS_SCAN_STEP \"%.6f\"\r\n",
                scan.from, scan.step);
  out << line;
  std::snprintf(line, sizeof line, "*MEAS_SCAN_STOP \"%.6f\"\r\n", scan.to);
  out << line << "*RAS_HEADER_END\r\n*RAS_INT_START\r\n";
  const indexprep::Pattern& pattern = made.pattern;
  for (std::size_t i = 0; i < pattern.two_theta.size(); ++i) {
    std::snprintf(line, sizeof line, "%.6f %.0f 1.0000\r\n", pattern.two_theta[i],
                  pattern.intensity[i]);
    out << line;
  }
  out << "*RAS_INT_END\r\n*RAS_DATA_END\r\n";
  std::cout << made.lines.size() << " lines, " << pattern.two_theta.size() << " points\n";
  return out ? 0 : 1;
}
