// The cell check end to end: the peaks read as a conversion reads them, a listing of our own
// making beside the peak file and a typed cell, the ranked table, the file that keeps it, the
// JSON, and the problems and statuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/end_to_end/console_texts.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

namespace fs = std::filesystem;

class CellCheck : public ScratchRun {};

// The first twelve lines of a 4 Å cubic P cell at Cu Kα1 (worked out in Python).
const std::string kCubicPeaks =
    "100 0 22.206\n100 0 31.607\n100 0 38.968\n100 0 45.305\n100 0 51.011\n100 0 56.289\n"
    "100 0 66.004\n100 0 70.579\n100 0 75.029\n100 0 79.387\n100 0 83.685\n100 0 87.946\n";

// DICVOL91's listing as its blocks stand, with the right cubic cell, a wrong tetragonal one
// of three times its volume, and a hexagonal one that is the cubic lattice itself once its lines
// show its R centring (the hexagonal axes of the cube's threefold axis).
const std::string kListing =
    "                      C U B I C    S Y S T E M \n"
    "      DIRECT PARAMETERS :    A=  4.00010    VOLUME=    64.00\n"
    "  =====>  CELL VOLUME =    64.0 A**3     M(12)= 500.0  F(12)= 100.0(0.0010, 12)\n"
    "                  T E T R A G O N A L    S Y S T E M \n"
    "      DIRECT PARAMETERS :    A=  4.00010  C= 12.00030    VOLUME=   192.01\n"
    "  =====>  CELL VOLUME =   192.0 A**3     M(12)=  40.0  F(12)=  20.0(0.0010, 40)\n"
    "                     H E X A G O N A L    S Y S T E M \n"
    "      DIRECT PARAMETERS :    A=  5.65690  C=  6.92820    VOLUME=   192.00\n"
    "  =====>  CELL VOLUME =   192.0 A**3     M(12)=   9.0  F(12)=   5.0(0.0100, 99)\n";

TEST_F(CellCheck, RanksTheCellThatExplainsTheLinesFirstAndKeepsTheTable) {
  put("c.pks", kCubicPeaks);
  put("c.dvo", kListing);  // the name our DICVOL file leads to, found beside the peak file
  const RunResult result = run({"--cells", "--cell", "4.001 4.001 4.001", "c.pks"}, "");
  EXPECT_EQ(result.status, 0) << result.error;
  const std::string header =
      "rank lattice        a        b        c    alpha     beta    gamma          V    M20"
      "    F20  lines    zero  found by\n";
  const std::string shown_header = error_lines(header);  // text lines of the system
  ASSERT_EQ(result.output.substr(0, shown_header.size()), shown_header);
  std::string first = result.output.substr(
      shown_header.size(), result.output.find('\n', shown_header.size()) - shown_header.size());
  if (first.ends_with('\r')) {
    first.pop_back();
  }
  EXPECT_EQ(first.substr(0, 77),
            "   1 cP        4.0000   4.0000   4.0000   90.000   90.000   90.000      64.00");
  EXPECT_TRUE(first.ends_with("12/12   0.000  DICVOL91 x2, typed")) << first;
  // No input file is written; the table is kept beside the peak file with the hkl table.
  EXPECT_FALSE(fs::exists(work() / "c.tre"));
  const std::string kept = read_file(work() / "c.cells.txt");
  EXPECT_NE(kept.find("   1   0   0    22.206    22.206"), std::string::npos) << kept;
  EXPECT_NE(kept.find("unindexed: none"), std::string::npos);
  const RunResult json = run({"--cells", "--json", "c.pks"}, "");
  EXPECT_EQ(json.status, 0);
  EXPECT_TRUE(json.output.starts_with(
      "[\n  {\"rank\": 1, \"system\": \"cubic\", \"centring\": \"P\", \"cell\": [4.0000"))
      << json.output;
  // The wrong cell is three times the right one's volume: a super-cell, below it, folded
  // under it on the console and kept in the file.
  EXPECT_NE(result.output.find(error_lines("          and 1 super-cell of it\n"
                                           "2 rows in all in c.cells.txt\n")),
            std::string::npos)
      << result.output;
  EXPECT_NE(kept.find("   2 tP "), std::string::npos) << kept;
  EXPECT_NE(kept.find("(super-cell of 1)"), std::string::npos);
  EXPECT_NE(json.output.find("\"found_by\": [{\"program\": \"DICVOL91\", \"cell\": [4.0001, "
                             "4.0001, 4.0001, 90, 90, 90], \"figure_of_merit\": 500, "
                             "\"figure\": \"M(12)\"}, {\"program\": \"DICVOL91\", \"cell\": "
                             "[5.6569, 5.6569, 6.9282, 90, 90, 120]"),
            std::string::npos)
      << json.output;
}

