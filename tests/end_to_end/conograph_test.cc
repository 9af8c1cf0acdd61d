// Conograph's folder on request: written after the other files, holding the control file,
// the parameter file and the peak file that Conograph reads in its working folder, under the
// same rules as every output.
#include <gtest/gtest.h>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

class Conograph : public ScratchRun {
 protected:
  // The folder's files after one run on `peaks` as t.pks, in a fresh directory.
  Files folder_after(const std::string& peaks, const std::vector<std::string>& options,
                     const std::string& replies = "") const {
    RunResult result;
    files_of_run("t.pks", peaks, options, replies, result);
    EXPECT_EQ(result.status, 0);
    return files_in(work() / "t.conograph");
  }
};

// The lines of the parameter file between `from` and `to`, each ended by '|'.
std::string tags(const std::string& file, const std::string& from, const std::string& to) {
  const std::size_t start = file.find("    <" + from + ">");
  const std::size_t end = file.find("\r\n", file.find("    <" + to + ">"));
  std::string lines = file.substr(start, end - start) + "\r\n";
  std::string joined;
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t line_end = lines.find("\r\n", at);
    joined += lines.substr(at, line_end - at) + "|";
    at = line_end + 2;
  }
  return joined;
}

const std::string kPeakHead =
    "IGOR\r\nWAVES/O x, y, e\r\nBEGIN\r\nEND\r\n"
    "WAVES/O peak, peakpos, height, FWHM, Flag\r\nBEGIN\r\n";

TEST_F(Conograph, TheFolderHoldsWhatConographReads) {
  // 2θ corrected for 0.05 mm by hand: 20 - cos 10° × 0.05 × 0.45836627 = 19.9774.
  const Files files = folder_after("10 0 20\n30 0 25.5\n", {"-b", "--conograph", "-s", "0.05"});
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files.at("cntl.inp.xml"),
            "<ZCodeParameters>\r\n <ConographInputFile>\r\n"
            "  <ControlParamFile> t.inp.xml </ControlParamFile>\r\n"
            "  <PeakDataFile> t_pks.histogramIgor </PeakDataFile>\r\n"
            "  <OutputFile> t.index.xml </OutputFile>\r\n"
            " </ConographInputFile>\r\n</ZCodeParameters>\r\n");
  EXPECT_EQ(files.at("t_pks.histogramIgor"), kPeakHead +
                                                 "    1     19.9774          10   0.0800 1\r\n"
                                                 "    2     25.4776          30   0.0800 1\r\n"
                                                 "END\r\n");
  const std::string parameters = files.at("t.inp.xml");
  EXPECT_TRUE(
      parameters.starts_with("<?xml version='1.0' encoding='UTF-8' ?>\r\n"
                             "<ZCodeParameters>\r\n  <ConographParameters>\r\n"));
  EXPECT_EQ(tags(parameters, "IsAngleDispersion", "SearchLevel"),
            "    <IsAngleDispersion> 1 </IsAngleDispersion>|"
            "    <ConversionParameters>  </ConversionParameters>|"
            "    <ZeroPointShiftParameter> 0.0 </ZeroPointShiftParameter>|"
            "    <WaveLength> 1.54056 </WaveLength>|    <SearchLevel> 1 </SearchLevel>|");
  EXPECT_EQ(tags(parameters, "MaxPrimitiveUnitCellVolume", "MaxPrimitiveUnitCellVolume"),
            "    <MaxPrimitiveUnitCellVolume> AUTO </MaxPrimitiveUnitCellVolume>|");
  EXPECT_EQ(tags(parameters, "MaxUnitCellEdgeABC", "MaxUnitCellEdgeABC"),
            "    <MaxUnitCellEdgeABC> 1000.0 </MaxUnitCellEdgeABC>|");
  EXPECT_TRUE(parameters.ends_with("  </ConographParameters>\r\n</ZCodeParameters>\r\n"));
  std::size_t bravais = 0;
  for (std::size_t at = 0; (at = parameters.find("> 1 </Output", at)) != std::string::npos; ++at) {
    ++bravais;
  }
  EXPECT_EQ(bravais, 14u);  // every Bravais type searched and given
}

