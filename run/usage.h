// What `indexprep --help` and `indexprep --version` print.
#pragma once

#include "records/console_dialogue.h"

namespace indexprep {

/// When the first argument is "--help", "-h" or "--version", writes the usage text or the
/// version to standard output and returns true; a file really named so is reached as './-h'.
bool answer_information_request(ConsoleDialogue& console);

}  // namespace indexprep
