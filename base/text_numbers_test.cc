// Text to number: the whole text or nothing, the nearest value, no locale, no blanks taken.
#include "base/text_numbers.h"

#include <gtest/gtest.h>

#include "base/text_fields.h"

namespace indexprep {
namespace {

TEST(TextNumbers, TheWholeTextOrNothing) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"1.5", 1.5},         {"-0.25", -0.25},        {"1.54056", 1.54056},   {"2E-3", 0.002},
      {"", std::nullopt},   {" 1", std::nullopt},    {"1 ", std::nullopt},   {"1,5", std::nullopt},
      {"+1", std::nullopt}, {"1e400", std::nullopt}, {"0x10", std::nullopt}, {".", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(whole_text_number<double>(c.text), c.value) << '"' << c.text << '"';
  }
  // 0.1 + 0.2 is not 0.3 in binary: the text is read to the double nearest it.
  EXPECT_EQ(whole_text_number<double>("0.30000000000000004"), 0.1 + 0.2);
  EXPECT_EQ(whole_text_number<int>("-12"), -12);
  EXPECT_EQ(whole_text_number<int>("2147483648"), std::nullopt);
  EXPECT_EQ(whole_text_number<std::size_t>("-1"), std::nullopt);
}

TEST(TextNumbers, ALeadingNumberIsTakenOffItsText) {
  std::string_view text = "2.0785 A neutrons";
  EXPECT_EQ(leading_number<double>(text), 2.0785);
  EXPECT_EQ(text, " A neutrons");
  EXPECT_EQ(leading_number<double>(text), std::nullopt);
  EXPECT_EQ(text, " A neutrons");
}

// A row of a listing read word by word, as a C++ stream would read it.
TEST(TextNumbers, ARowsWordsAreReadOneAfterAnother) {
  TextWords row("  12.5\t+2 -3e1 .5 nan +-1 P\r\n");
  EXPECT_EQ(row.number<int>(), 12);
  EXPECT_EQ(row.number<double>(), 0.5);  // what the whole number left
  EXPECT_EQ(row.number<double>(), 2.0);
  EXPECT_EQ(row.number<double>(), -30.0);
  EXPECT_EQ(row.number<double>(), 0.5);
  EXPECT_EQ(row.number<double>(), std::nullopt);
  EXPECT_EQ(row.word(), "nan");
  EXPECT_EQ(row.number<double>(), std::nullopt);
  EXPECT_EQ(row.word(), "+-1");
  EXPECT_EQ(row.word(), "P");
  EXPECT_EQ(row.word(), "");
}

TEST(TextFields, EachKindOfBlankTakenOffItsEnds) {
  EXPECT_EQ(strip_blanks_and_tabs("\t 1.5 \t"), "1.5");
  EXPECT_EQ(strip_blanks_and_tabs("\r1.5\n"), "\r1.5\n");
  EXPECT_EQ(strip_white_space("\r\n\t 1.5 2\n"), "1.5 2");
  EXPECT_EQ(strip_white_space(" \n "), "");
}

TEST(TextFields, ALineSplitAtRunsOfSeparators) {
  using Fields = std::vector<std::string_view>;
  EXPECT_EQ(fields_between(" 10.0\t 25,5;3 ", " \t"), (Fields{"10.0", "25,5;3"}));
  EXPECT_EQ(fields_between(" 10.0\t 25,5;3 ", " \t,;"), (Fields{"10.0", "25", "5", "3"}));
  EXPECT_EQ(fields_between("a b c", " ", 2), (Fields{"a", "b"}));
  EXPECT_EQ(fields_between(" \t ", " \t"), Fields{});
}

}  // namespace
}  // namespace indexprep
