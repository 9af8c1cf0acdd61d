// The report lines of the control events, kept where the event's handler finds them. They are
// prepared before any event can arrive, because the handler (a signal handler on POSIX, a
// thread of its own on Windows) may only copy bytes out, close files and end the process.
#pragma once

#include <string_view>

#include "platform/system.h"

namespace indexprep::platform {

/// Copies the three report lines into the process's own storage for them.
void prepare_control_event_reports(const ControlEventReports& reports);

/// The prepared report line of `event`; safe in a signal handler.
std::string_view prepared_control_event_report(ControlEvent event);

}  // namespace indexprep::platform
