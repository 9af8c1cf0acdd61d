// Each format told by its content alone, and the bytes handed to its reader.
#include "patterns/pattern_format.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/binary_file.h"

namespace indexprep {
namespace {

// A zip archive's local headers only, as far as telling needs: each member's name and its
// stored bytes; `descriptor` marks sizes that follow the data (flag bit 3, sizes left 0).
std::string zip(std::initializer_list<std::string> names, bool descriptor = false) {
  testing::Binary file;
  for (const std::string& name : names) {
    const std::size_t at = file.size();
    const std::string data = "<xml/>";
    file.text(at, "PK\x03\x04");
    file.u16(at + 6, descriptor ? 8 : 0);
    file.u32(at + 18, descriptor ? 0 : static_cast<std::uint32_t>(data.size()));
    file.u32(at + 22, descriptor ? 0 : static_cast<std::uint32_t>(data.size()));
    file.u16(at + 26, static_cast<std::uint16_t>(name.size()));
    file.text(at + 30, name + data);
    if (descriptor) {
      file.text(file.size(), std::string(16, '\x01'));
    }
  }
  return file.bytes();
}

std::string cif_with_lines_before(int lines) {
  std::string text = "data_x\n";
  for (int i = 0; i < lines; ++i) {
    text += "_atom_site_label C" + std::to_string(i) + "\n";
  }
  return text + "loop_\n_pd_meas_counts_total\n1 2 3\n";
}

TEST(PatternFormat, ToldByContent) {
  const struct {
    const char* name;
    std::string bytes;
    PatternFormat format;
  } cases[] = {
      {"RAW v1", std::string("RAW \x05\0\0\0", 8) + std::string(8, '\0'),
       PatternFormat::bruker_raw},
      {"RAW2", std::string("RAW2\x01\0", 6) + std::string(10, '\0'), PatternFormat::bruker_raw},
      {"RAW1.01", std::string("RAW1.01\0", 8) + std::string(8, '\0'), PatternFormat::bruker_raw},
      {"RAW4.00", std::string("RAW4.00\0", 8) + std::string(8, '\0'), PatternFormat::bruker_raw},
      {"an unknown RAW version, for its reader to refuse",
       std::string("RAW9.99\0", 8) + std::string(8, '\0'), PatternFormat::bruker_raw},
      {"a text beginning with RAW", "RAW DATA FILE as of 12-DEC-91\n10.0 437\n",
       PatternFormat::none},
      {"BRML", zip({"[Content_Types].xml", "Experiment0/RawData0.xml"}), PatternFormat::brml},
      {"RASX by its profile", zip({"Data0/Profile0.txt"}), PatternFormat::rasx},
      {"RASX by its conditions, sizes after the data",
       zip({"Data0/Other.xml", "Data0/MesurementConditions0.xml"}, true), PatternFormat::rasx},
      {"another zip", zip({"word/document.xml"}), PatternFormat::none},
      {"XRDML", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- scan -->\n<xrdMeasurements xmlns=\"x\">",
       PatternFormat::xrdml},
      {"XRDML with a prefix", "<?xml version=\"1.0\"?><p:xrdMeasurements>", PatternFormat::xrdml},
      {"other XML", "<?xml version=\"1.0\"?><html>", PatternFormat::none},
      {"RAS", "*RAS_DATA_START\r\n*RAS_HEADER_START\r\n", PatternFormat::rigaku_ras},
      {"GSAS", "title\nBANK 1 3 1 CONST 1000 2 0 0 STD\n", PatternFormat::gsas},
      {"GSAS time-of-flight, for its reader to refuse", "title\nTIME_MAP 1 10 0 TIME_MAP 1\n",
       PatternFormat::gsas},
      {"powder CIF, the loop after many lines", cif_with_lines_before(500),
       PatternFormat::powder_cif},
      {"a structure's CIF", "data_x\n_cell_length_a 5.43\n", PatternFormat::none},
      {"IGOR profile", "IGOR\nWAVES/O x, y, e\nBEGIN\n10.0 1 1\nEND\n",
       PatternFormat::igor_profile},
      {"IGOR peak search: a peak list",
       "IGOR\nWAVES/O x, y, e\nBEGIN\n10.0 1 1\nEND\n"
       "WAVES/O peak, peakpos, height, FWHM, Flag\nBEGIN\n1 28.44 100 0.08 1\nEND\n",
       PatternFormat::none},
      {"plain columns", "10.0 100\n10.1 200\n", PatternFormat::none},
      {"a peak list", "28.442 1000\n47.302 550\n", PatternFormat::none},
      {"empty", "", PatternFormat::none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pattern_format(c.bytes), c.format) << c.name;
  }
}

TEST(PatternFormat, ReadPatternHandsTheBytesToTheirReader) {
  EXPECT_EQ(
      read_pattern("title\nBANK 1 2 1 CONST 1000 2 0 0 STD\n     100     200\n", {}).pattern.format,
      "GSAS CONST STD");
  EXPECT_EQ(read_pattern("IGOR\nWAVES/O x, y\nBEGIN\n10.0 1\n10.1 2\nEND\n", {}).pattern.format,
            "IGOR text");
  const PatternRead plain =
      read_pattern("a title\n10.0 5 100\n10.1 6 200\n", {.two_theta = 1, .intensity = 3, .esd = 0});
  ASSERT_TRUE(plain.ok()) << plain.problem;
  EXPECT_EQ(plain.pattern.format, "plain columns");
  EXPECT_EQ(plain.pattern.intensity, (std::vector<double>{100, 200}));
}

// A peak search's IGOR file read as a pattern gives its profile, its peak table said.
TEST(PatternFormat, ReadPatternTakesTheProfileOfAPeakSearchsFile) {
  const PatternRead read = read_pattern(
      "IGOR\nWAVES/O x, y, e\nBEGIN\n10.0 1 1\n10.1 4 2\nEND\n"
      "WAVES/O peak, peakpos, height, FWHM, Flag\nBEGIN\n1 10.05 4 0.08 1\nEND\n",
      {});
  ASSERT_TRUE(read.ok()) << read.problem;
  EXPECT_EQ(read.pattern.format, "IGOR text");
  EXPECT_EQ(read.pattern.two_theta, (std::vector<double>{10.0, 10.1}));
  EXPECT_EQ(read.pattern.not_taken, std::vector<std::string>{"a peak table of 1 peaks"});
}

// What a file's beginning cannot tell: an archive's members, an IGOR file's peak table after
// its profile, a CIF's pattern loop after its structure.
TEST(PatternFormat, SomeFilesAreToldOnlyWhole) {
  const struct {
    const char* name;
    std::string head;
    bool whole;
  } cases[] = {
      {"a zip archive", zip({"word/document.xml"}), true},
      {"IGOR text", "\nIGOR\nWAVES/O x, y\nBEGIN\n10.0 1\n", true},
      {"IGOR text after a byte-order mark", "\xEF\xBB\xBFIGOR\nWAVES/O x, y\n", true},
      {"a CIF", "# made by hand\ndata_x\n_cell_length_a 5.43\n", true},
      {"a peak list", "28.442 1000\n47.302 550\n", false},
      {"a GSAS file", "title\nBANK 1 3 1 CONST 1000 2 0 0 STD\n", false},
      {"XML", "<?xml version=\"1.0\"?><xrdMeasurements>", false},
      {"a word that only begins like IGOR", "IGORS\n10 1\n", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_needs_whole_file(c.head), c.whole) << c.name;
  }
}

}  // namespace
}  // namespace indexprep
