// What the program writes on the console, as the end-to-end tests expect it.
#pragma once

#include <string>

#include "tests/end_to_end/program_runner.h"

namespace indexprep::end_to_end {

inline const std::string kBanner = " Conversion *.pks file to ITO, TREOR & DICVOL formats\r\n \r\n";
inline const std::string kFilePrompt = " Input peaks filename: ";
inline const std::string kShiftPrompt = " Enter sample shift in mm: ";
inline const std::string kColumnPrompt = " Enter column # for 2theta & intensity [3,1]: ";
inline const std::string kPause = "Pause - Enter command<CR> or <CR> to continue.\n";
inline const std::string kFileError = " *** File error\r\n";

/// The silicon peak file of the golden runs, and what it converts to with shift 0.05.
inline std::string golden_file(const std::string& path) {
  return read_file(std::filesystem::path(GOLDEN_CASES) / path);
}
inline std::string silicon_peaks() {
  return golden_file("argument-default-columns/before/si.pks");
}
inline std::string silicon_echo() {
  const std::string output = golden_file("argument-default-columns/stdout");
  const std::size_t from = output.find(kColumnPrompt) + kColumnPrompt.size();
  return output.substr(from, output.find(kPause) - from);
}

/// The title record, as on the console before each file.
inline std::string title(const std::string& name, const std::string& shift_and_count) {
  return " " + name + std::string(60 - name.size(), ' ') + shift_and_count + "\r\n";
}

/// The progress lines of `count` files, one title each.
inline std::string titles(int count, const std::string& name, const std::string& shift_and_count) {
  std::string lines;
  for (int file = 0; file < count; ++file) {
    lines += title(name, shift_and_count);
  }
  return lines;
}

}  // namespace indexprep::end_to_end
