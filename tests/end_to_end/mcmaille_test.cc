// The McMaille file on request: written after the other three, which stay as they are.
#include <gtest/gtest.h>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

class McMaille : public ScratchRun {};

TEST_F(McMaille, DialogueWritesAFourthFileAndLeavesTheOthersAsTheyAre) {
  put("si.pks", silicon_peaks());
  const RunResult result = run({"--mcmaille", "si.pks"}, "0.05\n\n\n\n");
  EXPECT_EQ(result.output, kBanner + kShiftPrompt + kColumnPrompt + silicon_echo() + kPause +
                               titles(4, "si.pks", "   0.050   9") + kPause);
  EXPECT_EQ(result.status, 0);
  const Files files = files_in(work());
  for (const char* name : {"si.tre", "si.ito", "si.dic"}) {
    EXPECT_EQ(files.at(name), golden_file(std::string("argument-default-columns/after/") + name));
  }
  const std::string mcmaille = files.at("si.mcm.dat");
  EXPECT_EQ(mcmaille.substr(0, 75), title("si.pks", "   0.050   9"));
  // The first corrected peak, as the DICVOL file has it, and the strongest at 100.
  EXPECT_NE(mcmaille.find("! 2-theta and intensity\r\n  28.420 100\r\n"), std::string::npos);
}

TEST_F(McMaille, BatchNamesItAndTakesTheLineCap) {
  put("si.pks", silicon_peaks());
  const RunResult result = run({"-b", "--mcmaille", "-n", "5", "si.pks"}, "");
  EXPECT_EQ(result.output,
            error_lines("si.pks: 5 peaks, shift 0.000 mm -> si.tre si.ito si.dic si.mcm.dat\n"));
  const std::string mcmaille = read_file(work() / "si.mcm.dat");
  const std::size_t peaks = mcmaille.find("intensity\r\n") + 11;
  EXPECT_EQ(mcmaille.size() - peaks, 5u * 14u);
}

TEST_F(McMaille, NeverThePeakFile) {
  // A peak file of McMaille's own name gives names of its own.
  put("x.mcm.dat", "10 0 20\n");
  ASSERT_EQ(run({"-b", "--mcmaille", "x.mcm.dat"}, "").status, 0);
  EXPECT_EQ(files_in(work()).size(), 5u);
  EXPECT_EQ(read_file(work() / "x.mcm.dat"), "10 0 20\n");
  EXPECT_TRUE(fs::exists(work() / "x.mcm.mcm.dat"));
  // The McMaille name that is the peak file by another name is refused.
  put("s.pks", "10 0 20\n");
  fs::create_hard_link(work() / "s.pks", work() / "s.mcm.dat");
  const RunResult result = run({"--mcmaille", "s.pks"}, "0\n\n\n\n");
  EXPECT_EQ(result.output, kBanner + kShiftPrompt + kColumnPrompt + "  20.000    10\r\n" + kPause +
                               titles(4, "s.pks", "   0.000   1") + kFileError + kPause);
  EXPECT_EQ(read_file(work() / "s.pks"), "10 0 20\n");
  EXPECT_TRUE(fs::exists(work() / "s.dic"));
}

}  // namespace
}  // namespace indexprep::end_to_end
