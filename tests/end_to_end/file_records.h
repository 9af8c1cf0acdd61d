// The records of an output file as the tests read them: one by its number, or all, each
// without its line end.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace indexprep::end_to_end {

/// Record `number` (from 1) of `file`, without its line end (CR LF).
inline std::string record(const std::string& file, int number) {
  std::istringstream lines(file);
  std::string line;
  for (int at = 0; at < number; ++at) {
    std::getline(lines, line);
  }
  return line.substr(0, line.size() - 1);
}

/// Every record of `file`, each without its line end (LF, or CR LF).
inline std::vector<std::string> records_of(const std::string& file) {
  std::vector<std::string> records;
  std::istringstream lines(file);
  for (std::string line; std::getline(lines, line);) {
    records.push_back(line.substr(0, line.size() - (line.ends_with('\r') ? 1 : 0)));
  }
  return records;
}

}  // namespace indexprep::end_to_end
