// What a peak list's reading would take for lines, yet is no peak list: an archive or XML
// document, which is never one, and plain columns of a measured pattern's points.
#include "patterns/unread_files.h"

#include <string>
#include <vector>

#include "patterns/pattern_checks.h"
#include "patterns/pattern_format.h"
#include "patterns/pattern_readers.h"

namespace indexprep {

namespace {

// Text in UTF-16, told by its byte-order mark or by the NUL beside its first character,
// narrowed to its first characters, each outside ASCII as `?`, for telling its markup; nothing
// where it is no UTF-16.
std::optional<std::string> utf16_start(std::string_view bytes) {
  if (bytes.size() < 2) {
    return std::nullopt;
  }
  const bool marked = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  bool little = bytes.starts_with("\xFF\xFE");
  if (!marked) {
    if ((bytes[0] == '\0') == (bytes[1] == '\0')) {
      return std::nullopt;
    }
    little = bytes[1] == '\0';
  }
  constexpr std::size_t kCharactersLooked = 4096;
  std::string narrow;
  for (std::size_t at = marked ? 2 : 0; at + 1 < bytes.size() && narrow.size() < kCharactersLooked;
       at += 2) {
    const char low = little ? bytes[at] : bytes[at + 1];
    const char high = little ? bytes[at + 1] : bytes[at];
    narrow.push_back(high == '\0' && (low & 0x80) == 0 ? low : '?');
  }
  return narrow;
}

// XML: its first character not blank, past a byte-order mark, is `<`, as no peak list's is.
bool xml_text(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);
  }
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '<';
}

}  // namespace

PatternRead refused_document(std::string_view bytes) {
  if (bytes.starts_with("PK\x03\x04")) {
    return refused("zip archive",
                   "no member of a measured pattern (BRML's Experiment0/RawData0.xml, RASX's "
                   "Data0/Profile0.txt)");
  }
  if (const std::optional<std::string> narrow = utf16_start(bytes); narrow && xml_text(*narrow)) {
    return refused(pattern_format(*narrow) == PatternFormat::xrdml ? "XRDML" : "XML",
                   "written in UTF-16, which is not read: save it as UTF-8");
  }
  return refused("XML", "its root element is not XRDML's xrdMeasurements");
}

bool markup_or_archive(std::string_view bytes) {
  if (bytes.starts_with("PK\x03\x04")) {
    return true;
  }
  const std::optional<std::string> narrow = utf16_start(bytes);
  return xml_text(narrow ? std::string_view(*narrow) : bytes);
}

std::optional<EvenRows> pattern_rows(std::string_view head) {
  // A peak list of a few hundred lines exists, but its lines are never a constant step apart.
  constexpr std::size_t kPatternRows = 200;
  constexpr double kLargestStep = 1;
  // IGOR text, a CIF and the instruments' formats are each told and said by their own reading.
  if (pattern_format(head) != PatternFormat::none || format_needs_whole_file(head)) {
    return std::nullopt;
  }
  if (const std::size_t end = head.find_last_of('\n'); end != std::string_view::npos) {
    head = head.substr(0, end + 1);
  }
  const PatternRead read = read_plain_columns(head, {.two_theta = 1, .intensity = 2, .esd = 0});
  const std::vector<double>& two_theta = read.pattern.two_theta;
  if (!read.ok() || two_theta.size() < kPatternRows ||
      !(read.pattern.step > 0 && read.pattern.step < kLargestStep) || two_theta.front() < 0 ||
      two_theta.back() > 180) {
    return std::nullopt;
  }
  return EvenRows{two_theta.front(), read.pattern.step, two_theta.size()};
}

}  // namespace indexprep
