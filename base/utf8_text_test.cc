// The one UTF-8 check in its two forms, and a line of unknown encoding made UTF-8.
#include "base/utf8_text.h"

#include <gtest/gtest.h>

namespace indexprep {
namespace {

TEST(Utf8Text, EachSequenceMeasuredInBothForms) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::size_t shaped, well_formed;
  } cases[] = {
      {"ASCII", "A", 1, 1},
      {"é", "\xC3\xA9", 2, 2},
      {"€", "\xE2\x82\xAC", 3, 3},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", 4, 4},
      {"an overlong '/'", "\xC0\xAF", 2, 0},
      {"an overlong NUL of three", "\xE0\x80\x80", 3, 0},
      {"a surrogate", "\xED\xA0\x80", 3, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 4, 0},
      {"a lead past F4", "\xF5\x80\x80\x80", 4, 0},
      {"cut short", "\xC3", 0, 0},
      {"a stray continuation", "\x80", 0, 0},
      {"a lead of five", "\xF8\x80\x80\x80\x80", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_length(c.bytes, 0, Utf8Form::shaped), c.shaped) << c.name;
    EXPECT_EQ(utf8_length(c.bytes, 0, Utf8Form::well_formed), c.well_formed) << c.name;
  }
}

TEST(Utf8Text, ALineNotInUtf8IsReadAsWindows1252) {
  EXPECT_EQ(as_utf8("2\xC3\x97 \xE2\x82\xAC"), "2\xC3\x97 \xE2\x82\xAC");
  EXPECT_EQ(as_utf8("5 \x80, 20\xB0"), "5 \xE2\x82\xAC, 20\xC2\xB0");
}

}  // namespace
}  // namespace indexprep
