// The command line a Windows program is started with, made from an argument vector: Windows
// hands a program one line, which its runtime splits again (CommandLineToArgvW's rules, the
// same as the C runtime's), so every argument must come back exactly as it was given.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace indexprep::platform {

/// `arguments` as one command line that CommandLineToArgvW splits back into them: the program
/// name always in quotes (the first word is split by simpler rules, with no escapes), every
/// other argument as it is unless it is empty or holds a blank, a tab, a line end or a quote,
/// then in quotes with its quotes and the backslashes before them escaped. Nothing when there
/// is no program name, or it holds a quote, or any argument holds a NUL byte.
std::optional<std::string> windows_command_line(const std::vector<std::string>& arguments);

/// True where `program` names a command script (.bat or .cmd, whatever the case, with any
/// dots and blanks after it, which Windows drops from a name), which the system would start
/// through the command processor, whose own rules would then read the arguments.
bool is_command_script(std::string_view program);

}  // namespace indexprep::platform
