// The real measured patterns beside the project (`../shared/patterns`), as instruments and
// programs wrote them: read from there by the tests, never copied into the repository.
#pragma once

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace indexprep::testing {

/// The bytes of `name` in the shared folder of patterns, nothing where it is not there.
inline std::optional<std::string> shared_pattern(const std::string& name) {
  std::ifstream file(std::string(INDEXPREP_SHARED_PATTERNS) + "/" + name, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace indexprep::testing
