#include "run/command_line.h"

#include <algorithm>

#include "base/padded_text.h"

namespace indexprep {

namespace {

// Windows' own way to ask for help, which would otherwise name a file at the drive's root.
bool is_slash_help(std::string_view argument) {
  std::string lower(argument);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower == "/?" || lower == "/h" || lower == "/help";
}

}  // namespace

CommandLine read_command_line(const std::vector<std::string>& arguments, bool slash_options) {
  CommandLine line;
  bool options_ended = false;
  int names = 0;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (!options_ended && slash_options && is_slash_help(argument)) {
      return {CommandLine::Request::help, 0, {}};
    }
    if (!options_ended && !argument.empty() && argument.front() == '-') {
      if (argument == "-h" || argument == "--help") {
        return {CommandLine::Request::help, 0, {}};
      }
      if (argument == "--version") {
        return {CommandLine::Request::version, 0, {}};
      }
      if (argument == "--") {
        options_ended = true;
        continue;
      }
      return {CommandLine::Request::unknown_option, 0, argument};
    }
    if (!all_blanks(argument)) {
      ++names;
      line.name_argument = static_cast<int>(index) + 1;
    }
  }
  if (names > 1) {
    return {CommandLine::Request::more_than_one_name, 0, {}};
  }
  return line;
}

}  // namespace indexprep
