// The program's entry: the native system, its console, and one conversion run.
#include <new>

#include "platform/system.h"
#include "records/console_dialogue.h"
#include "records/run_time_error.h"
#include "run/command_line.h"
#include "run/conversion_run.h"
#include "run/help_and_version.h"

int main(int argc, char** argv) {
  using namespace indexprep;
  platform::System& system = platform::native_system(argc, argv);
  ConsoleDialogue console(system);
  try {
    console.handle_control_events();
    const CommandLine command_line = read_command_line(system);
    answer_command_line(console, command_line);
    ConversionRun(system, console, command_line).run();
  } catch (const std::bad_alloc&) {
    console.report({kInsufficientVirtualMemory, 0, ""});
  }
}