TEST_F(CellCheck, ProblemsAndStatuses) {
  struct Case {
    std::vector<std::string> arguments;
    std::string peaks;
    std::string error;
    int status;
    bool kept_table_a_folder = false;
    bool kept_table_a_listing = false;
  };
  const std::string try_help = "\nTry 'indexprep --help' for more information.\n";
  const Case cases[] = {
      {{"--cells", "--cell", "1 2", "p.pks"},
       kCubicPeaks,
       "indexprep: invalid cell '1 2' (a b c, or a b c alpha beta gamma, of a cell)" + try_help,
       2},
      {{"--cells", "--cell", "1 1 1 120 120 120", "p.pks"},
       kCubicPeaks,
       "indexprep: invalid cell '1 1 1 120 120 120' (a b c, or a b c alpha beta gamma, of a "
       "cell)" +
           try_help,
       2},
      // Decimal commas where blanks separate the numbers: three edges or six numbers.
      {{"--cells", "--cell", "4,0 4,0 4,0", "p.pks"},
       kCubicPeaks,
       "indexprep: invalid cell '4,0 4,0 4,0' (a b c, or a b c alpha beta gamma, of a cell)" +
           try_help,
       2},
      // Reflections by the hundred million below the last line: refused, not walked.
      {{"--cells", "--cell", "1000 1000 1000", "--cell", "1e200 1e200 1", "p.pks"},
       kCubicPeaks,
       "indexprep: invalid cell '1e200 1e200 1' (a b c, or a b c alpha beta gamma, of a cell)" +
           try_help,
       2},
      {{"--cells", "--cell", "1000 1000 1000", "p.pks"},
       kCubicPeaks,
       "p.pks: typed cell 1: a cell too large to check against these lines (V 1000000000 A3)\n",
       1},
      // The kept table cannot be written: said, and no success.
      {{"--cells", "--cell", "4 4 4", "p.pks"},
       kCubicPeaks,
       "p.pks: cannot write p.cells.txt: " + on_target("Is a directory", "Access denied.") + "\n",
       1,
       true},
      // Nor over a listing it read.
      {{"--cells", "p.pks", "p.cells.txt"},
       kCubicPeaks,
       "p.pks: cannot write p.cells.txt: it is a listing read\n",
       1,
       false,
       true},
      {{"--cells"},
       kCubicPeaks,
       "indexprep: --cells needs the peak file, and the listings to check if any" + try_help,
       2},
      {{"--cells", "p.pks"},
       kCubicPeaks,
       "p.pks: no candidate cells: name the listings, or give --cell\n",
       1},
      {{"--cells", "p.pks", "p.pks"},
       kCubicPeaks,
       "p.pks: p.pks: not a listing of DICVOL91, McMaille or Conograph\n"
       "p.pks: no candidate cells: name the listings, or give --cell\n",
       1},
      {{"--cells", "p.pks", "other.dvo"},
       kCubicPeaks,
       "p.pks: other.dvo: a listing of other lines (line 1 is 12.300, not 22.206): left out\n"
       "p.pks: no candidate cells: name the listings, or give --cell\n",
       1},
      // A listing named that cannot be used: said, the rest checked, and no success; a
      // second peak file among the listings (a user's --cells *.pks) is no listing.
      {{"--cells", "--cell", "4 4 4", "p.pks", "empty.dvo", "b.pks"},
       kCubicPeaks,
       "p.pks: empty.dvo: empty\n"
       "p.pks: b.pks: not a listing of DICVOL91, McMaille or Conograph\n",
       1},
      // DICVOL91 was given the lines at another wavelength: the conversion's options were others.
      {{"--cells", "--cell", "4 4 4", "p.pks", "w.dvo"},
       kCubicPeaks,
       "p.pks: w.dvo: DICVOL91 was given the lines at 1.23795 A, these are checked at 1.54056 A: "
       "left out (give -w 1.23795 and the conversion's options)\n",
       1},
      {{"--cells", "--cell", "4 4 4", "p.pks", "w.imp"},
       kCubicPeaks,
       "p.pks: w.imp: McMaille was given the lines at 1.23795 A, these are checked at 1.54056 A: "
       "left out (give -w 1.23795 and the conversion's options)\n",
       1},
      // Conograph's parameter file beside its listing states the wavelength it was given.
      {{"--cells", "--cell", "4 4 4", "p.pks", "c/p.index.xml"},
       kCubicPeaks,
       "p.pks: c/p.index.xml: Conograph was given the lines at 1.23795 A, these are checked at "
       "1.54056 A: left out (give -w 1.23795 and the conversion's options)\n",
       1},
      {{"--cells", "--cell", "4 4 4", "p.pks"},
       "100 0 22.206\n100 0 31.607\n",
       "p.pks: fewer than 5 lines (2): no cell can be checked\n",
       1},
  };
  for (const Case& c : cases) {
    fs::remove_all(work());
    fs::create_directory(work());
    put("p.pks", c.peaks);
    if (c.kept_table_a_folder) {
      fs::create_directory(work() / "p.cells.txt");
    }
    if (c.kept_table_a_listing) {
      put("p.cells.txt", kListing);
    }
    // DICVOL91's echo of the lines it was given, which are another list's.
    put("other.dvo",
        "\n                                    INPUT DATA\n"
        "            EXPERIMENTAL                                   EXPERIMENTAL\n"
        "              2-THETA                                          ERROR\n\n"
        "               12.300                                         0.030\n" +
            kListing);
    put("empty.dvo", " \n");
    put("w.dvo", "                               WAVELENGTH = 1.237950\n" + kListing);
    put("w.imp",
        " Wavelength :   1.23795 Zeropoint :   0.0000\n\n"
        "     FINAL LIST OF CELL PROPOSALS, sorted by F(20) :\n\n"
        "12  100.00     64.000  1.00      4.0001   4.0001   4.0001  90.000  90.000  90.000    P\n");
    fs::create_directory(work() / "c");
    put("c/p.index.xml",
        "<ZCodeParameters>\n <ConographOutput>\n  <LatticeCandidate number=\"1\">\n"
        "   <CrystalSystem>  Cubic(P) </CrystalSystem>\n"
        "   <OptimizedLatticeParameters> 4.0 4.0 4.0 90 90 90 </OptimizedLatticeParameters>\n"
        "  </LatticeCandidate>\n </ConographOutput>\n</ZCodeParameters>\n");
    put("c/p.inp.xml",
        "<ZCodeParameters>\n  <WaveLength> 1.23795 </WaveLength>\n</ZCodeParameters>\n");
    put("b.pks", kCubicPeaks);
    const RunResult result = run(c.arguments, "");
    EXPECT_EQ(result.error, error_lines(c.error)) << c.arguments.back();
    EXPECT_EQ(result.status, c.status) << c.arguments.back();
  }
}

