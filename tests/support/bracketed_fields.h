// A line's fields as the export tests compare them: each in brackets, so that an empty field
// and a field of blanks show ("[45][][25,578]").
#pragma once

#include <string>
#include <vector>

namespace indexprep {

inline std::string bracketed(const std::vector<std::string>& fields) {
  std::string text;
  for (const std::string& field : fields) {
    text += "[" + field + "]";
  }
  return text;
}

}  // namespace indexprep
