#include "patterns/xml_references.h"

#include <cstdint>
#include <utility>

#include "base/utf8_text.h"

namespace indexprep {

namespace {

std::string reference(std::string_view entity, std::string& out) {
  static constexpr std::pair<std::string_view, char> kPredefined[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [named, character] : kPredefined) {
    if (entity == named) {
      out += character;
      return {};
    }
  }
  if (entity.size() < 2 || entity[0] != '#') {
    return "an entity &" + std::string(entity) + "; that is not defined";
  }
  const bool hex = entity[1] == 'x';
  const auto digits = entity.substr(hex ? 2 : 1);
  std::uint32_t code = 0;
  for (const char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    }
    if (digit < 0 || code > 0x10FFFF) {
      code = 0x110000;
      break;
    }
    code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
  }
  if (digits.empty() || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return "a character reference &" + std::string(entity) + "; to no character";
  }
  append_utf8(out, code);
  return {};
}

}  // namespace

std::string decode_references(std::string_view text, std::string& out) {
  std::size_t from = 0;
  for (;;) {
    const auto amp = text.find('&', from);
    if (amp == std::string_view::npos) {
      out.append(text.substr(from));
      return {};
    }
    out.append(text.substr(from, amp - from));
    // No reference that names a character or a predefined entity is longer.
    const auto semicolon = text.find(';', amp);
    if (semicolon == std::string_view::npos || semicolon - amp > 12) {
      return "an & that begins no reference";
    }
    auto problem = reference(text.substr(amp + 1, semicolon - amp - 1), out);
    if (!problem.empty()) {
      return problem;
    }
    from = semicolon + 1;
  }
}

}  // namespace indexprep