TEST_F(CellCheck, AListingsTextIsTakenWhateverItHolds) {
  // Each program's listing with CR line ends (an old Mac editor's) reads as with LF; a
  // figure's label holding control characters and bytes that are no UTF-8 goes out as valid
  // JSON text.
  const std::string listings[][2] = {
      {"dvo", kListing},
      {"imp",
       " Wavelength :   1.54056 Zeropoint :   0.0000\n\n"
       "     FINAL LIST OF CELL PROPOSALS, sorted by F(20) :\n\n"
       "12  100.00     64.000  1.00      4.0001   4.0001   4.0001  90.000  90.000  90.000    P  "
       "Cubic\n\n"},
      {"index.xml",
       "<ZCodeParameters>\n <ConographOutput>\n  <LatticeCandidate number=\"1\">\n"
       "   <CrystalSystem>  Cubic(P) </CrystalSystem>\n"
       "   <OptimizedLatticeParameters> 4.0 4.0 4.0 90 90 90 </OptimizedLatticeParameters>\n"
       "  </LatticeCandidate>\n </ConographOutput>\n</ZCodeParameters>\n"}};
  put("p.pks", kCubicPeaks);
  for (const auto& [ending, listing] : listings) {
    std::string cr = listing;
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    put("cr." + ending, cr);
    put("lf." + ending, listing);
    const RunResult lf_run = run({"--cells", "p.pks", "lf." + ending}, "");
    const RunResult cr_run = run({"--cells", "p.pks", "cr." + ending}, "");
    EXPECT_EQ(lf_run.status, 0) << lf_run.error;
    EXPECT_EQ(cr_run.status, 0) << cr_run.error;
    EXPECT_EQ(cr_run.error, "");
    EXPECT_NE(cr_run.output.find("   1 cP        4.0000   4.0000   4.0000"), std::string::npos)
        << ending << cr_run.output;
    EXPECT_EQ(cr_run.output, lf_run.output);
  }
  std::string odd = kListing;
  odd.replace(odd.find("M(12)"), 5, "M(2\t0\x01\x1b[31m\xff)");
  put("odd.dvo", odd);
  const RunResult json = run({"--cells", "--json", "p.pks", "odd.dvo"}, "");
  EXPECT_EQ(json.status, 0) << json.error;
  EXPECT_NE(json.output.find("\"figure\": \"M(2\\u00090\\u0001\\u001b[31m\xEF\xBF\xBD)\""),
            std::string::npos)
      << json.output;
  for (const char c : json.output) {
    EXPECT_TRUE(c == '\n' || c == '\r' || static_cast<unsigned char>(c) >= 0x20) << int(c);
  }
}

