#include "records/number_reply.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace indexprep {
namespace {

struct ReplyCase {
  const char* reply;
  float expected;
};

const ReplyCase kReadable[] = {
    {"1", 0.00001f},  // without a point the last five digits are decimals
    {"150", 0.0015f},
    {"5", 0.00005f},
    {"1.", 1.0f},
    {"1.0", 1.0f},
    {"0.05", 0.05f},
    {"-0.25", -0.25f},
    {"+2", 0.00002f},
    {"1e5", 1.0f},
    {"15E2", 0.015f},
    {"2.5E1", 25.0f},
    {"2.5d1", 25.0f},
    {"2.5q+1", 25.0f},
    {"1.5-3", 0.0015f},  // a sign after the mantissa starts the exponent
    {"1.5+1", 15.0f},
    {"1.5E 1", 15.0f},  // blanks inside the exponent do not count
    {"1 5", 0.00015f},  // nor anywhere else
    {"", 0.0f},
    {"   ", 0.0f},
    {"-", 0.0f},
    {".", 0.0f},
    {"1,5", 0.00001f},                 // the comma ends the field
    {"    1.5     9", 1.5f},           // column 13 lies outside the field
    {"\t\v1.5", 1.5f},                 // leading control characters are skipped
    {"123456789012", 1234567.89012f},  // twelve digits, the last five decimals
    {"1.E-50", 0.0f},                  // too small for single precision
    {"1.E-99999", 0.0f},               // more than four exponent digits, negative
    {"3.4028235E38", 3.4028235e38f},   // the largest float
    {"0E9999", 0.0f},                  // no magnitude, and an exponent of four digits
    {"0E-12345", 0.0f},                // a long negative exponent is only small
};

TEST(NumberReply, ReadsTheTwelveColumnFieldWithFiveImpliedDecimals) {
  for (const ReplyCase& c : kReadable) {
    const std::optional<float> value = parse_number_reply(c.reply);
    ASSERT_TRUE(value.has_value()) << "'" << c.reply << "'";
    EXPECT_EQ(*value, c.expected) << "'" << c.reply << "'";
  }
}

TEST(NumberReply, RefusesWhatTheFieldCannotHold) {
  for (const char* reply : {"abc", "1.2.3", "1\t", "1x", "1E5E", "1.5-3-", "1E--3", "--1", "1.E39",
                            "1.E99999", "inf", "NaN", "+Infinity ",
                            // a comma ends the field short of column 12
                            "Inf,", "NaN,", "-inf,5", "        Inf,",
                            // a long positive exponent is beyond the range whatever the mantissa
                            "E12345", "0E12345",
                            // a sign after a bare point starts no exponent
                            ".-3", "-.+3"}) {
    EXPECT_FALSE(parse_number_reply(reply).has_value()) << "'" << reply << "'";
  }
}

TEST(NumberReply, InfinityAndNanOnlyWhenTheyEndAtColumnTwelve) {
  EXPECT_EQ(parse_number_reply("    Infinity"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(parse_number_reply("        -inf"), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(*parse_number_reply("         nan")));
  EXPECT_EQ(parse_number_reply("         INF and more"), std::numeric_limits<float>::infinity());
}

}  // namespace
}  // namespace indexprep
