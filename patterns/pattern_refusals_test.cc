// Files that are no whole pattern, each refused by name with its reason, none read in part.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "patterns/pattern_format.h"
#include "tests/support/binary_file.h"

namespace indexprep {
namespace {

// A RAW1.01 file of one range that declares `declared` points from `start` by `step` and holds
// `counts`.
std::string raw101(std::uint32_t declared, double step, const std::vector<float>& counts,
                   double start = 10.0) {
  testing::Binary file;
  file.text(0, "RAW1.01");
  file.u32(12, 1);
  file.grow(712);
  file.u32(712, 304);
  file.u32(716, declared);
  file.f64(728, start);
  file.f64(888, step);
  file.grow(1016);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    file.f32(1016 + 4 * i, counts[i]);
  }
  return file.bytes();
}

std::string many_rows(std::size_t rows) {
  std::string text;
  for (std::size_t i = 0; i < rows; ++i) {
    text += std::to_string(10 + static_cast<double>(i) * 0.0001) + " 1\n";
  }
  return text;
}

const std::string kCifHead =
    "data_a\n_pd_meas_2theta_range_min 10\n_pd_meas_2theta_range_max 10.3\n"
    "_pd_meas_2theta_range_inc 0.1\n";
const std::string kRasHead =
    "*RAS_DATA_START\n*RAS_HEADER_START\n*MEAS_SCAN_START \"10.00\"\n"
    "*MEAS_SCAN_STOP \"10.04\"\n*MEAS_SCAN_STEP \"0.02\"\n";

TEST(PatternRefusals, BadInputsAreRefusedByName) {
  const struct {
    const char* name;
    std::string bytes;
    const char* problem;
  } cases[] = {
      {"RAW cut in its header", std::string("RAW1.01\0", 8) + std::string(100, '\0'),
       "Bruker RAW1.01: truncated in the file header"},
      {"RAW of an unknown version", std::string("RAW9.99\0", 8) + std::string(800, '\0'),
       "Bruker RAW: unknown version 'RAW9.99'"},
      {"RAW declaring points it does not hold", raw101(10, 0.02, {1, 2, 3, 4, 5}),
       "Bruker RAW1.01: truncated: range 1 wants 10 points the file does not hold"},
      {"RAW declaring more points than a pattern holds", raw101(300000, 0.02, {1}),
       "Bruker RAW1.01: range 1: 300000 points, more than a pattern holds (200000)"},
      {"RAW of step 0", raw101(3, 0, {1, 2, 3}), "Bruker RAW1.01: a step of 0"},
      {"RAW going backwards", raw101(3, -0.02, {1, 2, 3}),
       "Bruker RAW1.01: positions going backwards (a step of -0.02)"},
      {"RAW past 180 degrees", raw101(3, 0.02, {1, 2, 3}, 179.98),
       "Bruker RAW1.01: a 2theta outside 0 to 180 degrees at point 3 (180.02)"},
      {"RAW below 0 degrees", raw101(3, 0.02, {1, 2, 3}, -30),
       "Bruker RAW1.01: a 2theta outside 0 to 180 degrees at point 1 (-30)"},
      {"RAW far past any angle", raw101(3, 0.02, {1, 2, 3}, 1e10),
       "Bruker RAW1.01: a 2theta outside 0 to 180 degrees at point 1 (1e+10)"},
      {"RAW of a step no file tells apart", raw101(3, 1e-12, {1, 2, 3}),
       "Bruker RAW1.01: a step of 1e-12, finer than 0.00001 degrees"},
      {"RAW with a negative count", raw101(3, 0.02, {1, -2, 3}),
       "Bruker RAW1.01: a negative count at point 2 (-2)"},
      {"RAW with a count not finite",
       raw101(3, 0.02, {1, 2, std::numeric_limits<float>::infinity()}),
       "Bruker RAW1.01: an intensity not finite at point 3"},
      {"GSAS declaring more points than its records hold",
       "t\nBANK 1 13 2 CONST 1000 2 0 0 STD\n       1       2       3       4       5       6      "
       " 7       8       9"
       "      10\n      11      12\n",
       "GSAS CONST STD: declares 13 points, the data hold 12"},
      {"GSAS cut short", "t\nBANK 1 12 2 CONST 1000 2 0 0 STD\n       1       2       3\n",
       "GSAS CONST STD: truncated: the bank declares 2 records, the file holds 1"},
      {"GSAS of step 0", "t\nBANK 1 2 1 CONST 1000 0 0 0 STD\n       1       2\n",
       "GSAS CONST STD: a step of 0"},
      {"GSAS time-of-flight map", "t\nTIME_MAP 1 100 0 TIME_MAP 5\n",
       "GSAS: a time-of-flight file (TIME_MAP), not one of 2theta"},
      {"GSAS time-of-flight bank",
       "t\nBANK 1 2 2 RALF 48008 64 64331 0.0010 FXYE\n1500 1 1\n1502 1 1\n",
       "GSAS: a time-of-flight bank (RALF), not one of 2theta"},
      {"GSAS SLOG bank", "t\nBANK 1 2 2 SLOG 1000 20000 0.0005 0 FXYE\n",
       "GSAS: a time-of-flight bank (SLOG)"},
      {"GSAS FXYE going backwards", "t\nBANK 1 2 2 CONS 1000 2 0 0 FXYE\n1002 1 1\n1000 1 1\n",
       "GSAS FXYE: positions go backwards at point 2 (10.02 then 10)"},
      {"CIF of time-of-flight",
       "data_a\nloop_\n_pd_meas_time_of_flight\n_pd_meas_counts_total\n1000 5\n",
       "powder CIF: a time-of-flight pattern (_pd_meas_time_of_flight), not one in 2theta"},
      {"CIF energy-dispersive",
       "data_a\n_pd_meas_2theta_fixed "
       "10\nloop_\n_pd_proc_energy_detection\n_pd_meas_counts_total\n20 5\n",
       "powder CIF: an energy-dispersive pattern (_pd_proc_energy_detection)"},
      {"CIF with ? for a count", kCifHead + "loop_\n_pd_meas_counts_total\n1 2 ? 4\n",
       "powder CIF: no value ('?' or '.') where the data of point 3 (line 7) stand"},
      {"CIF range and its rows", kCifHead + "loop_\n_pd_meas_counts_total\n1 2 3\n",
       "powder CIF: the 2theta range declares 4 points, the data hold 3"},
      {"CIF declaring its points",
       kCifHead + "_pd_meas_number_of_points 5\nloop_\n_pd_meas_counts_total\n1 2 3 4\n",
       "powder CIF: declares 5 points, the data hold 4"},
      {"CIF with a loop cut within a row",
       "data_a\nloop_\n_pd_meas_2theta_scan\n_pd_meas_counts_total\n10 1 10.1\n",
       "powder CIF: the loop of line 2 ends within a row"},
      {"CIF with a quote that never closes",
       "data_a\n_pd_spec_id 'quartz\nloop_\n_pd_meas_counts_total\n1\n",
       "powder CIF: line 2: a quoted value that never closes"},
      {"CIF of step 0",
       "data_a\n_pd_meas_2theta_range_min 10\n_pd_meas_2theta_range_max 10\n"
       "_pd_meas_2theta_range_inc 0\nloop_\n_pd_meas_counts_total\n1\n",
       "powder CIF: a step of 0"},
      {"RAS cut in its rows", kRasHead + "*RAS_HEADER_END\n*RAS_INT_START\n10.00 1 1\n",
       "Rigaku RAS: truncated: the first scan's rows end without *RAS_INT_END"},
      {"RAS holding fewer rows than its scan",
       kRasHead + "*RAS_HEADER_END\n*RAS_INT_START\n10.00 1 1\n*RAS_INT_END\n",
       "Rigaku RAS: declares 3 points, the data hold 1"},
      {"RAS of its Ka lines swapped",
       kRasHead +
           "*HW_XG_WAVE_LENGTH_ALPHA1 \"1.544414\"\n*HW_XG_WAVE_LENGTH_ALPHA2 \"1.540593\"\n"
           "*RAS_HEADER_END\n*RAS_INT_START\n10.00 1 1\n10.02 1 1\n10.04 1 1\n*RAS_INT_END\n",
       "Rigaku RAS: a Ka2 of 1.540593 below its Ka1 of 1.544414"},
      {"RAS of another axis",
       kRasHead + "*MEAS_SCAN_AXIS_X \"Omega\"\n*RAS_HEADER_END\n*RAS_INT_START\n"
                  "10.00 1 1\n10.02 1 1\n10.04 1 1\n*RAS_INT_END\n",
       "Rigaku RAS: a scan of 'Omega', not one in 2theta"},
      {"RAS with a negative count", kRasHead + "*RAS_HEADER_END\n*RAS_INT_START\n10.00 -1 1\n",
       "Rigaku RAS: line 8: a negative count"},
      {"columns going backwards", "10.0 1\n10.1 2\n10.05 3\n",
       "plain columns: positions go backwards at point 3"},
      {"columns repeating a 2theta", "10.0 1\n10.0 2\n",
       "plain columns: 2theta repeats at point 2"},
      {"columns closer than a step tells apart", "10.0 1\n10.000001 2\n",
       "plain columns: a step of 1e-06 at point 2, finer than 0.00001 degrees"},
      {"columns below 0 degrees", "-5 1\n-4.9 2\n",
       "plain columns: a 2theta outside 0 to 180 degrees at point 1 (-5)"},
      {"GSAS starting far past any angle", "t\nBANK 1 2 1 CONST 1e12 2 0 0 STD\n       1       2\n",
       "GSAS CONST STD: a 2theta outside 0 to 180 degrees at point 1 (1e+10)"},
      {"columns with nan", "10.0 1\n10.1 nan\n",
       "plain columns: an intensity not finite at point 2"},
      {"columns with a negative count", "10.0 1\n10.1 -4\n",
       "plain columns: a negative count at point 2 (-4)"},
      {"columns broken by text", "10.0 1\n10.1 2\nEND OF DATA\n",
       "plain columns: line 3 is not a row of numbers"},
      {"chi declaring more rows", "t\n2-Theta\nIntensity\n3\n10.0 1\n10.1 2\n",
       "plain columns: declares 3 points, the data hold 2"},
      {"columns beyond any pattern", many_rows(Pattern::kMostPoints + 1),
       "plain columns: 200001 points, more than a pattern holds (200000)"},
      {"IGOR profile without its END", "IGOR\nWAVES/O x, y, e\nBEGIN\n10.0 1 1\n",
       "IGOR text: truncated: the profile block ends without END"},
      {"nothing", "", "plain columns: no rows of numbers"},
  };
  for (const auto& c : cases) {
    const PatternRead read = read_pattern(c.bytes, {});
    EXPECT_FALSE(read.ok()) << c.name;
    EXPECT_TRUE(read.pattern.two_theta.empty()) << c.name;  // no points of a file refused
    EXPECT_EQ(read.problem.substr(0, std::string(c.problem).size()), c.problem) << c.name;
  }
}

TEST(PatternRefusals, PeakTableIsNoProfile) {
  EXPECT_EQ(read_igor_profile(
                "IGOR\nWAVES/O peak, peakpos, height, FWHM, Flag\nBEGIN\n1 28.44 100 0.08 1\nEND\n")
                .problem,
            "IGOR text: a peak table, no profile");
}

}  // namespace
}  // namespace indexprep
