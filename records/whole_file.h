// A regular file read whole into memory, up to a bound, for the formats that are parsed from
// their bytes at once (a binary scan, a zip archive, a listing).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/system.h"

namespace indexprep {

struct WholeFile {
  bool opened = false;
  /// Why the file did not open or could not be read to its end; kSuccess otherwise.
  platform::SystemCode failure = platform::kSuccess;
  /// The bytes read: all of the file, or its first `limit` + 1 when it is longer.
  std::string bytes;
  bool longer_than_limit = false;
};

/// Opens `name` as `open_text_file` would name it, a regular file only (a FIFO or a device is
/// refused at once), and reads it to its end or past `limit` bytes, whichever comes first.
WholeFile read_whole_file(platform::System& system, std::string_view name, std::size_t limit);

}  // namespace indexprep
