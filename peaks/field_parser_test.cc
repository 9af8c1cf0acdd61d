#include "peaks/field_parser.h"

#include <gtest/gtest.h>

#include <bit>

#include <cmath>
#include <string>
#include <vector>

namespace indexprep {
namespace {

class Console final : public RecordDestination {
 public:
  void take_record(std::string_view characters, bool terminated) override {
    lines += std::string(characters) + (terminated ? "\r\n" : "");
  }
  std::string lines;
};

constexpr float kUntouched = 99.0f;

struct ParseCase {
  std::string line;
  int max_values;
  int result;
  std::vector<float> slots;  ///< slots 1, 2, ... after the call; the rest stay untouched
};

const float U = kUntouched;
const std::vector<ParseCase> kCases = {
    {"  12.5, 1 ,100", 9, 3, {12.5f, 1, 100}},
    {",7", 9, 2, {U, 7}},
    {"1,,3", 9, 3, {1, U, 3}},
    {"1,2,", 9, 2, {1, 2}},
    {"1,,", 9, 2, {1}},
    {"", 9, 0, {}},
    {"3,1", 2, 2, {3, 1}},
    {"3", 2, 1, {3}},
    {"4 2 7", 2, 2, {4, 2}},
    {"4 2 x", 2, 2, {4, 2}},  // the rest of the line is never examined
    {"E", 2, kEndLine, {}},
    {"e    ", 9, kEndLine, {}},
    {"1 2 3 4 5 6 7 8 9 x", 9, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {".", 9, 1, {0}},
    {".5 5.", 9, 2, {0.5f, 5}},
    {"-.5", 9, 1, {-0.5f}},
    {"+3", 9, 1, {3}},
    {"1+2*3", 9, 1, {9}},  // strictly left to right
    {"2*3^2", 9, 1, {36}},
    {"1-2", 9, 1, {-1}},      // a minus after a number continues the expression
    {"1 -2", 9, 2, {1, -2}},  // after a separator it begins a field
    {"4^0.5", 9, 1, {2}},
    {"10/4", 9, 1, {2.5f}},
    {"0.1", 9, 1, {0.1f}},
    {"  1 ,  2", 9, 2, {1, 2}},
    {std::string(78, ' ') + "12", 9, 1, {12}},  // ended by the blank after column 80
    {std::string(79, ' ') + "1x", 9, 1, {1}},   // column 81 is never looked at
};

TEST(ParseFields, CountsFieldsAndWritesOnlyTheSlotsOfCompletedFields) {
  for (const ParseCase& c : kCases) {
    FieldValues values;
    values.slots.fill(kUntouched);
    Console console;
    EXPECT_EQ(parse_fields(c.line, c.max_values, values, console), c.result)
        << "'" << c.line << "'";
    for (int slot = 1; slot <= FieldValues::kSlots; ++slot) {
      const float expected =
          slot <= static_cast<int>(c.slots.size()) ? c.slots[slot - 1] : kUntouched;
      EXPECT_EQ(values.slot(slot), expected) << "'" << c.line << "' slot " << slot;
    }
    EXPECT_EQ(console.lines, "") << "'" << c.line << "'";
  }
}

TEST(ParseFields, SyntaxErrorsWriteTheErrorRecordAndKeepEarlierSlots) {
  const std::vector<ParseCase> errors = {
      {"2 x", 9, kSyntaxError, {2}},
      {"END", 9, kSyntaxError, {}},
      {"1+-2", 9, kSyntaxError, {}},
      {"1 + 2", 9, kSyntaxError, {1}},  // the blank completed field 1 first
      {"  e", 9, kSyntaxError, {}},     // an end line has its letter in column 1
      {"*2", 9, kSyntaxError, {}},
      {"1,/2", 9, kSyntaxError, {1}},
      {"1.2.3", 9, kSyntaxError, {}},
      {"0^2", 9, kSyntaxError, {}},
      {"-2^2", 9, kSyntaxError, {}},
      {"2^-1", 9, kSyntaxError, {}},
      {"7 1-", 9, kSyntaxError, {7}},  // found at the blank after column 80
      {"1\t2", 9, kSyntaxError, {}},
  };
  for (const ParseCase& c : errors) {
    FieldValues values;
    values.slots.fill(kUntouched);
    Console console;
    EXPECT_EQ(parse_fields(c.line, c.max_values, values, console), kSyntaxError) << c.line;
    std::string columns = c.line;
    columns.resize(80, ' ');
    EXPECT_EQ(console.lines, " *** Error in line: " + columns + "\r\n");
    for (int slot = 1; slot <= FieldValues::kSlots; ++slot) {
      const float expected =
          slot <= static_cast<int>(c.slots.size()) ? c.slots[slot - 1] : kUntouched;
      EXPECT_EQ(values.slot(slot), expected) << c.line << " slot " << slot;
    }
  }
}

TEST(ParseFields, DivisionByZeroGivesInfinityAndZeroByZeroNotANumber) {
  FieldValues values;
  Console console;
  EXPECT_EQ(parse_fields("1/0 0/0 -1/0", 9, values, console), 3);
  EXPECT_EQ(values.slot(1), INFINITY);
  EXPECT_TRUE(std::isnan(values.slot(2)));
  EXPECT_EQ(values.slot(3), -INFINITY);
}

TEST(ParseFields, DecimalDigitsAddUpThroughASinglePrecisionDivisor) {
  FieldValues values;
  Console console;
  // Worked by hand: 28 + 4/10 + 4/100 + 1/1000 + 7/10000, each divisor a single-precision
  // power of ten, summed in double and rounded to single, is the float 28.441699981689453.
  EXPECT_EQ(parse_fields("28.4417", 9, values, console), 1);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(values.slot(1)), 0x41E3889Au);
  // Eighty digits after the point overflow no divisor into trouble.
  EXPECT_EQ(parse_fields("." + std::string(79, '3'), 9, values, console), 1);
  EXPECT_NEAR(values.slot(1), 1.0f / 3.0f, 1e-7f);
}

TEST(ParseFields, HugeValuesBecomeInfinityInTheirSlot) {
  FieldValues values;
  Console console;
  EXPECT_EQ(parse_fields(std::string(60, '9'), 9, values, console), 1);
  EXPECT_EQ(values.slot(1), INFINITY);
}

}  // namespace
}  // namespace indexprep
