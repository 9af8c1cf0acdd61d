// The values of running an outside program (an indexing program) through `System`: what is
// asked of the run and how it went. The program is always started from its argument vector,
// never through a shell or a command processor, so no character of a name is ever a command.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace indexprep::platform {

using SystemCode = int;

/// One run of an outside program as it is asked for.
struct ProgramRun {
  /// The program's path first (a path, never looked for on PATH: `find_program` finds it),
  /// then its arguments, each handed over as it is.
  std::vector<std::string> arguments;
  /// The folder the program runs in; empty for the current one. A relative program path is
  /// taken from the current folder, not from this one.
  std::string working_folder;
  /// The bytes the program reads on its standard input (the file names a program asks for),
  /// after which the input ends; empty for an input that ends at once.
  std::string standard_input;
  /// "NAME=value" entries the program's environment gains (or takes in place of its own
  /// NAME), the rest of this program's environment passed on as it is.
  std::vector<std::string> environment;
  /// The bytes kept of standard output, and again of standard error; the rest is read and
  /// discarded, so that the program never waits on a full pipe, and counted.
  std::size_t output_bound = std::size_t{1} << 20;
  /// How long the program may run before it is ended, with every process it started.
  std::chrono::milliseconds time_limit{60'000};
  /// Where the system can ask a program to end (POSIX: SIGTERM), how long it is given
  /// before it is killed.
  std::chrono::milliseconds termination_grace{1'000};
};

/// How a run ended.
enum class ProgramEnding {
  exited,       ///< the program ended by itself with `status`
  time_limit,   ///< ended when its time limit passed
  stopped,      ///< ended because `stop_program` asked it
  signal,       ///< ended by the signal `status` that it did not catch (POSIX only)
  not_started,  ///< could not be started; `start_failure` says why
};

/// What one run did.
struct ProgramOutcome {
  ProgramEnding ending = ProgramEnding::not_started;
  int status = 0;                        ///< the exit status, or the signal's number
  SystemCode start_failure = 0;          ///< the system's reason when not started (not found...)
  std::string standard_output;           ///< at most `output_bound` bytes, the first ones
  std::string standard_error;            ///< at most `output_bound` bytes, the first ones
  std::uint64_t output_discarded = 0;    ///< bytes of standard output past the bound
  std::uint64_t error_discarded = 0;     ///< bytes of standard error past the bound
  std::chrono::milliseconds elapsed{0};  ///< from the start to the end of the program
};

/// A started program, told from the others until its outcome has been given.
struct ProgramId {
  std::uint64_t value = 0;
  bool operator==(const ProgramId&) const = default;
};

struct FinishedProgram {
  ProgramId id;
  ProgramOutcome outcome;
};

/// A folder made for one run; `path` is empty when it could not be made, `failure` says why.
struct PrivateFolder {
  std::string path;
  SystemCode failure = 0;
};

}  // namespace indexprep::platform
