// Numbers as the pattern files write them, and their uncertainties in the last digit.
#include "patterns/pattern_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace indexprep {
namespace {

TEST(PatternText, NumbersAndUncertainties) {
  const struct {
    const char* field;
    bool read;
    double value;
    double uncertainty;  // -1: none written
  } cases[] = {
      {"833.", true, 833, -1},
      {"+7", true, 7, -1},
      {"1.0D+03", true, 1000, -1},
      {"1234(35)", true, 1234, 35},
      {"1.406(26)", true, 1.406, 0.026},
      {"2.5E2(3)", true, 250, 30},
      {"-0.5(1)", true, -0.5, 0.1},
      {"12a", false, 0, -1},
      {"1234(", false, 0, -1},
      {"1234(-3)", false, 0, -1},
      {"(35)", false, 0, -1},
      {"", false, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const std::optional<ValueWithUncertainty> read = value_with_uncertainty(c.field);
    ASSERT_EQ(read.has_value(), c.read);
    if (!read) {
      continue;
    }
    EXPECT_DOUBLE_EQ(read->value, c.value);
    EXPECT_EQ(read->uncertainty.has_value(), c.uncertainty >= 0);
    if (read->uncertainty) {
      EXPECT_NEAR(*read->uncertainty, c.uncertainty, 1e-12);
    }
  }
  EXPECT_TRUE(std::isnan(*number_value("nan")));
}

TEST(PatternText, LinesKeepOrDropTheirBlanks) {
  std::vector<std::string> trimmed;
  std::vector<std::string> kept;
  std::string_view line;
  for (TextLines lines("\xEF\xBB\xBF a \r\n\tb\rc\n\n"); lines.next(line);) {
    trimmed.emplace_back(line);
  }
  for (TextLines lines(" a \r\n\tb\x1A", false); lines.next(line);) {
    kept.emplace_back(line);
  }
  EXPECT_EQ(trimmed, (std::vector<std::string>{"a", "b", "c", ""}));
  EXPECT_EQ(kept, (std::vector<std::string>{" a ", "\tb\x1A"}));
}

}  // namespace
}  // namespace indexprep
