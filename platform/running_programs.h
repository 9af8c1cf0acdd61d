// The outside programs still running, as a control event's handler finds them: it ends them
// all, and every process they started, before the run reports the event and ends.
#pragma once

namespace indexprep::platform {

/// Ends every outside program still running with all it started (POSIX: SIGKILL to each
/// process group; Windows: each job ended). Async-signal-safe, and safe on the thread of a
/// Windows control event.
void end_every_running_program();

}  // namespace indexprep::platform
