#include "run/conversion_run.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake_system.h"
#include "records/console_dialogue.h"
#include "tests/support/process_ending.h"

namespace indexprep {
namespace {

const std::string kBanner = " Conversion *.pks file to ITO, TREOR & DICVOL formats\r\n \r\n";
const std::string kPrompts =
    " Enter sample shift in mm:  Enter column # for 2theta & intensity [3,1]: ";
const std::string kPause = "Pause - Enter command<CR> or <CR> to continue.\n";
const std::string kTitle =
    " p.pks                                                          0.100   1\r\n";

Ending run_on(platform::FakeSystem& system) {
  ConsoleDialogue console(system);
  return ending_of(system, [&] {
    const CommandLine command_line = read_command_line(system);
    ConversionRun(system, console, command_line).run();
  });
}

// The whole run on the in-memory system: the dialogue, the echo, the three files in order.
TEST(ConversionRun, ConvertsThePeakFileNamedByTheArgument) {
  platform::FakeSystem system;
  system.arguments = {"p.pks"};
  system.files["/lab/p.pks"].content = "10 0 20\r\n";
  system.input = "0.1\n\n\n\n";
  const Ending ending = run_on(system);
  EXPECT_EQ(ending.status, 0u);
  EXPECT_EQ(system.output,
            kBanner + kPrompts + "  20.000    10\r\n" + kPause + kTitle + kTitle + kTitle + kPause);
  // 20° lowered by cos 10° × 0.1 × 0.45836627°, worked by hand: 19.955.
  EXPECT_EQ(system.files["/lab/p.tre"].content,
            kTitle +
                "       19.955             9999\r\n\r\n"
                "CHOICE=3, VOL=1500, CEM=25, WAVE=1.54056,\r\nEND*\r\n\r\n");
  EXPECT_EQ(system.files["/lab/p.dic"].content.substr(kTitle.size(), 19), "  1 2 1 1 1 1 1 0\r\n");
  EXPECT_EQ(system.open_file_count(), 0u);
}

TEST(ConversionRun, OutputThatCannotBeOpenedEndsWithTheFileError) {
  platform::FakeSystem system;
  system.arguments = {"p.pks"};
  system.files["/lab/p.pks"].content = "10 0 20\r\n";
  system.files["/lab/p.ito"].directory = true;
  system.input = "0.1\n\n\n";
  const Ending ending = run_on(system);
  EXPECT_EQ(ending.status, 0u);
  EXPECT_EQ(system.output, kBanner + kPrompts + "  20.000    10\r\n" + kPause + kTitle + kTitle +
                               " *** File error\r\n" + kPause);
  EXPECT_EQ(system.files.count("/lab/p.tre"), 1u);
  EXPECT_EQ(system.files.count("/lab/p.dic"), 0u);
}

}  // namespace
}  // namespace indexprep

namespace indexprep {
namespace {

// The last three characters of the name go, but never across a folder separator.
TEST(ConversionRun, BaseNameCutNeverCrossesAFolderSeparator) {
  struct Case {
    const char* name;
    bool windows;
    const char* treor_file;
  };
  const Case cases[] = {
      {"ab", false, "/lab/tre"},
      {"sub/ab", false, "/lab/sub/tre"},
      {"sub/abc", false, "/lab/sub/tre"},
      {"sub/abcd", false, "/lab/sub/atre"},
      {"../sub/x.pks", false, "/lab/../sub/x.tre"},
      {"sub/a", false, "/lab/sub/tre"},
      {"sub\\ab", false, "/lab/subtre"},  // a backslash is a character of the name on POSIX
      {"sub\\ab", true, "/lab/sub\\tre"},
      {"sub/ab", true, "/lab/sub/tre"},
      {"C:ab", true, "/lab/C:tre"},
  };
  for (const Case& c : cases) {
    platform::FakeSystem system;
    system.windows_conventions = c.windows;
    system.arguments = {"-b", c.name};
    system.files[std::string("/lab/") + c.name].content = "10 0 20\r\n";
    run_on(system);
    EXPECT_EQ(system.files.count(c.treor_file), 1u) << c.name << " " << c.windows;
  }
}

}  // namespace
}  // namespace indexprep
