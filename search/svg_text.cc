#include "search/svg_text.h"

#include <cstdint>

#include "base/utf8_text.h"

namespace indexprep {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// The code point of the UTF-8 sequence at `at`, and its length; the replacement character for
// a sequence that is cut, overlong or past U+10FFFF, which then stands for its first byte.
std::uint32_t code_point(std::string_view text, std::size_t at, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  length = 1;
  if (lead < 0x80) {
    return lead;
  }
  const std::size_t wanted = (lead >> 5) == 0x6    ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  if (wanted == 0 || at + wanted > text.size()) {
    return kReplacement;
  }
  std::uint32_t code = lead & (0x7F >> wanted);
  for (std::size_t next = 1; next < wanted; ++next) {
    const auto byte = static_cast<unsigned char>(text[at + next]);
    if ((byte >> 6) != 0x2) {
      return kReplacement;
    }
    code = (code << 6) | (byte & 0x3F);
  }
  static constexpr std::uint32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kShortest[wanted] || code > 0x10FFFF) {
    return kReplacement;
  }
  length = wanted;
  return code;
}

// XML 1.0's Char production.
bool xml_character(std::uint32_t code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

}  // namespace

std::string svg_text(std::string_view text) {
  // A sample's name from a binary header may be in the instrument's code page: the picture is
  // UTF-8, or a browser refuses it whole.
  const std::string utf8 = as_utf8(text);
  std::string out;
  for (std::size_t at = 0, length = 1; at < utf8.size(); at += length) {
    const std::uint32_t code = code_point(utf8, at, length);
    switch (code) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\t':
      case '\n':
      case '\r':
        out += ' ';  // the text is one line
        break;
      default:
        append_utf8(out, xml_character(code) ? code : kReplacement);
    }
  }
  return out;
}

}  // namespace indexprep