// A zero the lines show beyond DICVOL91's tolerance: the check says what to convert again with,
// the zero already given counted in.
TEST_F(CellCheck, AZeroTheLinesShowIsToldAsTheOptionToConvertWith) {
  put("z.pks",
      "100 0 22.306\n100 0 31.707\n100 0 39.068\n100 0 45.405\n100 0 51.111\n100 0 56.389\n"
      "100 0 66.104\n100 0 70.679\n100 0 75.129\n100 0 79.487\n100 0 83.785\n100 0 88.046\n");
  const RunResult plain = run({"--cells", "--cell", "4 4 4", "z.pks"}, "");
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.error, error_lines("z.pks: the first row's zero is 0.100 deg: convert again with "
                                     "-z 0.100\n"));
  const RunResult given = run({"--cells", "-z", "0.04", "--cell", "4 4 4", "z.pks"}, "");
  EXPECT_EQ(given.error, error_lines("z.pks: the first row's zero is 0.060 deg: convert again with "
                                     "-z 0.100\n"));
  // Within the tolerance, nothing is said.
  EXPECT_EQ(run({"--cells", "-z", "0.1", "--cell", "4 4 4", "z.pks"}, "").error, "");
}

// The same lines 0.1° high: a first row that does not answer them gives no zero to convert
// again with, only what it lacks and what to try.
TEST_F(CellCheck, NoZeroIsAdvisedFromARowThatIsNoAnswer) {
  struct Case {
    const char* peaks;
    const char* said;
  };
  const Case cases[] = {
      // Five lines for a cubic edge and a zero: too few to test the fit.
      {"100 0 22.306\n100 0 31.707\n100 0 39.068\n100 0 45.405\n100 0 51.111\n",
       "z.pks: no row answers the lines: the first row fits 5 of the 5 lines with 2 parameters, "
       "too few lines to test it; try more lines\n"},
      // Twelve lines of the cube and three of something else.
      {"100 0 22.306\n100 0 25.000\n100 0 31.707\n100 0 35.000\n100 0 39.068\n100 0 45.405\n"
       "100 0 51.111\n100 0 56.389\n100 0 60.000\n100 0 66.104\n100 0 70.679\n100 0 75.129\n"
       "100 0 79.487\n100 0 83.785\n100 0 88.046\n",
       "z.pks: no row answers the lines: the first row leaves 3 of the 15 lines unexplained; try "
       "another tolerance, or the lines it leaves over indexed on their own (an impurity's or a "
       "second phase's)\n"},
  };
  for (const Case& c : cases) {
    put("z.pks", c.peaks);
    const RunResult result = run({"--cells", "--cell", "4 4 4", "z.pks"}, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.error, error_lines(c.said));
  }
}

