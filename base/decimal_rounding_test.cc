#include "base/decimal_rounding.h"

#include <gtest/gtest.h>

namespace indexprep {
namespace {

TEST(DecimalRounding, RoundsTheTypedDigitsHalfAwayFromZero) {
  struct Case {
    const char* typed;
    int decimals;
    const char* rounded;  ///< by hand, from the digits as typed
  };
  // clang-format off
  const Case cases[] = {
      {"1.196175", 5, "1.19618"},   // the double of 1.196175 lies below it
      {"1.540565", 5, "1.54057"},
      {"1.54056", 5, "1.54056"},
      {"1.5418", 5, "1.54180"},
      {"0.413128", 5, "0.41313"},
      {"9.999995", 5, "10.00000"},
      {"1234.56789012345", 2, "1234.57"},
      {"1500", 2, "1500.00"},
      {".05", 3, "0.050"},
      {"+3", 0, "3"},
      {"-0.25", 1, "-0.3"},
      {"1.5e2", 1, "150.0"},
      {"15E-4", 3, "0.002"},
      {"0.0004", 3, "0.000"},
      {"0.0000000000000000000001e22", 0, "1"},
      {"00012.3", 0, "12"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(decimal_rounded(c.typed, c.decimals), c.rounded) << c.typed;
  }
}

TEST(DecimalRounding, RefusesWhatIsNoPlainDecimal) {
  for (const char* typed : {"", ".", "1e", "1.2.3", "1x", "e5", "1e+", "--1"}) {
    EXPECT_EQ(decimal_rounded(typed, 2), std::nullopt) << typed;
  }
}

}  // namespace
}  // namespace indexprep
