// The POSIX outside programs against small real programs made here: the shell's own commands
// and scripts stand in for an indexing program that ends, fails, hangs, writes without end or
// leaves a process of its own behind.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/system.h"

namespace indexprep::platform {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Each test works in a new folder of its own, removed afterwards. script describes a shell command
// as a run, and outcome_of starts a run and waits for its end. A wait gives whichever program ends
// first, so a test with several programs matches the outcomes by id.
class ProgramsOnPosix : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique characters over the six X's in place, so the name must sit in a
    // string it may change.
    std::string folder = (fs::temp_directory_path() / "indexprep-programs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    // Links in the path are resolved because a test compares this name with what pwd prints in the
    // folder; a temporary folder reached through a link could give two spellings.
    folder_ = fs::canonical(folder);
  }
  void TearDown() override { fs::remove_all(folder_); }

  ProgramRun script(const std::string& commands, milliseconds time_limit = milliseconds(5000)) {
    ProgramRun run;
    run.arguments = {"/bin/sh", "-c", commands};
    run.working_folder = folder_.string();
    run.time_limit = time_limit;
    run.termination_grace = milliseconds(300);
    return run;
  }

  // Waits for the next program to end, a few seconds at most.
  FinishedProgram next_to_end() {
    // A hundred waits of 100 ms make about ten seconds, more than the default limit of 5000 ms and
    // the 300 ms grace together, so a hanging script still comes back with its own outcome.
    for (int waits = 0; waits < 100; ++waits) {
      if (std::optional<FinishedProgram> finished = system_.wait_for_program(milliseconds(100))) {
        return *finished;
      }
    }
    ADD_FAILURE() << "no program ended";
    return {};
  }

  ProgramOutcome outcome_of(const ProgramRun& run) {
    const ProgramId id = system_.start_program(run);
    FinishedProgram finished = next_to_end();
    EXPECT_EQ(finished.id, id);
    return finished.outcome;
  }

  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  System& system_ = native_system(0, nullptr);
  fs::path folder_;
};

TEST_F(ProgramsOnPosix, RunsInItsFolderWithItsInputAndKeepsBothStreams) {
  ProgramRun run = script("read name; echo \"read $name in $(pwd)\"; echo 'no cell' >&2; exit 3");
  run.standard_input = "lab6.dat\n";
  const ProgramOutcome outcome = outcome_of(run);
  EXPECT_EQ(outcome.ending, ProgramEnding::exited);
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.standard_output, "read lab6.dat in " + folder_.string() + "\n");
  EXPECT_EQ(outcome.standard_error, "no cell\n");
}

// The environment passes on as it is but for the names the run gives, which take the place of
// this program's own.
TEST_F(ProgramsOnPosix, TheEnvironmentGainsWhatTheRunGives) {
  ::setenv("INDEXPREP_TEST_KEPT", "kept", 1);
  ::setenv("INDEXPREP_TEST_GIVEN", "own", 1);
  // The three names cover a variable only this process sets, one that both set and one only the
  // run sets; if the run's value did not win, the middle word would be own.
  ProgramRun run =
      script("echo \"$INDEXPREP_TEST_KEPT $INDEXPREP_TEST_GIVEN $INDEXPREP_TEST_NEW\"");
  run.environment = {"INDEXPREP_TEST_GIVEN=given", "INDEXPREP_TEST_NEW=new"};
  const ProgramOutcome outcome = outcome_of(run);
  ::unsetenv("INDEXPREP_TEST_KEPT");
  ::unsetenv("INDEXPREP_TEST_GIVEN");
  EXPECT_EQ(outcome.ending, ProgramEnding::exited);
  EXPECT_EQ(outcome.standard_output, "kept given new\n");
}

TEST_F(ProgramsOnPosix, SaysTheSignalThatEndedIt) {
  // $$ is the shell's own process number, so the signal comes from the program and not from the
  // time limit; status then holds the signal's number in place of an exit status.
  const ProgramOutcome outcome = outcome_of(script("kill -KILL $$"));
  EXPECT_EQ(outcome.ending, ProgramEnding::signal);
  EXPECT_EQ(outcome.status, SIGKILL);
}

TEST_F(ProgramsOnPosix, SaysWhyAProgramCouldNotStart) {
  // A file written by put has no execute permission, which gives EACCES although the file exists.
  put("not_executable", "#!/bin/sh\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string working_folder;
    SystemCode reason;
  };
  // The last case has a program that exists and a working folder that does not, so its ENOENT
  // speaks of the folder.
  const Case cases[] = {
      {{(folder_ / "missing").string()}, "", ENOENT},
      {{(folder_ / "not_executable").string()}, "", EACCES},
      {{"sh", "-c", "exit 0"}, "", ENOENT},  // a bare name is never looked for
      {{"/bin/sh", "-c", "exit 0"}, (folder_ / "gone").string(), ENOENT},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    run.arguments = c.arguments;
    run.working_folder = c.working_folder;
    const ProgramOutcome outcome = outcome_of(run);
    EXPECT_EQ(outcome.ending, ProgramEnding::not_started) << c.arguments[0];
    EXPECT_EQ(outcome.start_failure, c.reason) << c.arguments[0];
  }
}