TEST_F(Conograph, IntensitiesWidthsWavelengthAndLimitsAsGiven) {
  // No intensities: each peak 100; a width of the user's; another wavelength and limits.
  const Files files =
      folder_after("10 0 20\n30 0 25.5\n", {"-b", "--conograph", "-c", "3", "--fwhm", "0.015", "-w",
                                            "1.23795", "--max-volume", "2000", "--max-edge", "30"});
  EXPECT_EQ(files.at("t_pks.histogramIgor"), kPeakHead +
                                                 "    1     20.0000         100   0.0150 1\r\n"
                                                 "    2     25.5000         100   0.0150 1\r\n"
                                                 "END\r\n");
  const std::string parameters = files.at("t.inp.xml");
  EXPECT_EQ(tags(parameters, "WaveLength", "WaveLength"),
            "    <WaveLength> 1.23795 </WaveLength>|");
  EXPECT_EQ(tags(parameters, "MaxPrimitiveUnitCellVolume", "MaxPrimitiveUnitCellVolume"),
            "    <MaxPrimitiveUnitCellVolume> 2000 </MaxPrimitiveUnitCellVolume>|");
  EXPECT_EQ(tags(parameters, "MaxUnitCellEdgeABC", "MaxUnitCellEdgeABC"),
            "    <MaxUnitCellEdgeABC> 30. </MaxUnitCellEdgeABC>|");
  for (const char* width : {"0", "5.1", "x"}) {
    const RunResult refused = run({"-b", "--conograph", "--fwhm", width, "t.pks"}, "");
    EXPECT_EQ(
        refused.error,
        error_lines("indexprep: invalid width '" + std::string(width) +
                    "' (0.001 to 5 degrees)\nTry 'indexprep --help' for more information.\n"));
    EXPECT_EQ(refused.status, 2);
  }
}

TEST_F(Conograph, DialogueAndBatchGiveTheSameFolder) {
  const Files batch = folder_after(silicon_peaks(), {"-b", "-s", "0.05", "--conograph"});
  const RunResult dialogue = run({"--conograph", "t.pks"}, "0.05\n\n\n\n");
  // A fifth progress line, for the folder.
  EXPECT_EQ(dialogue.output, kBanner + kShiftPrompt + kColumnPrompt + silicon_echo() + kPause +
                                 titles(4, "t.pks", "   0.050   9") + kPause);
  EXPECT_EQ(files_in(work() / "t.conograph"), batch);
  const RunResult summary = run({"-b", "-s", "0.05", "--conograph", "t.pks"}, "");
  EXPECT_EQ(summary.output,
            error_lines("t.pks: 9 peaks, shift 0.050 mm -> t.tre t.ito t.dic t.conograph/\n"));
}

TEST_F(Conograph, NeverThroughALinkNorOverAFileNorOverThePeakFile) {
  if (testing_windows()) {
    GTEST_SKIP() << "links and hard links as made here are POSIX";
  }
  fs::create_directory(work());
  put("t.pks", "10 0 20\n");
  fs::create_directory(scratch() / "elsewhere");
  fs::create_directory_symlink(scratch() / "elsewhere", work() / "t.conograph");
  const RunResult linked = run({"-b", "--conograph", "t.pks"}, "");
  EXPECT_EQ(linked.error, "t.pks: cannot write t.conograph/: Not a folder\n");
  EXPECT_EQ(linked.status, 1);
  EXPECT_TRUE(fs::is_empty(scratch() / "elsewhere"));
  fs::remove(work() / "t.conograph");
  put("t.conograph", "a file of the user's\n");
  const RunResult dialogue = run({"--conograph", "t.pks"}, "0\n\n\n\n");
  EXPECT_EQ(dialogue.output, kBanner + kShiftPrompt + kColumnPrompt + "  20.000    10\r\n" +
                                 kPause + titles(4, "t.pks", "   0.000   1") + kFileError + kPause);
  EXPECT_EQ(read_file(work() / "t.conograph"), "a file of the user's\n");
  // The peak file itself, by another name inside the folder, is never written.
  fs::remove(work() / "t.conograph");
  fs::create_directory(work() / "t.conograph");
  fs::create_hard_link(work() / "t.pks", work() / "t.conograph" / "t_pks.histogramIgor");
  const RunResult inside = run({"-b", "--conograph", "t.pks"}, "");
  EXPECT_EQ(inside.error,
            "t.pks: cannot write t.conograph/t_pks.histogramIgor: it is the peak file itself\n");
  EXPECT_EQ(read_file(work() / "t.pks"), "10 0 20\n");
}

}  // namespace
}  // namespace indexprep::end_to_end
