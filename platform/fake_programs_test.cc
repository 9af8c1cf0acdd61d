// The outside programs as a caller sees them, on the fake: each way a run can end, several side
// by side, a stop, an interrupt, and the files around a run.
#include <gtest/gtest.h>

#include "platform/fake_system.h"

namespace indexprep::platform {
namespace {

using std::chrono::milliseconds;
using Behaviour = FakeProgram::Behaviour;

FakeProgram scripted(Behaviour behaviour, int status = 0, const std::string& output = "",
                     milliseconds duration = milliseconds(10)) {
  FakeProgram program;
  program.behaviour = behaviour;
  program.status = status;
  program.output = output;
  program.duration = duration;
  return program;
}

FakeProgram not_executable() {
  FakeProgram program;
  program.start_failure = 13;  // EACCES
  return program;
}

ProgramRun run_of(const std::string& program, milliseconds time_limit = milliseconds(500)) {
  ProgramRun run;
  run.arguments = {program, "lab6.dat"};
  run.time_limit = time_limit;
  run.output_bound = 8;
  return run;
}

struct EndingCase {
  const char* what;
  FakeProgram script;
  std::string program;
  ProgramEnding ending;
  int status;
  SystemCode start_failure;
  std::string output;
  std::uint64_t output_discarded;
  milliseconds elapsed;
};

TEST(FakePrograms, EachRunEndsAsScripted) {
  const EndingCase cases[] = {
      {"ends", scripted(Behaviour::exits, 0, "done\n"), "/bin/p", ProgramEnding::exited, 0, 0,
       "done\n", 0, milliseconds(10)},
      {"fails", scripted(Behaviour::exits, 3, "no cell found\n"), "/bin/p", ProgramEnding::exited,
       3, 0, "no cell ", 6, milliseconds(10)},
      {"hangs", scripted(Behaviour::hangs), "/bin/p", ProgramEnding::time_limit, 0, 0, "", 0,
       milliseconds(500)},
      {"writes forever", scripted(Behaviour::writes_forever, 0, "y\n"), "/bin/p",
       ProgramEnding::time_limit, 0, 0, "y\ny\ny\ny\n", 500'000, milliseconds(500)},
      {"outlasts its limit", scripted(Behaviour::exits, 0, "", milliseconds(900)), "/bin/p",
       ProgramEnding::time_limit, 0, 0, "", 0, milliseconds(500)},
      {"not found", FakeProgram(), "/bin/missing", ProgramEnding::not_started, 0, 2, "", 0,
       milliseconds(0)},
      {"a bare name", FakeProgram(), "p", ProgramEnding::not_started, 0, 2, "", 0, milliseconds(0)},
      {"not executable", not_executable(), "/bin/p", ProgramEnding::not_started, 0, 13, "", 0,
       milliseconds(0)},
  };
  for (const EndingCase& c : cases) {
    FakeSystem system;
    system.programs["/bin/p"] = c.script;
    const ProgramId id = system.start_program(run_of(c.program));
    const std::optional<FinishedProgram> finished = system.wait_for_program(milliseconds(1000));
    ASSERT_TRUE(finished.has_value()) << c.what;
    EXPECT_EQ(finished->id, id) << c.what;
    const ProgramOutcome& outcome = finished->outcome;
    EXPECT_EQ(outcome.ending, c.ending) << c.what;
    EXPECT_EQ(outcome.status, c.status) << c.what;
    EXPECT_EQ(outcome.start_failure, c.start_failure) << c.what;
    EXPECT_EQ(outcome.standard_output, c.output) << c.what;
    EXPECT_EQ(outcome.output_discarded, c.output_discarded) << c.what;
    EXPECT_EQ(outcome.elapsed, c.elapsed) << c.what;
    EXPECT_FALSE(system.wait_for_program(milliseconds(1000)).has_value()) << c.what;
  }
}

TEST(FakePrograms, SideBySideTheFirstToEndComesFirstAndAStopEndsOne) {
  FakeSystem system;
  system.programs["/bin/slow"] = scripted(Behaviour::exits, 0, "", milliseconds(300));
  system.programs["/bin/quick"] = scripted(Behaviour::exits, 0, "", milliseconds(100));
  system.programs["/bin/hang"] = scripted(Behaviour::hangs);
  const ProgramId slow = system.start_program(run_of("/bin/slow"));
  const ProgramId quick = system.start_program(run_of("/bin/quick"));
  const ProgramId hang = system.start_program(run_of("/bin/hang", milliseconds(10'000)));
  // Nothing ends within the first 50 ms: the caller may show its progress and wait again.
  EXPECT_FALSE(system.wait_for_program(milliseconds(50)).has_value());
  EXPECT_EQ(system.wait_for_program(milliseconds(1000))->id, quick);
  EXPECT_EQ(system.program_clock, milliseconds(100));
  system.stop_program(hang);
  const std::optional<FinishedProgram> stopped = system.wait_for_program(milliseconds(1000));
  EXPECT_EQ(stopped->id, hang);
  EXPECT_EQ(stopped->outcome.ending, ProgramEnding::stopped);
  EXPECT_EQ(stopped->outcome.elapsed, milliseconds(100));
  EXPECT_EQ(system.wait_for_program(milliseconds(1000))->id, slow);
  EXPECT_EQ(system.program_runs.size(), 3u);
}

TEST(FakePrograms, AnInterruptEndsEveryProgramThenReportsAndEnds) {
  FakeSystem system;
  system.handle_control_events({"Interrupted by control-C\n", "", ""});
  system.programs["/bin/hang"] = scripted(Behaviour::hangs);
  system.programs["/bin/p"] = scripted(Behaviour::interrupts, 0, "", milliseconds(40));
  const ProgramId hang = system.start_program(run_of("/bin/hang"));
  const ProgramId interrupted = system.start_program(run_of("/bin/p"));
  try {
    system.wait_for_program(milliseconds(1000));
    FAIL() << "the interrupt did not end the run";
  } catch (const ProcessEnded& ended) {
    EXPECT_EQ(ended.status, 130u);
  }
  EXPECT_EQ(system.interrupted_programs, (std::vector<ProgramId>{hang, interrupted}));
  EXPECT_EQ(system.error, "Interrupted by control-C\n");
  EXPECT_TRUE(system.closed_all);
}

TEST(FakePrograms, FindsOnThePathRunsInAPrivateFolderAndCopiesBack) {
  FakeSystem system;
  system.programs["/opt/old/dicvol"] = {};
  system.programs["/usr/bin/dicvol"] = {};
  system.programs["/lab/here/dicvol"] = {};
  system.program_folders = {"here", "/usr/bin", "/opt/old"};
  EXPECT_EQ(system.find_program("dicvol"), "/usr/bin/dicvol");
  EXPECT_EQ(system.find_program("here/dicvol"), "/lab/here/dicvol");
  EXPECT_EQ(system.find_program("mcmaille"), std::nullopt);

  const PrivateFolder first = system.make_private_folder("/lab", "dicvol-");
  const PrivateFolder second = system.make_private_folder("/lab", "dicvol-");
  EXPECT_NE(first.path, second.path);
  system.programs["/usr/bin/dicvol"].writes = {{"lab6.lst", "listing"}};
  ProgramRun run = run_of("/usr/bin/dicvol");
  run.working_folder = first.path;
  system.start_program(run);
  EXPECT_EQ(system.wait_for_program(milliseconds(1000))->outcome.ending, ProgramEnding::exited);
  EXPECT_EQ(system.copy_file(first.path + "/lab6.lst", "/lab/lab6.lst", 7), kSuccess);
  EXPECT_EQ(system.files.at("/lab/lab6.lst").content, "listing");
  EXPECT_EQ(system.copy_file(first.path + "/lab6.lst", "/lab/short.lst", 6), 27);
  EXPECT_EQ(system.files.count("/lab/short.lst"), 0u);
  EXPECT_EQ(system.remove_folder(first.path), kSuccess);
  EXPECT_EQ(system.files.count(first.path + "/lab6.lst"), 0u);
  EXPECT_EQ(system.files.count(first.path), 0u);
  EXPECT_EQ(system.files.count(second.path), 1u);
}

}  // namespace
}  // namespace indexprep::platform