// A German HighScore export of an fcc alloy's 8 broad lines (a 3.9206, FWHM 0.8 to 3.6 deg),
// the first two moved 0.06 deg apart by stacking faults, beyond the fixed window and any zero:
// each line is indexed within its own width, and the typed cell is the cubic F lattice.
TEST_F(CellCheck, ABroadLineIsIndexedWithinItsWidth) {
  put("p.txt",
      "\xEF\xBB\xBFNr.\tPos. [\xC2\xB0"
      "2Th.]\tH\xC3\xB6he [cts]\tFWHM links [\xC2\xB0"
      "2Th.]\td-Wert [\xC3\x85]\tRel. Int. [%]\r\n"
      "1\t39,8498\t12300,00\t0,8000\t2,26029\t100,00\r\n"
      "2\t46,2151\t5658,00\t1,0000\t1,96271\t46,00\r\n"
      "3\t67,5280\t3198,00\t1,4000\t1,38596\t26,00\r\n"
      "4\t81,3173\t3444,00\t1,8000\t1,18223\t28,00\r\n"
      "5\t85,7798\t984,00\t1,9000\t1,13178\t8,00\r\n"
      "6\t103,6242\t492,00\t2,6000\t0,98002\t4,00\r\n"
      "7\t117,8078\t1353,00\t3,2000\t0,89954\t11,00\r\n"
      "8\t122,9675\t1230,00\t3,6000\t0,87663\t10,00\r\n");
  const RunResult result =
      run({"--cells", "--export", "--cell", "3.9206 3.9206 3.9206", "p.txt"}, "");
  EXPECT_EQ(result.status, 0) << result.error;
  EXPECT_NE(result.output.find("   1 cF        3.9207   3.9207   3.9207   90.000   90.000   "
                               "90.000      60.27  300.2   42.0    8/8   0.004  typed"),
            std::string::npos)
      << result.output;
}

// A batch over *.txt after the check meets its kept table, and leaves it out.
TEST_F(CellCheck, ABatchRunLeavesTheKeptTableOut) {
  put("c.txt", kCubicPeaks);
  const RunResult before = run({"-b", "c.txt"}, "");
  ASSERT_EQ(run({"--cells", "--cell", "4 4 4", "c.txt"}, "").status, 0);
  const RunResult batch = run({"-b", "c.txt", "c.cells.txt"}, "");
  EXPECT_EQ(batch.status, before.status);
  EXPECT_EQ(batch.output, before.output);
  EXPECT_EQ(batch.error, error_lines("c.cells.txt: left out: a cell check's table this program "
                                     "wrote\n"));
}

