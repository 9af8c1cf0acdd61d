#include "peaks/export_rows.h"

#include <gtest/gtest.h>

#include "tests/support/bracketed_fields.h"

namespace indexprep {
namespace {

// Rows and headers as the peak-search programs write them: which lines are data, and whether
// their commas are decimal commas.
TEST(ExportRows, DataRowsAndTheirCommas) {
  struct Case {
    const char* line;
    bool forced_decimal_comma;
    const char* fields;
    bool decimal_comma;
    bool data;
  };
  // clang-format off
  const Case cases[] = {
      {"28.442, 100, 0.08", false, "[28.442][100][0.08]", false, true},
      {"28,442 100 0,08", false, "[28,442][100][0,08]", true, true},
      {"28.442 100", false, "[28.442][100]", false, true},
      {"1\tCr2O3 0 1 2\t24,3125(8)\t10385(21)", false, "[1][Cr2O3 0 1 2][24,3125(8)][10385(21)]", true, true},
      {"No.\tPos. [2Th.]\tHeight [cts]", false, "[No.][Pos. [2Th.]][Height [cts]]", true, false},
      {"pos dsp esd int", false, "[pos][dsp][esd][int]", false, false},
      {"3 nan nan text text text", false, "[3][nan][nan][text][text][text]", false, false},
      {"0 28.42 nan", false, "[0][28.42][nan]", false, true},
      {"45;;25,578;0,1", true, "[45][][25,578][0,1]", true, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    const RowFields row = split_row(c.line, c.forced_decimal_comma);
    EXPECT_EQ(bracketed(row.fields), c.fields) << c.line;
    EXPECT_EQ(row.decimal_comma, c.decimal_comma) << c.line;
    EXPECT_EQ(is_data_row(row), c.data) << c.line;
  }
}

TEST(ExportRows, TheHeaderIsTheLastLineNamingTheRowsColumns) {
  const std::deque<std::string> gsas = {"#PWDR x.xye Peak List", "#wavelength =   1.540600",
                                        "#      pos        dsp        esd          int"};
  EXPECT_EQ(bracketed(header_of(gsas, 4)), "[pos][dsp][esd][int]");
  // No line names as many columns: the last that is no comment.
  const std::deque<std::string> notebook = {"Sample 12, 40 kV", "2theta,I", "# measured today"};
  EXPECT_EQ(bracketed(header_of(notebook, 3)), "[2theta][I]");
  EXPECT_EQ(bracketed(header_of({"# only notes here"}, 2)), "");
  EXPECT_EQ(bracketed(header_names("# Pico\tCentro (2theta °)\tAltura")),
            "[Pico][Centro (2theta °)][Altura]");
}

TEST(ExportRows, StatedWavelengthAndExcludedRows) {
  EXPECT_EQ(stated_wavelength("#wavelength =   1.540600").value_or("-"), "1.540600");
  EXPECT_EQ(stated_wavelength("# Wavelength: 0.7093 A").value_or("-"), "0.7093");
  EXPECT_EQ(stated_wavelength("# wavelength 1.54").value_or("-"), "-");
  EXPECT_EQ(stated_wavelength("# wavelength = unknown").value_or("-"), "-");
  EXPECT_TRUE(excluded_by_status("Excluded"));
  EXPECT_TRUE(excluded_by_status("ausgeschlossene"));
  EXPECT_FALSE(excluded_by_status("einbezogene"));
  EXPECT_FALSE(excluded_by_status(""));
}

}  // namespace
}  // namespace indexprep
