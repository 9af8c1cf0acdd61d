// The lines of an export as UTF-8 text, whatever the program that wrote it chose: UTF-8 with
// or without a byte order mark, UTF-16 in either byte order (with its mark), or Windows-1252
// where a line is no UTF-8; LF, CR LF or CR line ends.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/system.h"

namespace indexprep {

class ExportLines {
 public:
  /// The most bytes of a line kept; the rest of a longer line is read past.
  static constexpr std::size_t kLongestLine = 4096;

  ExportLines(platform::System& system, platform::FileHandle file) : system_(system), file_(file) {}

  enum class Outcome { line, end, read_error };
  /// The next line without its end, in UTF-8; `too_long` tells a line over 4096 bytes (its
  /// first 4096 kept). After `read_error`, `failure()` holds the system's code.
  Outcome next(std::string& line, bool& too_long);
  platform::SystemCode failure() const { return failure_; }

 private:
  /// The next byte of the file; false at its end or after a failed read.
  bool next_byte(unsigned char& byte);
  /// The next character of the text as UTF-8 bytes appended to `out`; false at the end.
  bool next_character(std::string& out);

  enum class Encoding { unknown, utf8, utf16_little, utf16_big };
  platform::System& system_;
  platform::FileHandle file_;
  platform::SystemCode failure_ = platform::kSuccess;
  Encoding encoding_ = Encoding::unknown;
  std::array<char, 4096> block_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool pending_line_feed_ = false;  ///< a CR was the last line end: an LF right after is its own
  std::string held_;                ///< bytes read ahead while the encoding was found
};

}  // namespace indexprep