TEST_F(CellCheck, ListingsBeyondAnyProgramsAreBounded) {
  put("p.pks", kCubicPeaks);
  std::string many = "                      C U B I C    S Y S T E M \n";
  for (int cell = 0; cell < 10001; ++cell) {
    many +=
        "      DIRECT PARAMETERS :    A=  4.00010    VOLUME=    64.00\n"
        "  =====>  CELL VOLUME =    64.0 A**3     M(12)= 500.0  F(12)= 100.0(0.0010, 12)\n";
  }
  put("many.dvo", many);
  put("huge.dvo", "");
  fs::resize_file(work() / "huge.dvo", (64u << 20) + 1);
  const RunResult result = run({"--cells", "--cell", "4 4 4", "p.pks", "many.dvo", "huge.dvo"}, "");
  EXPECT_EQ(result.error, error_lines("p.pks: huge.dvo: longer than any listing (64 MB): left out\n"
                                      "p.pks: 10001 candidate cells: the first 10000 checked\n"));
  EXPECT_EQ(result.status, 1);  // a listing named and left out
  // One lattice, found 10000 times by DICVOL91 and once typed.
  EXPECT_NE(result.output.find("   1 cP "), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("   2 "), std::string::npos) << result.output;
}

// A reader of the table that closes the output after the rows it wants (`| head`) loses
// nothing of the kept table, and the check ends as it would have.
TEST_F(CellCheck, AReaderThatClosesTheOutputLosesNoKeptTable) {
  if (testing_windows()) {
    GTEST_SKIP() << "a pipe whose reading end is closed, made by the POSIX runner";
  }
  put("c.pks", kCubicPeaks);
  put("c.dvo", kListing);
  ASSERT_EQ(run({"--cells", "--cell", "4.001 4.001 4.001", "c.pks"}, "").status, 0);
  const std::string kept = read_file(work() / "c.cells.txt");
  fs::remove(work() / "c.cells.txt");
  for (const bool json : {false, true}) {
    RunRequest unread = request({"--cells", "--cell", "4.001 4.001 4.001", "c.pks"}, "");
    if (json) {
      unread.arguments.insert(unread.arguments.begin(), "--json");
    }
    unread.output_unread = true;
    const RunResult result = run_program(unread);
    EXPECT_EQ(result.error, "") << json;
    EXPECT_EQ(result.status, 0) << json;
    EXPECT_EQ(result.killed_by, 0) << json;
    EXPECT_EQ(read_file(work() / "c.cells.txt"), kept) << json;
    fs::remove(work() / "c.cells.txt");
  }
}

// Where no cell is checked a script reading the JSON still reads an array, and the plain table
// shows no heading over no row.
TEST_F(CellCheck, NoTableIsShownWhereNoCellIsChecked) {
  struct Case {
    std::vector<std::string> arguments;
    std::string peaks;
    std::string error;
  };
  const Case cases[] = {
      {{"p.pks"}, kCubicPeaks, "p.pks: no candidate cells: name the listings, or give --cell\n"},
      {{"--cell", "1000 1000 1000", "p.pks"},
       kCubicPeaks,
       "p.pks: typed cell 1: a cell too large to check against these lines (V 1000000000 A3)\n"},
      {{"--cell", "4 4 4", "p.pks"},
       "100 0 22.206\n100 0 31.607\n",
       "p.pks: fewer than 5 lines (2): no cell can be checked\n"},
  };
  for (const Case& c : cases) {
    renew({{"p.pks", c.peaks}});
    for (const bool json : {false, true}) {
      std::vector<std::string> arguments = {"--cells"};
      if (json) {
        arguments.emplace_back("--json");
      }
      arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
      const RunResult result = run(arguments, "");
      EXPECT_EQ(result.output, json ? error_lines("[]\n") : "") << c.error;
      EXPECT_EQ(result.error, error_lines(c.error));
      EXPECT_EQ(result.status, 1);
      EXPECT_FALSE(fs::exists(work() / "p.cells.txt"));
    }
  }
}

TEST_F(CellCheck, TheKeptTableNeverReplacesThePeakFile) {
  if (testing_windows()) {
    GTEST_SKIP() << "a hard link made beside wine's files";
  }
  put("p.pks", kCubicPeaks);
  fs::create_hard_link(work() / "p.pks", work() / "p.cells.txt");
  const RunResult result = run({"--cells", "--cell", "4 4 4", "p.pks"}, "");
  EXPECT_EQ(result.error, "p.pks: cannot write p.cells.txt: it is the peak file itself\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(read_file(work() / "p.pks"), kCubicPeaks);
}

}  // namespace
}  // namespace indexprep::end_to_end
