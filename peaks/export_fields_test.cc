#include "peaks/export_fields.h"

#include <gtest/gtest.h>

#include "tests/support/bracketed_fields.h"

namespace indexprep {
namespace {

TEST(ExportFields, SplitAtTheSeparatorWithQuotes) {
  struct Case {
    const char* line;
    Separator separator;
    const char* fields;
  };
  // clang-format off
  const Case cases[] = {
      {"1\tCr2O3 0 1 2\t \t24,3", Separator::tab, "[1][Cr2O3 0 1 2][][24,3]"},
      {"45;;25,578;0,1", Separator::semicolon, "[45][][25,578][0,1]"},
      {"\"Pos. [2Th.]\",\"He said \"\"x\"\"\",3", Separator::comma, "[Pos. [2Th.]][He said \"x\"][3]"},
      {"\"a,b\" , 2", Separator::comma, "[a,b][2]"},
      {"  28.442   3.1355\t100 ", Separator::blanks, "[28.442][3.1355][100]"},
      {"\"open", Separator::comma, "[open]"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(bracketed(split_fields(c.line, c.separator)), c.fields) << c.line;
  }
  EXPECT_EQ(separator_of("a\tb;c", true), Separator::tab);
  EXPECT_EQ(separator_of("a;b,c", true), Separator::semicolon);
  EXPECT_EQ(separator_of("a,b c", true), Separator::comma);
  EXPECT_EQ(separator_of("1,5 2,5", false), Separator::blanks);
}

TEST(ExportFields, ValuesAsExportsWriteThem) {
  struct Case {
    const char* field;
    bool decimal_comma;
    std::optional<double> value;
  };
  // clang-format off
  const Case cases[] = {
      {"24,3125(8)", true, 24.3125}, {"10385(21)", false, 10385}, {"2.842205E+01", false, 28.42205},
      {" -12.0 ", false, -12}, {"+3", false, 3}, {"24,3125", false, std::nullopt},
      {"1,234.5", true, std::nullopt}, {"nan", false, std::nullopt}, {"inf", false, std::nullopt},
      {"1e999", false, std::nullopt}, {"", false, std::nullopt}, {"Excluded", false, std::nullopt},
      {"24.3(x)", false, std::nullopt}, {"(8)", false, std::nullopt},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(export_value(c.field, c.decimal_comma), c.value) << c.field;
  }
}

}  // namespace
}  // namespace indexprep
