// The program's entry: the native system, its console, and one conversion run.
#include <new>

#include "platform/system.h"
#include "records/console_dialogue.h"
#include "records/run_time_error.h"
#include "run/conversion_run.h"
#include "run/usage.h"

int main(int argc, char** argv) {
  using namespace indexprep;
  ConsoleDialogue console(platform::native_system(argc, argv));
  try {
    console.handle_control_events();
    if (answer_information_request(console)) {
      console.stop_run();
    }
    ConversionRun(console).run();
  } catch (const std::bad_alloc&) {
    console.report({kInsufficientVirtualMemory, 0, ""});
  }
}
