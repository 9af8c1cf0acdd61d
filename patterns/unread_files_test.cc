// What a peak list's reading would misread: documents refused by what they are, and the rows
// of a pattern told from a long peak list.
#include "patterns/unread_files.h"

#include <gtest/gtest.h>

#include <string>

namespace indexprep {
namespace {

std::string utf16(std::string_view text, bool little, bool marked) {
  std::string bytes = marked ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
  for (const char c : text) {
    bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return bytes;
}

TEST(UnreadFiles, DocumentsAreRefusedByWhatTheyAre) {
  const std::string xrdml = "<?xml version=\"1.0\"?>\n<xrdMeasurements xmlns=\"x\"/>";
  const struct {
    const char* name;
    std::string bytes;
    const char* problem;  // empty: no document
  } cases[] = {
      {"an archive", std::string("PK\x03\x04", 4) + std::string(26, '\0'),
       "zip archive: no member of a measured pattern (BRML's Experiment0/RawData0.xml, RASX's "
       "Data0/Profile0.txt)"},
      {"XRDML in UTF-16, little-endian", utf16(xrdml, true, true),
       "XRDML: written in UTF-16, which is not read: save it as UTF-8"},
      {"XRDML in UTF-16, big-endian, unmarked", utf16(xrdml, false, false),
       "XRDML: written in UTF-16, which is not read: save it as UTF-8"},
      {"other XML in UTF-16", utf16("<html/>", true, true),
       "XML: written in UTF-16, which is not read: save it as UTF-8"},
      {"other XML", "\xEF\xBB\xBF\n  <html><p>10 20</p></html>",
       "XML: its root element is not XRDML's xrdMeasurements"},
      {"a peak list", "28.442 1000\n", ""},
      {"a peak list in UTF-16", utf16("2theta\tI\r\n28.442\t1000\r\n", true, true), ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    const bool document = *c.problem != '\0';
    EXPECT_EQ(markup_or_archive(c.bytes), document) << c.name;
    if (document) {
      EXPECT_EQ(refused_document(c.bytes).problem, c.problem) << c.name;
    }
  }
}

// `rows` rows from 10 degrees by `step`, counts in the second field, an esd in the third.
std::string rows_from_ten(int rows, double step, const std::string& before = "") {
  std::string text = before;
  for (int row = 0; row < rows; ++row) {
    text += std::to_string(10 + row * step) + " " + std::to_string(100 + row % 7) + " 10.5\n";
  }
  return text;
}

TEST(UnreadFiles, APatternsRowsAreToldFromALongPeakList) {
  std::string uneven;
  for (int row = 0; row < 300; ++row) {
    uneven += std::to_string(10 + row * 0.3 + (row % 3) * 0.07) + " 100\n";
  }
  const struct {
    const char* name;
    std::string head;
    double first, step;  // step 0: no pattern
  } cases[] = {
      {"rows of 2theta, counts and esd", rows_from_ten(300, 0.02), 10, 0.02},
      {"the wavelength first, then a last row cut short",
       rows_from_ten(300, 0.004, "1.1294\n") + "11.2", 10, 0.004},
      {"a title and the columns' names first", rows_from_ten(250, 0.01, "LaB6\n2theta I esd\n"), 10,
       0.01},
      {"too few rows for a pattern", rows_from_ten(199, 0.02), 0, 0},
      {"a numbered list", rows_from_ten(300, 1), 0, 0},
      {"past 180 degrees", rows_from_ten(300, 0.6), 0, 0},
      {"a long peak list", uneven, 0, 0},
      {"IGOR text", "IGOR\nWAVES/O x, y, e\nBEGIN\n" + rows_from_ten(300, 0.02), 0, 0},
  };
  for (const auto& c : cases) {
    const std::optional<EvenRows> rows = pattern_rows(c.head);
    ASSERT_EQ(rows.has_value(), c.step > 0) << c.name;
    if (rows) {
      EXPECT_DOUBLE_EQ(rows->first, c.first) << c.name;
      EXPECT_NEAR(rows->step, c.step, 1e-9) << c.name;
    }
  }
}

}  // namespace
}  // namespace indexprep
