#include "search/svg_text.h"

#include <gtest/gtest.h>

#include <string>

namespace indexprep {
namespace {

// Each case's text as a file may hold it, and the character data the picture writes for it;
// "\xEF\xBF\xBD" is U+FFFD, which stands for what XML does not allow.
TEST(SvgText, WritesOnlyCharactersXmlAllows) {
  const struct {
    const char* what;
    std::string text;
    std::string written;
  } cases[] = {
      {"markup", "LaB6 & Si <660c> \"a\"", "LaB6 &amp; Si &lt;660c&gt; &quot;a&quot;"},
      {"U+FFFE",
       "a\xEF\xBF\xBE"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"U+FFFF", "a\xEF\xBF\xBF", "a\xEF\xBF\xBD"},
      {"a lone surrogate", "a\xED\xA0\x80", "a\xEF\xBF\xBD"},
      {"C0 controls", std::string("a\x01\x1B[0m\0z", 8),
       "a\xEF\xBF\xBD\xEF\xBF\xBD[0m\xEF\xBF\xBDz"},
      {"line ends and tabs", "a\tb\r\nc", "a b  c"},
      {"an overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"past U+10FFFF",
       "\xF4\x90\x80\x80"
       "a",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
       "a"},
      {"Windows-1252", "Caf\xE9 \x80", "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"characters XML allows", "\xCE\xB1-Al2O3 \xF0\x9F\x98\x80 \xEE\x80\x80 \x7F",
       "\xCE\xB1-Al2O3 \xF0\x9F\x98\x80 \xEE\x80\x80 \x7F"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(svg_text(c.text), c.written) << c.what;
  }
}

}  // namespace
}  // namespace indexprep
