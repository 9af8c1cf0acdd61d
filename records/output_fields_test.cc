#include "records/output_fields.h"

#include <gtest/gtest.h>

#include <limits>

namespace indexprep {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct RealCase {
  float value;
  int width;
  int decimals;
  const char* expected;
};

// One line per case, mostly at the rounding and width boundaries.
const RealCase kRealCases[] = {
    {0.5f, 8, 3, "   0.500"},
    {12.3456f, 8, 3, "  12.346"},
    {0.0625f, 7, 3, "  0.062"},  // halfway: the even digit stays
    {0.1875f, 7, 3, "  0.188"},  // halfway: rounded up to the even digit
    {20.0625f, 8, 3, "  20.062"},
    {-0.0004f, 8, 3, "   0.000"},  // rounds to zero: no sign
    {-0.0005f, 7, 3, " -0.001"},   // the float lies just beyond halfway
    {-99.9995f, 7, 3, "-99.999"},  // the float lies just below halfway
    {999.9996f, 7, 3, "*******"},  // rounds to 1000.000
    {-100.5f, 7, 3, "*******"},
    {9999.999f, 8, 3, "9999.999"},
    {28.4417f, 13, 3, "       28.442"},
    {123456789.0f, 13, 3, "123456792.000"},  // the float's exact value
    {1000000000.0f, 13, 3, "*************"},
    {std::numeric_limits<float>::quiet_NaN(), 8, 3, " NaN    "},
    {-std::numeric_limits<float>::quiet_NaN(), 7, 3, " NaN   "},
    {std::numeric_limits<float>::quiet_NaN(), 3, 3, "***"},
    {kInfinity, 13, 3, " Infinity    "},
    {-kInfinity, 13, 3, " -Infinity   "},
    {-kInfinity, 8, 3, "********"},
    {kInfinity, 9, 3, " Infinity"},
    {kInfinity, 7, 3, "*******"},
    {0.5f, 5, 3, "0.500"},
    {0.5f, 4, 3, ".500"},
    {-0.5f, 7, 3, " -0.500"},
    {-0.5f, 5, 3, "-.500"},
    {-0.5f, 4, 3, "****"},
    {-0.0f, 8, 3, "   0.000"},
    {0.0f, 7, 3, "  0.000"},
    {100.25f, 7, 3, "100.250"},  // fills all seven columns
    {std::numeric_limits<float>::denorm_min(), 8, 3, "   0.000"},
    {-std::numeric_limits<float>::denorm_min(), 8, 3, "   0.000"},
    {std::numeric_limits<float>::max(), 8, 3, "********"},
    {2.5f, 4, 0, "  2."},  // ties to even with no decimals
    {3.5f, 4, 0, "  4."},
    {0.00005f, 12, 5, "     0.00005"},
};

TEST(RealField, RoundsTheExactValueIntoItsWidth) {
  for (const RealCase& c : kRealCases) {
    EXPECT_EQ(format_real(c.value, c.width, c.decimals), c.expected)
        << c.value << " in F" << c.width << "." << c.decimals;
  }
}

struct IntegerCase {
  std::int32_t value;
  int width;
  const char* expected;
};

const IntegerCase kIntegerCases[] = {
    {0, 6, "     0"},
    {-45, 4, " -45"},
    {9999, 4, "9999"},
    {10000, 4, "****"},
    {-9, 2, "-9"},
    {100, 2, "**"},
    {-2147483647 - 1, 17, "      -2147483648"},
    {-2147483647 - 1, 6, "******"},
    {2147483647, 10, "2147483647"},
};

TEST(IntegerField, RightAlignsOrFillsWithAsterisks) {
  for (const IntegerCase& c : kIntegerCases) {
    EXPECT_EQ(format_integer(c.value, c.width), c.expected) << c.value << " in I" << c.width;
  }
}

TEST(TextField, CutsALongerTextAndRightAlignsAShorterOne) {
  const std::string name = "sample.pks" + std::string(710, ' ');
  EXPECT_EQ(format_text(name, 60), "sample.pks" + std::string(50, ' '));
  const std::string line(80, 'x');
  EXPECT_EQ(format_text(line, 80), line);
  EXPECT_EQ(format_text("ab", 5), "   ab");
}

}  // namespace
}  // namespace indexprep
