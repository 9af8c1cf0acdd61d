#include "indexing/title_record.h"

#include <algorithm>
#include <string>

namespace indexprep {

// A name may hold what ends a record (a CR or LF, possible on Linux), or what old DOS programs
// take for the end of the file (control-Z) or of a string (NUL): each would make records the
// user never wrote.
std::string shown_name(std::string_view name) {
  std::string shown(name);
  std::replace_if(
      shown.begin(), shown.end(),
      [](char c) { return c == '\r' || c == '\n' || c == '\0' || c == '\x1a'; }, '?');
  return shown;
}

void write_title_record(RecordDestination& destination, const FileTitle& title, int peak_count) {
  static constexpr Layout kTitle("1X, A60, F8.3, I4");
  const std::string name = shown_name(title.input_name);
  const RecordValue values[] = {std::string_view(name), title.sample_shift, peak_count};
  write_records(destination, kTitle, values);
}

}  // namespace indexprep
