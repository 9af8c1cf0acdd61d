#include "platform/windows_command_line.h"

#include <algorithm>
#include <cctype>

namespace indexprep::platform {

namespace {

bool needs_quotes(std::string_view argument) {
  return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string_view::npos;
}

// In quotes, a run of backslashes is taken literally unless a quote follows it: then each pair
// is one backslash and an odd one makes the quote literal. So the backslashes before a quote of
// the argument, and those before the closing quote, are doubled.
void append_quoted(std::string& line, std::string_view argument) {
  line += '"';
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      line.append(backslashes * 2 + 1, '\\');
    } else {
      line.append(backslashes, '\\');
    }
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, '\\');
  line += '"';
}

}  // namespace

std::optional<std::string> windows_command_line(const std::vector<std::string>& arguments) {
  if (arguments.empty() || arguments.front().empty() ||
      arguments.front().find('"') != std::string::npos) {
    return std::nullopt;
  }
  const bool has_nul = std::any_of(arguments.begin(), arguments.end(), [](const std::string& word) {
    return word.find('\0') != std::string::npos;
  });
  if (has_nul) {
    return std::nullopt;
  }
  std::string line = "\"" + arguments.front() + "\"";
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    line += ' ';
    if (needs_quotes(arguments[i])) {
      append_quoted(line, arguments[i]);
    } else {
      line += arguments[i];
    }
  }
  return line;
}

bool is_command_script(std::string_view program) {
  while (!program.empty() && (program.back() == '.' || program.back() == ' ')) {
    program.remove_suffix(1);
  }
  if (program.size() < 4) {
    return false;
  }
  std::string extension(program.substr(program.size() - 4));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".bat" || extension == ".cmd";
}

}  // namespace indexprep::platform
