// What the command line asks for: a run on one peak file (or on a name typed at the prompt),
// the help or the version, or nothing at all because an argument makes no sense.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace indexprep {

struct CommandLine {
  enum class Request { run, help, version, unknown_option, more_than_one_name };
  Request request = Request::run;
  /// For a run, the argument (1 is the first after the program's name) that names the peak
  /// file; 0 when none does and the name is asked for.
  int name_argument = 0;
  std::string unknown_option;  ///< the argument an unknown option was given as
};

/// Reads `arguments` from left to right: "-h", "--help" and "--version" answer at once, and
/// with `slash_options` so do "/?", "/h" and "/help" in any letter case; "--" makes every
/// later argument a name, any other argument beginning with "-" is an unknown option; a blank
/// argument is no name. More than one name is refused.
CommandLine read_command_line(const std::vector<std::string>& arguments, bool slash_options);

}  // namespace indexprep
