#include "peaks/export_text.h"

#include <cstdint>

#include "base/utf8_text.h"

namespace indexprep {

bool ExportLines::next_byte(unsigned char& byte) {
  if (begin_ == end_) {
    if (at_end_) {
      return false;
    }
    const platform::BlockRead read = system_.read_file(file_, block_.data(), block_.size());
    if (read.code != platform::kSuccess) {
      failure_ = read.code;
      at_end_ = true;
      return false;
    }
    begin_ = 0;
    end_ = read.count;
    at_end_ = read.count == 0;
    if (at_end_) {
      return false;
    }
  }
  byte = static_cast<unsigned char>(block_[begin_++]);
  return true;
}

bool ExportLines::next_character(std::string& out) {
  if (encoding_ == Encoding::unknown) {
    // The byte order mark, where there is one, says the encoding; without one it is 8 bits.
    unsigned char first[3] = {};
    std::size_t got = 0;
    while (got < 2 && next_byte(first[got])) {
      ++got;
    }
    encoding_ = Encoding::utf8;
    if (got == 2 && first[0] == 0xFF && first[1] == 0xFE) {
      encoding_ = Encoding::utf16_little;
    } else if (got == 2 && first[0] == 0xFE && first[1] == 0xFF) {
      encoding_ = Encoding::utf16_big;
    } else if (got == 2 && first[0] == 0xEF && first[1] == 0xBB && next_byte(first[2])) {
      if (first[2] != 0xBF) {
        held_.assign({static_cast<char>(first[0]), static_cast<char>(first[1]),
                      static_cast<char>(first[2])});
      }
    } else {
      held_.assign(reinterpret_cast<const char*>(first), got);
    }
  }
  if (!held_.empty()) {
    out += held_.front();
    held_.erase(0, 1);
    return true;
  }
  if (encoding_ == Encoding::utf8) {
    unsigned char byte = 0;
    if (!next_byte(byte)) {
      return false;
    }
    out += static_cast<char>(byte);
    return true;
  }
  const auto unit = [this](std::uint32_t& value) {
    unsigned char low = 0;
    unsigned char high = 0;
    if (!next_byte(low) || !next_byte(high)) {
      return false;
    }
    if (encoding_ == Encoding::utf16_big) {
      std::swap(low, high);
    }
    value = static_cast<std::uint32_t>(high) << 8 | low;
    return true;
  };
  std::uint32_t code = 0;
  if (!unit(code)) {
    return false;
  }
  if (code >= 0xD800 && code < 0xDC00) {
    std::uint32_t trail = 0;
    if (unit(trail) && trail >= 0xDC00 && trail < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (trail - 0xDC00);
    } else {
      code = 0xFFFD;
    }
  }
  append_utf8(out, code);
  return true;
}

ExportLines::Outcome ExportLines::next(std::string& line, bool& too_long) {
  line.clear();
  too_long = false;
  std::string character;
  bool any = false;
  for (;;) {
    character.clear();
    if (!next_character(character)) {
      break;
    }
    const bool line_feed_after_cr = pending_line_feed_ && character == "\n";
    pending_line_feed_ = false;
    if (line_feed_after_cr) {
      continue;
    }
    any = true;
    if (character == "\n" || character == "\r") {
      pending_line_feed_ = character == "\r";
      line = as_utf8(line);
      return Outcome::line;
    }
    if (line.size() + character.size() <= kLongestLine) {
      line += character;
    } else {
      too_long = true;
    }
  }
  if (failure_ != platform::kSuccess) {
    return Outcome::read_error;
  }
  if (!any) {
    return Outcome::end;
  }
  line = as_utf8(line);
  return Outcome::line;
}

}  // namespace indexprep
