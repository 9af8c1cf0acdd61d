// `--index` against the in-memory system: the programs found or not, each run in its own
// folder, bounded, its listing kept, and the ladder said rung by rung.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/fake_system.h"
#include "records/console_dialogue.h"
#include "run/command_line.h"
#include "run/conversion_run.h"
#include "tests/support/process_ending.h"
#include "tests/support/synthetic_patterns.h"

namespace indexprep {
namespace {

// Eight lines of corundum (d, 2θ at Cu Kα1), as a lab's peak list gives them.
const std::string kPeaks =
    "33 3.47934 25.581\n100 2.55070 35.154\n12 2.37917 37.781\n47 2.08532 43.357\n"
    "1 1.96410 46.180\n90 1.74010 52.552\n80 1.60141 57.500\n30 1.40445 66.520\n";

Ending index_on(platform::FakeSystem& system) {
  ConsoleDialogue console(system);
  return ending_of(system, [&] {
    const CommandLine command_line = read_command_line(system);
    ConversionRun(system, console, command_line).run();
  });
}

platform::FakeSystem lab_with(std::vector<std::string> arguments) {
  platform::FakeSystem system;
  system.arguments = std::move(arguments);
  system.files["/lab/p.pks"].content = kPeaks;
  system.program_folders = {"/opt/bin"};
  return system;
}

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// TREOR and ITO stand-ins record how they were called: in a folder of their own holding their
// input, their file names answered on standard input; a program not found is said once; the
// listings are kept beside the peak file.
TEST(IndexRun, CallsEachProgramFoundInAFolderOfItsOwn) {
  platform::FakeSystem system = lab_with({"--index", "--time-limit", "5", "p.pks"});
  system.programs["/opt/bin/treor90"].writes = {{"peaks.lst", "TREOR listing"}};
  system.programs["/opt/bin/ito13"].writes = {{"peaks.lst", "ITO listing"}};
  system.programs["/opt/bin/dicvol91"].writes = {{"peaks.dvo", "no cell"}};
  const Ending ending = index_on(system);
  EXPECT_EQ(ending.status, 1u);  // no listing here proposes a cell
  EXPECT_EQ(system.error.find("McMaille not found"), system.error.rfind("McMaille not found"));
  EXPECT_TRUE(holds(system.error,
                    "indexprep: McMaille not found (no mcmaille or McMaille on "
                    "PATH; --mcmaille-program or INDEXPREP_MCMAILLE names it)"));
  EXPECT_TRUE(holds(system.error, "indexprep: Conograph not found"));
  ASSERT_GE(system.program_runs.size(), 3u);
  const platform::ProgramRun& treor = system.program_runs[0];
  EXPECT_EQ(treor.arguments, std::vector<std::string>{"/opt/bin/treor90"});
  EXPECT_EQ(treor.standard_input, "peaks.tre\npeaks.lst\npeaks.sho\n");
  EXPECT_EQ(treor.working_folder.rfind("/lab/.indexprep-treor-", 0), 0u);
  EXPECT_EQ(treor.time_limit, std::chrono::milliseconds(5000));
  const platform::ProgramRun& ito = system.program_runs[1];
  EXPECT_EQ(ito.arguments, std::vector<std::string>{"/opt/bin/ito13"});
  EXPECT_EQ(ito.standard_input, "peaks.ito\npeaks.lst\n");
  const platform::ProgramRun& dicvol = system.program_runs[2];
  EXPECT_EQ(dicvol.arguments,
            (std::vector<std::string>{"/opt/bin/dicvol91", "peaks.dic", "peaks.dvo"}));
  EXPECT_EQ(dicvol.environment, std::vector<std::string>{"GFORTRAN_UNBUFFERED_ALL=y"});
  EXPECT_EQ(system.files["/lab/p.tre.lst"].content, "TREOR listing");
  EXPECT_EQ(system.files["/lab/p.ito.lst"].content, "ITO listing");
  EXPECT_TRUE(
      holds(system.output, "p.pks: TREOR ran 0.0 s, listing kept as p.tre.lst (not checked)"));
  EXPECT_TRUE(holds(system.output, "p.pks: DICVOL91 ran 0.0 s, 0 cells"));
  // The working folders are gone, and the inputs were the conversion's.
  for (const auto& [path, file] : system.files) {
    EXPECT_EQ(path.find("/.indexprep-"), std::string::npos) << path;
  }
  EXPECT_TRUE(system.files.count("/lab/p.mcm.dat") == 1 && system.files.count("/lab/p.dic") == 1);
}

// Where no cell answers, each rung is said as it is tried, DICVOL alone on the rungs that are
// its own, and the file ends with no answer.
TEST(IndexRun, ClimbsTheLadderWhereNoCellAnswers) {
  platform::FakeSystem system = lab_with({"--index", "p.pks"});
  system.programs["/opt/bin/dicvol91"].writes = {{"peaks.dvo", "no cell"}};
  system.programs["/opt/bin/mcmaille"].writes = {{"peaks.imp", "no cell"}};
  const Ending ending = index_on(system);
  EXPECT_EQ(ending.status, 1u);
  for (const char* rung :
       {"p.pks: no answer yet; trying a wider tolerance for DICVOL91: --tolerance 0.060",
        "p.pks: no answer yet; trying larger limits: --max-volume 6000 --max-edge 50",
        "p.pks: no answer yet; trying DICVOL91 on one system: --systems cubic",
        "p.pks: no answer yet; trying DICVOL91 on one system: --systems monoclinic",
        "p.pks: no answer yet; trying the triclinic search: --triclinic",
        "p.pks: no answer (9 rungs tried): no cell could be checked"}) {
    EXPECT_TRUE(holds(system.output, rung)) << rung << "\n" << system.output;
  }
  // 8 lines: no -n 20; no cell: no zero. Defaults and triclinic run both, the limits rung
  // both, the 6 DICVOL rungs DICVOL alone.
  EXPECT_EQ(system.program_runs.size(), 2u + 6u + 2u + 2u);
}

// A program that hangs is ended at its limit, one that writes forever is bounded, one that
// fails is said with its status; the others' runs are told all the same.
TEST(IndexRun, BoundsEachProgram) {
  platform::FakeSystem system = lab_with({"--index", "--time-limit", "2", "-j", "3", "p.pks"});
  system.programs["/opt/bin/dicvol91"].behaviour = platform::FakeProgram::Behaviour::hangs;
  system.programs["/opt/bin/mcmaille"].behaviour = platform::FakeProgram::Behaviour::writes_forever;
  system.programs["/opt/bin/mcmaille"].output = "y\n";
  system.programs["/opt/bin/conograph"].status = 1;
  const Ending ending = index_on(system);
  EXPECT_EQ(ending.status, 1u);
  EXPECT_TRUE(holds(system.output, "p.pks: DICVOL91 ended at its time limit (2 s), no listing"));
  EXPECT_TRUE(holds(system.output, "p.pks: McMaille ended at its time limit (2 s), no listing"));
  EXPECT_TRUE(holds(system.output, "p.pks: Conograph ended with status 1 after 0.0 s, no listing"));
  // The file's ladder stops within six limits of the clock.
  EXPECT_LE(system.program_clock, std::chrono::milliseconds(6 * 2000 + 1000));
}

// On a terminal a progress line says which programs run and for how long, each written over
// the last and taken away when they end; a file or a pipe never holds it.
TEST(IndexRun, ShowsWhichProgramsRunOnATerminalOnly) {
  for (const bool terminal : {true, false}) {
    platform::FakeSystem system = lab_with({"--index", "-j", "2", "p.pks"});
    system.error_is_terminal = terminal;
    system.programs["/opt/bin/dicvol91"].duration = std::chrono::milliseconds(1500);
    system.programs["/opt/bin/conograph"].duration = std::chrono::milliseconds(500);
    index_on(system);
    const std::string both = "\rp.pks: DICVOL91, Conograph running, 0 s\r";
    const std::string one = "p.pks: DICVOL91 running, 1 s";
    EXPECT_EQ(holds(system.error, both), terminal) << system.error;
    EXPECT_EQ(holds(system.error, "\r" + one + "\r"), terminal) << system.error;
    EXPECT_EQ(holds(system.error, "\r" + std::string(one.size(), ' ') + "\r"), terminal);
  }
}

// Control-C while the programs run ends them all and the run, leaving no listing beside the
// peak file.
TEST(IndexRun, EndsEveryProgramAtAnInterrupt) {
  platform::FakeSystem system = lab_with({"--index", "p.pks"});
  system.programs["/opt/bin/dicvol91"].behaviour = platform::FakeProgram::Behaviour::hangs;
  system.programs["/opt/bin/mcmaille"].behaviour = platform::FakeProgram::Behaviour::interrupts;
  system.programs["/opt/bin/mcmaille"].writes = {{"peaks.imp", "half"}};
  const Ending ending = index_on(system);
  EXPECT_EQ(ending.status, 130u);
  EXPECT_EQ(system.interrupted_programs.size(), 2u);
  EXPECT_EQ(system.files.count("/lab/p.dvo") + system.files.count("/lab/p.mcm.imp"), 0u);
}

// With --json standard output holds one object per file and nothing else.
TEST(IndexRun, WritesOneJsonObjectPerFile) {
  platform::FakeSystem system = lab_with({"--index", "--json", "-j", "1", "p.pks"});
  system.programs["/opt/bin/dicvol91"].writes = {{"peaks.dvo", "no cell"}};
  const Ending ending = index_on(system);
  EXPECT_EQ(ending.status, 1u);
  EXPECT_EQ(system.output.rfind("{\"file\": \"p.pks\", \"answer\": false, ", 0), 0u)
      << system.output;
  EXPECT_EQ(system.output.find('\n'), system.output.size() - 1);
  EXPECT_TRUE(holds(system.output, "\"rows\": []}"));
  EXPECT_TRUE(holds(system.error, "p.pks: 8 peaks"));
  EXPECT_TRUE(holds(system.error, "p.pks: DICVOL91 ran 0.0 s, 0 cells"));
}

// A pattern's conversion says what it found on standard error too, where --json keeps standard
// output for the JSON.
TEST(IndexRun, WritesOnlyJsonForAPatternToo) {
  SyntheticScan scan;
  scan.cell = {"cubic", 4.1569, 4.1569, 4.1569, 90, 90, 90};
  scan.from = 20;
  scan.to = 60;
  scan.step = 0.02;
  const Pattern drawn = synthetic_pattern(scan).pattern;
  std::string columns;
  for (std::size_t point = 0; point < drawn.two_theta.size(); ++point) {
    columns += std::to_string(drawn.two_theta[point]) + " " +
               std::to_string(drawn.intensity[point]) + "\n";
  }
  // Named a pattern, or told one by its rows: to index plain columns of a pattern's points is
  // to search them.
  for (const bool named : {true, false}) {
    platform::FakeSystem system;
    system.arguments = {"--index", "--json", "-w", "1.540598", "-j", "1", "p.xy"};
    if (named) {
      system.arguments.insert(system.arguments.begin() + 1, "--pattern");
    }
    system.program_folders = {"/opt/bin"};
    system.files["/lab/p.xy"].content = columns;
    system.programs["/opt/bin/dicvol91"].writes = {{"peaks.dvo", "no cell"}};
    index_on(system);
    EXPECT_EQ(system.output.rfind("{\"file\": \"p.xy\", ", 0), 0u) << system.output;
    EXPECT_EQ(system.output.find('\n'), system.output.size() - 1);
    EXPECT_TRUE(holds(system.error, "p.xy: 2,001 points")) << system.error;
    EXPECT_EQ(holds(system.error,
                    "p.xy: read as a measured pattern: rows from 20.00 deg a constant 0.02 deg "
                    "apart are its points"),
              !named)
        << system.error;
    // A measured pattern's ladder fits its lines' tails before it takes a zero from them.
    EXPECT_TRUE(
        holds(system.error, "p.xy: no answer yet; trying the lines' tails fitted: --asymmetry"))
        << system.error;
  }
}

// No program anywhere: said, status 1; a program named that is not there is said as named.
TEST(IndexRun, SaysWhenNoProgramIsFound) {
  platform::FakeSystem system = lab_with({"--index", "--dicvol-program", "/x/dv", "p.pks"});
  system.environment["INDEXPREP_CONOGRAPH"] = "/y/cg";
  const Ending ending = index_on(system);
  EXPECT_EQ(ending.status, 1u);
  EXPECT_TRUE(holds(system.error, "indexprep: DICVOL91 not found at /x/dv (--dicvol-program)"));
  EXPECT_TRUE(holds(system.error, "indexprep: Conograph not found at /y/cg (INDEXPREP_CONOGRAPH)"));
  EXPECT_TRUE(holds(system.error, "indexprep: no indexing program found"));
}

}  // namespace
}  // namespace indexprep
