// Starting an outside program on Windows, and the jobs of those running, which a control
// event's handler ends (`end_every_running_program`).
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

namespace indexprep::platform {

/// Closes `handle` where it is open, and leaves it null.
void close_handle(HANDLE& handle);

/// A job that ends every process in it when its last handle closes, the run's end included;
/// null where none could be made.
HANDLE make_job();

/// Keeps `job` where the control events' handler finds it. Returns the slot to clear once the
/// job has ended, or null where MAXIMUM_WAIT_OBJECTS jobs are kept already.
std::atomic<HANDLE>* remember_job(HANDLE job);

/// A pipe whose end `theirs` a program started next inherits and whose end `ours` no program
/// does; `ours_reads`: ours is the reading end. False where none could be made.
bool make_pipe(HANDLE& ours, HANDLE& theirs, bool ours_reads);

/// The NUL device opened to read, inheritable: an input that ends at once.
HANDLE empty_input();

/// Starts `program` with the command line `line` in `folder` (empty: the run's own) in `job`,
/// its standard streams `input`, `output` and `error`, this program's environment with the
/// "NAME=value" entries of `environment` in place of its own. ERROR_SUCCESS and `process`
/// set, or the system's reason it did not start.
DWORD create_process(const std::string& program, const std::string& line, const std::string& folder,
                     const std::vector<std::string>& environment, HANDLE job, HANDLE input,
                     HANDLE output, HANDLE error, HANDLE& process);

}  // namespace indexprep::platform
