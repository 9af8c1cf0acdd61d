#include "indexing/mcmaille_file_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/padded_text.h"
#include "indexing/output_file.h"
#include "indexing/peak_conditioning.h"
#include "platform/fake_system.h"
#include "tests/support/peak_tables.h"

namespace indexprep {
namespace {

using Peak = TablePeak;

std::string mcmaille_file(const std::vector<Peak>& peaks, const IndexingSettings& settings) {
  PeakTable table = peak_table_of(peaks);
  keep_first_peaks(table, kMcMailleMostPeaks);
  platform::FakeSystem system;
  const LongText name("p.pks");
  EXPECT_TRUE(write_output_file(system, "p.mcm.dat", {name.view(), 0.0f}, table, settings,
                                write_mcmaille_records));
  return system.files["/lab/p.mcm.dat"].content;
}

// The records that carry settings, in order: wavelength, systems, tolerance, limits.
std::string file_head(const std::string& title_count, const std::string& wavelength,
                      const std::string& systems, const std::string& tolerance,
                      const std::string& limits) {
  return " p.pks" + std::string(55, ' ') + "   0.000" + title_count + "\r\n" +
         "! Wavelength, zero point, 0 = Monte Carlo search\r\n" + wavelength + "\r\n" +
         "! Cubic, hexagonal, tetragonal, orthorhombic, monoclinic, triclinic (1 = search)\r\n" +
         systems + "\r\n" + "! 2-theta tolerance, number of lines allowed unindexed\r\n" +
         tolerance + "\r\n" +
         "! Smallest and largest edge and volume, Rp min, max, max refined\r\n" + limits + "\r\n" +
         "! Monte Carlo trials (negative: scaled per system), number of runs\r\n-100 10\r\n" +
         "! 2-theta and intensity\r\n";
}

const std::string kCuWavelength = "1.54056 0.0 0";
const std::string kSixSystems = "1 1 1 1 1 0";
const std::string kCuTolerance = "0.300 3";
const std::string kLimits = "2. 25. 10. 1500. 0.05 0.15 0.40";

TEST(McMailleFile, RecordsOfEachSetting) {
  IndexingSettings molybdenum;
  molybdenum.wavelength = 0.7093;
  molybdenum.wavelength_text = "0.70930";
  IndexingSettings large_cell;
  large_cell.max_volume = 3000;
  large_cell.max_edge = 35;
  IndexingSettings triclinic;
  triclinic.triclinic = true;
  struct Case {
    IndexingSettings settings;
    std::string head;
  };
  const Case cases[] = {
      {{}, file_head("   2", kCuWavelength, kSixSystems, kCuTolerance, kLimits)},
      // 0.30 × 0.7093 / 1.54056 = 0.13812...
      {molybdenum, file_head("   2", "0.70930 0.0 0", kSixSystems, "0.138 3", kLimits)},
      {large_cell, file_head("   2", kCuWavelength, kSixSystems, kCuTolerance,
                             "2. 35. 10. 3000. 0.05 0.15 0.40")},
      {triclinic, file_head("   2", kCuWavelength, "1 1 1 1 1 1", kCuTolerance, kLimits)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mcmaille_file({{10.5f, 10}, {20.0f, 40}}, c.settings),
              c.head + "  10.500  25\r\n  20.000 100\r\n");
  }
}

TEST(McMailleFile, IntensitiesScaledTo100AtLeast1) {
  EXPECT_EQ(mcmaille_file({{10, 1000}, {20, 1}, {30, -5}, {40, 999}}, {}),
            file_head("   4", kCuWavelength, kSixSystems, kCuTolerance, kLimits) +
                "  10.000 100\r\n  20.000   1\r\n  30.000   1\r\n  40.000  99\r\n");
  // In whole numbers: one below the largest of 2^31 - 1 scale is still below 100.
  EXPECT_EQ(mcmaille_file({{10, 21474836}, {20, 21474837}}, {}),
            file_head("   2", kCuWavelength, kSixSystems, kCuTolerance, kLimits) +
                "  10.000  99\r\n  20.000 100\r\n");
  // No intensities read: every peak counts alike.
  EXPECT_EQ(mcmaille_file({{10, 0}, {20, 0}}, {}),
            file_head("   2", kCuWavelength, kSixSystems, kCuTolerance, kLimits) +
                "  10.000 100\r\n  20.000 100\r\n");
}

TEST(McMailleFile, AtMost99PeaksAndTheHeadAloneForNone) {
  std::vector<Peak> peaks;
  peaks.reserve(120);
  for (int i = 0; i < 120; ++i) {
    peaks.push_back({10.0f + static_cast<float>(i), 50});
  }
  // The strongest peak is the 111th, which is not written: the others are scaled among
  // themselves, and the title counts the 99 that follow.
  peaks[110].intensity = 5000;
  const std::string head = file_head("  99", kCuWavelength, kSixSystems, kCuTolerance, kLimits);
  const std::string file = mcmaille_file(peaks, {});
  EXPECT_EQ(file.size(), head.size() + std::size_t{99} * 14);
  EXPECT_EQ(file.substr(0, head.size()), head);
  EXPECT_EQ(file.substr(file.size() - 14), " 108.000 100\r\n");
  EXPECT_EQ(mcmaille_file({}, {}),
            file_head("   0", kCuWavelength, kSixSystems, kCuTolerance, kLimits));
}

}  // namespace
}  // namespace indexprep
