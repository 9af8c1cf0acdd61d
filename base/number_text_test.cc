// Number to text as printf writes it in the "C" locale, whatever the locale.
#include "base/number_text.h"

#include <gtest/gtest.h>

namespace indexprep {
namespace {

TEST(NumberText, DigitsAsPrintfWritesThem) {
  EXPECT_EQ(significant_digits(1.54060006, 7), "1.5406");
  EXPECT_EQ(significant_digits(1e10, 6), "1e+10");
  EXPECT_EQ(significant_digits(0.0001234567, 6), "0.000123457");
  EXPECT_EQ(significant_digits(123456789, 6), "1.23457e+08");
  EXPECT_EQ(significant_digits(-0.5, 10), "-0.5");
  // From the exact binary value, ties to even: 2.5 is exact, 1.005 lies below 1.005.
  EXPECT_EQ(fixed_decimal(2.5, 0), "2");
  EXPECT_EQ(fixed_decimal(1.005, 2), "1.00");
  EXPECT_EQ(fixed_decimal(1.54056, 5), "1.54056");
  EXPECT_EQ(shortest_decimal(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(shortest_decimal(1500), "1500");
}

}  // namespace
}  // namespace indexprep
