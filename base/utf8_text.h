// UTF-8: a character's code point as its bytes, for the readers that meet text in other
// encodings (an export's UTF-16, an XML file's character references); the one check of a
// sequence, in the two forms the program asks for; and a line of unknown encoding as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace indexprep {

/// Appends the UTF-8 bytes of the code point `code` (at most U+10FFFF) to `out`.
inline void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

/// What `utf8_length` takes as a UTF-8 sequence.
enum class Utf8Form {
  /// A lead byte and as many continuation bytes as it announces: enough to tell a line
  /// written in UTF-8 from one in a single-byte code page, where such runs do not occur.
  shaped,
  /// Unicode's well-formed sequences: shaped, and neither an overlong form, a surrogate nor a
  /// code past U+10FFFF; what a JSON or XML reader takes.
  well_formed,
};

/// The length of the UTF-8 sequence of `form` that starts at `at` (below `text.size()`), or 0
/// where the bytes there are none.
inline std::size_t utf8_length(std::string_view text, std::size_t at, Utf8Form form) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  if (length == 0 || length > text.size() - at) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      return 0;
    }
  }
  if (form == Utf8Form::well_formed) {
    const unsigned char second = length > 1 ? byte(at + 1) : 0x80;
    if (lead == 0xC0 || lead == 0xC1 || lead > 0xF4 || (lead == 0xE0 && second < 0xA0) ||
        (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F)) {
      return 0;
    }
  }
  return length;
}

/// `line` as UTF-8: itself where it is shaped UTF-8 throughout, otherwise read as Windows-1252
/// (the code page of the programs that write exports without saying which).
inline std::string as_utf8(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t length = utf8_length(line, at, Utf8Form::shaped);
    if (length == 0) {
      break;
    }
    at += length;
  }
  if (at == line.size()) {
    return std::string(line);
  }
  // Windows-1252's characters at 0x80 to 0x9F; the rest of its upper half is Latin-1's.
  static constexpr std::uint16_t kWindows1252[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  std::string out;
  for (const char character : line) {
    const auto byte = static_cast<unsigned char>(character);
    append_utf8(out, byte >= 0x80 && byte < 0xA0 ? kWindows1252[byte - 0x80] : byte);
  }
  return out;
}

}  // namespace indexprep
