// Starting an outside program on POSIX, and the groups of those running, which a control
// event's handler ends (`end_every_running_program`).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>

#include "platform/outside_programs.h"

namespace indexprep::platform {

/// A program spawned into a process group of its own (numbered as its process), which the
/// control events' handler knows until `forget_program_group`.
struct SpawnedProgram {
  pid_t process = 0;
  std::atomic<pid_t>* group = nullptr;
};

/// Spawns `program` with the arguments and working folder of `run`, the descriptors `input`
/// (-1: an input that ends at once), `output` and `error` as its 0, 1 and 2. Returns 0, or the
/// system's reason it did not start (EAGAIN where more programs run than can be ended).
int spawn_program(const std::string& program, const ProgramRun& run, int input, int output,
                  int error, SpawnedProgram& spawned);

/// The handler leaves the group of `spawned` alone from now on: it has been ended.
void forget_program_group(const SpawnedProgram& spawned);

}  // namespace indexprep::platform