TEST_F(ProgramsOnPosix, TheTimeLimitEndsAProgramThatHangsOrIgnoresTheRequest) {
  // exec puts sleep in the shell's place, so the request to end goes to sleep itself. The 500 ms
  // checked below are the 200 ms limit plus the 300 ms grace: an end before that means no kill was
  // needed.
  const ProgramOutcome hung = outcome_of(script("exec sleep 30", milliseconds(200)));
  EXPECT_EQ(hung.ending, ProgramEnding::time_limit);
  EXPECT_GE(hung.elapsed, milliseconds(200));
  EXPECT_LT(hung.elapsed, milliseconds(500));  // SIGTERM was enough
  const ProgramOutcome deaf =
      outcome_of(script("trap '' TERM; while :; do sleep 0.05; done", milliseconds(200)));
  EXPECT_EQ(deaf.ending, ProgramEnding::time_limit);
  EXPECT_GE(deaf.elapsed, milliseconds(500));  // killed after the grace
  EXPECT_LT(deaf.elapsed, milliseconds(2000));
}

TEST_F(ProgramsOnPosix, KeepsTheFirstBytesOfAProgramThatWritesWithoutEnd) {
  ProgramRun run = script("exec yes", milliseconds(300));
  // yes writes two bytes a line, so 1000 bytes are exactly 500 lines.
  run.output_bound = 1000;
  const ProgramOutcome outcome = outcome_of(run);
  EXPECT_EQ(outcome.ending, ProgramEnding::time_limit);
  std::string expected;
  for (int i = 0; i < 500; ++i) {
    expected += "y\n";
  }
  EXPECT_EQ(outcome.standard_output, expected);
  // A count far past the bound shows that the pipe is still being read once 1000 bytes are kept;
  // otherwise yes would block on a full pipe.
  EXPECT_GT(outcome.output_discarded, 100'000u);
}

// A process the program started outlives neither its end nor its time limit: it would write
// its file a second later.
TEST_F(ProgramsOnPosix, EndsEveryProcessTheProgramStarted) {
  const ProgramId ended = system_.start_program(script("(sleep 1; echo late > ended) & exit 0"));
  const ProgramId limited =
      system_.start_program(script("(sleep 1; echo late > limited) & sleep 30", milliseconds(200)));
  const FinishedProgram first = next_to_end();
  const FinishedProgram second = next_to_end();
  EXPECT_EQ(first.id, ended);
  EXPECT_EQ(first.outcome.ending, ProgramEnding::exited);
  EXPECT_EQ(second.id, limited);
  EXPECT_EQ(second.outcome.ending, ProgramEnding::time_limit);
  // The wait must outlast the one-second sleeps of the background shells, or the missing files
  // would prove nothing.
  std::this_thread::sleep_for(milliseconds(1500));
  EXPECT_FALSE(fs::exists(folder_ / "ended"));
  EXPECT_FALSE(fs::exists(folder_ / "limited"));
}

// A program's pipes reach no other program, so a quick one ends while a slow one runs.
TEST_F(ProgramsOnPosix, RunsSideBySideAndStopsOne) {
  const ProgramId slow = system_.start_program(script("exec sleep 30"));
  const ProgramId quick = system_.start_program(script("echo quick"));
  const FinishedProgram first = next_to_end();
  EXPECT_EQ(first.id, quick);
  EXPECT_EQ(first.outcome.standard_output, "quick\n");
  EXPECT_LT(first.outcome.elapsed, milliseconds(1000));
  EXPECT_FALSE(system_.wait_for_program(milliseconds(50)).has_value());
  system_.stop_program(slow);
  const FinishedProgram stopped = next_to_end();
  EXPECT_EQ(stopped.id, slow);
  EXPECT_EQ(stopped.outcome.ending, ProgramEnding::stopped);
}

TEST_F(ProgramsOnPosix, AnInterruptEndsTheProgramsBeforeTheRunEnds) {
  const std::string commands = "(sleep 1; echo late > late) & exec sleep 30";
  // The block runs in a child process, so the raised signal ends that child and not the test
  // program. Its 300 ms wait gives the shell time to start the background process that the
  // interrupt must end too.
  EXPECT_EXIT(
      {
        system_.handle_control_events({"Interrupted by control-C\n", "", ""});
        system_.start_program(script(commands));
        system_.wait_for_program(milliseconds(300));
        ::raise(SIGINT);
      },
      ::testing::KilledBySignal(SIGINT), "Interrupted by control-C");
  std::this_thread::sleep_for(milliseconds(1500));
  EXPECT_FALSE(fs::exists(folder_ / "late"));
}

}  // namespace
}  // namespace indexprep::platform
