#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

namespace indexprep::platform {
namespace {

struct LineCase {
  std::vector<std::string> arguments;
  std::string line;
};

// Each line as CommandLineToArgvW splits it back into the arguments: in quotes, 2n backslashes
// before a quote are n backslashes and the quote closes, 2n+1 are n and a literal quote.
TEST(WindowsCommandLine, SplitsBackIntoTheArguments) {
  const LineCase cases[] = {
      {{R"(C:\prog\dicvol91.exe)", "lab6.dat", "lab6.lst"},
       R"("C:\prog\dicvol91.exe" lab6.dat lab6.lst)"},
      {{R"(C:\Program Files\x.exe)", "a b", ""}, R"("C:\Program Files\x.exe" "a b" "")"},
      {{"x.exe", R"(say "hi")"}, R"("x.exe" "say \"hi\"")"},
      {{"x.exe", R"(C:\peak lists\)"}, R"("x.exe" "C:\peak lists\\")"},
      {{"x.exe", R"(a\\b)"}, R"("x.exe" a\\b)"},
      {{"x.exe", R"(a\"b)"}, R"("x.exe" "a\\\"b")"},
      {{"x.exe", "tab\there", "line\nend"}, "\"x.exe\" \"tab\there\" \"line\nend\""},
      {{R"(C:\bin\)"}, R"("C:\bin\")"},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(windows_command_line(c.arguments), c.line) << c.line;
  }
}

TEST(WindowsCommandLine, RefusesWhatNoLineCanCarry) {
  EXPECT_EQ(windows_command_line({}), std::nullopt);
  EXPECT_EQ(windows_command_line({""}), std::nullopt);
  EXPECT_EQ(windows_command_line({R"(a"b.exe)"}), std::nullopt);
  EXPECT_EQ(windows_command_line({"x.exe", std::string("a\0b", 3)}), std::nullopt);
}

TEST(WindowsCommandLine, TellsCommandScriptsByTheNameWindowsOpens) {
  for (const char* script : {"run.bat", R"(C:\x\RUN.CMD)", "run.Bat. .", "run.cmd  "}) {
    EXPECT_TRUE(is_command_script(script)) << script;
  }
  for (const char* program : {"run.exe", "run.com", "bat", "run.batch", "cmd", ""}) {
    EXPECT_FALSE(is_command_script(program)) << program;
  }
}

}  // namespace
}  // namespace indexprep::platform
