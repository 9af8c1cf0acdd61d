// What `indexprep --help` and `indexprep --version` print.
#pragma once

#include <string_view>
#include <vector>

#include "records/console_dialogue.h"
#include "run/command_line.h"

namespace indexprep {

/// Returns when `command_line` asks for a run. Otherwise writes the usage text or the version
/// to standard output and ends with status 0, or names the unusable arguments on standard
/// error and ends with status 2; nothing is created either way.
void answer_command_line(ConsoleDialogue& console, const CommandLine& command_line);

/// The lines `--help` prints, in order: the options' lines from their rows.
std::vector<std::string_view> usage_lines();

}  // namespace indexprep
