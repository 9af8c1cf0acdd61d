#include "peaks/export_counts.h"

#include <gtest/gtest.h>

namespace indexprep {
namespace {

// A count beside positions written with a point, with a comma, or with neither: "untold" for
// the counts that a reader would have to guess at.
TEST(ExportCounts, ThousandsSeparatorsByTheDecimalMark) {
  struct Case {
    const char* field;
    std::optional<char> mark;
    const char* read;  ///< the value, "untold", or "text"
  };
  // clang-format off
  const Case cases[] = {
      {"10,385", '.', "10385"},        {"1,234,567", '.', "1234567"},
      {"10,385.5", '.', "10385.5"},    {"10385(21)", '.', "10385"},
      {"12345.6", '.', "12345.6"},     {"-1,250", '.', "-1250"},
      {"10,38", '.', "untold"},        {"1,2345", '.', "untold"},
      {"1.234,5", '.', "untold"},      {"10.385", ',', "10385"},
      {"100,00", ',', "100"},          {"10.385,5", ',', "10385.5"},
      {"0.5", ',', "untold"},          {"10,385", std::nullopt, "untold"},
      {"10.385", std::nullopt, "untold"}, {"1000", std::nullopt, "1000"},
      {"12.5", std::nullopt, "12.5"},  {"x", '.', "text"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const CountValue value = count_value(c.field, c.mark, true);
    const std::string read = value.untold      ? "untold"
                             : value.is_number ? std::to_string(value.value)
                                               : "text";
    const std::string expected = std::string(c.read) == "untold" || std::string(c.read) == "text"
                                     ? c.read
                                     : std::to_string(std::stod(c.read));
    EXPECT_EQ(read, expected) << c.field;
  }
  EXPECT_EQ(decimal_mark_of("28,4420(3)"), ',');
  EXPECT_EQ(decimal_mark_of("2.844200E+01"), '.');
  EXPECT_EQ(decimal_mark_of("28"), std::nullopt);
}

}  // namespace
}  // namespace indexprep
