// A text taken from a file, made fit for one line of a file or the console.
#pragma once

#include <string>
#include <string_view>

namespace indexprep {

/// `text` with every control character (line ends and a terminal's escapes among them) and DEL
/// as '?', so that it neither ends a line nor reaches a terminal as a command.
inline std::string one_printable_line(std::string_view text) {
  std::string line(text);
  for (char& character : line) {
    const auto code = static_cast<unsigned char>(character);
    if (code < 0x20 || code == 0x7F) {
      character = '?';
    }
  }
  return line;
}

}  // namespace indexprep
