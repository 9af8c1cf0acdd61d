// Each format is told by what only it begins with or holds: a binary magic, a zip archive's
// member names (read from its local headers, which keep them uncompressed, so nothing is
// inflated to tell), an XML root element, or the text lines and tags of the text formats. Only
// the first lines are looked at, so telling costs little whatever the file's length.
#include "patterns/pattern_format.h"

#include "base/little_endian.h"
#include "patterns/pattern_text.h"
#include "patterns/unread_files.h"

namespace indexprep {

namespace {

// How far into a text the formats are told: their marks stand in the first lines.
constexpr std::size_t kLinesLooked = 64;

// `RAW`, then a blank or a version's digit, in a binary file: a NUL in its first bytes tells it
// from a text that begins with the word (a Philips "RAW DATA FILE" listing).
bool raw_magic(std::string_view bytes) {
  return bytes.size() >= 8 && bytes.starts_with("RAW") &&
         (bytes[3] == ' ' || (bytes[3] >= '0' && bytes[3] <= '9')) &&
         bytes.substr(0, 16).find('\0') != std::string_view::npos;
}

// The names of a zip archive's members, walked from one local header to the next. A member
// whose sizes follow its data (flag bit 3) is stepped over by looking for the next header.
PatternFormat zip_format(std::string_view bytes) {
  const LittleEndianBytes zip(bytes);
  std::size_t at = 0;
  while (zip.holds(at, 30) && bytes.substr(at, 4) == "PK\x03\x04") {
    const std::size_t name_length = zip.u16(at + 26);
    const std::size_t extra_length = zip.u16(at + 28);
    if (!zip.holds(at + 30, name_length)) {
      break;
    }
    const std::string_view name = bytes.substr(at + 30, name_length);
    if (name == "Experiment0/RawData0.xml") {
      return PatternFormat::brml;
    }
    // Rigaku spells the conditions' member so.
    if (name == "Data0/Profile0.txt" || name == "MesurementConditions0.xml" ||
        name.ends_with("/MesurementConditions0.xml")) {
      return PatternFormat::rasx;
    }
    const std::size_t data_at = at + 30 + name_length + extra_length;
    if ((zip.u16(at + 6) & 0x8) != 0) {
      at = bytes.find("PK\x03\x04", data_at);
      if (at == std::string_view::npos) {
        break;
      }
    } else {
      at = data_at + zip.u32(at + 18);
    }
  }
  return PatternFormat::none;
}

// Where the declaration, comment or document type that `markup` begins with ends: past its
// `?>`, `-->` or `>`, a document type's internal subset (declarations, each with its own `>`)
// stepped over; npos where the text ends first.
std::size_t markup_end(std::string_view markup) {
  if (markup.starts_with("<!--")) {
    const std::size_t end = markup.find("-->");
    return end == std::string_view::npos ? end : end + 3;
  }
  std::size_t from = 0;
  const std::size_t subset = markup.find('[');
  if (markup.starts_with("<!DOCTYPE") && subset < markup.find('>')) {
    from = markup.find(']', subset);
    if (from == std::string_view::npos) {
      return from;
    }
  }
  const std::size_t end = markup.find('>', from);
  return end == std::string_view::npos ? end : end + 1;
}

// The XML root element's name, past the declaration, comments and a document type.
bool xrdml_root(std::string_view text) {
  std::size_t at = 0;
  for (int markup = 0; markup < 64; ++markup) {
    at = text.find_first_not_of(" \t\r\n", at);
    if (at == std::string_view::npos || text[at] != '<') {
      return false;
    }
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("<?") || rest.starts_with("<!")) {
      const std::size_t end = markup_end(rest);
      if (end == std::string_view::npos) {
        return false;
      }
      at += end;
      continue;
    }
    std::size_t name_end = 1;
    while (name_end < rest.size() && rest[name_end] != ' ' && rest[name_end] != '>' &&
           rest[name_end] != '\t' && rest[name_end] != '\r' && rest[name_end] != '\n' &&
           rest[name_end] != '/') {
      ++name_end;
    }
    std::string_view name = rest.substr(1, name_end - 1);
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) {
      name = name.substr(colon + 1);
    }
    return name == "xrdMeasurements";
  }
  return false;
}

// IGOR text, whatever its blocks: its first line not blank is `IGOR`.
bool igor_text(std::string_view text) {
  TextLines lines(text);
  std::string_view line;
  while (lines.next(line) && line.empty()) {
  }
  return line == "IGOR";
}

// IGOR text that is a profile: its first block a profile with rows, and no peak table, so a
// peak search's file is still read as the peak list it is.
bool igor_profile(std::string_view text) {
  if (!igor_text(text)) {
    return false;
  }
  TextLines lines(text);
  std::string_view line;
  while (lines.next(line) && line != "IGOR") {
  }
  std::size_t blocks = 0;
  bool inside = false;
  bool profile_rows = false;
  while (lines.next(line)) {
    if (line.starts_with("WAVES")) {
      ++blocks;
      if (line.find("peakpos") != std::string_view::npos) {
        return false;
      }
    } else if (line == "BEGIN" || line == "END") {
      inside = line == "BEGIN";
    } else if (inside && blocks == 1 && !line.empty()) {
      profile_rows = true;
    }
  }
  return profile_rows;
}

bool cif_pattern_tag(std::string_view line) {
  for (const std::string_view tag :
       {"_pd_meas_2theta_scan", "_pd_meas_angle_2theta", "_pd_meas_2theta_range_",
        "_pd_meas_counts_total", "_pd_meas_intensity_total", "_pd_meas_time_of_flight"}) {
    if (starts_with_nocase(line, tag)) {
      return true;
    }
  }
  return false;
}

PatternFormat text_format(std::string_view text) {
  TextLines lines(text);
  std::string_view line;
  bool cif_block = false;
  while (lines.next(line) && lines.number() <= kLinesLooked) {
    if (line.starts_with("*RAS_DATA_START") || line.starts_with("*RAS_HEADER_START")) {
      return PatternFormat::rigaku_ras;
    }
    if (lines.number() > 1 &&
        (starts_with_nocase(line, "BANK ") || starts_with_nocase(line, "TIME_MAP"))) {
      return PatternFormat::gsas;
    }
    cif_block = cif_block || starts_with_nocase(line, "data_");
  }
  if (igor_profile(text)) {
    return PatternFormat::igor_profile;
  }
  if (cif_block) {
    // A CIF's pattern loop may come after its structure's many lines: all are looked through.
    TextLines all(text);
    while (all.next(line)) {
      if (cif_pattern_tag(line)) {
        return PatternFormat::powder_cif;
      }
    }
  }
  return PatternFormat::none;
}

}  // namespace

PatternFormat pattern_format(std::string_view bytes) {
  if (raw_magic(bytes)) {
    return PatternFormat::bruker_raw;
  }
  if (bytes.starts_with("PK\x03\x04")) {
    return zip_format(bytes);
  }
  std::string_view text = bytes;
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);
  }
  if (xrdml_root(text)) {
    return PatternFormat::xrdml;
  }
  return text_format(text);
}

bool format_needs_whole_file(std::string_view head) {
  if (head.starts_with("PK\x03\x04")) {
    return true;
  }
  if (head.starts_with("\xEF\xBB\xBF")) {
    head.remove_prefix(3);
  }
  if (igor_text(head)) {
    return true;
  }
  TextLines lines(head);
  std::string_view line;
  while (lines.next(line) && lines.number() <= kLinesLooked) {
    if (starts_with_nocase(line, "data_")) {
      return true;
    }
  }
  return false;
}

PatternRead read_pattern(std::string_view bytes, const PlainColumns& columns) {
  switch (pattern_format(bytes)) {
    case PatternFormat::xrdml:
      return read_xrdml(bytes);
    case PatternFormat::brml:
      return read_brml(bytes);
    case PatternFormat::rasx:
      return read_rasx(bytes);
    case PatternFormat::bruker_raw:
      return read_bruker_raw(bytes);
    case PatternFormat::rigaku_ras:
      return read_rigaku_ras(bytes);
    case PatternFormat::gsas:
      return read_gsas(bytes);
    case PatternFormat::powder_cif:
      return read_powder_cif(bytes);
    case PatternFormat::igor_profile:
      return read_igor_profile(bytes);
    case PatternFormat::none:
      break;
  }
  // A peak search's IGOR file, asked to be read as a pattern, gives its profile block.
  if (igor_text(bytes)) {
    return read_igor_profile(bytes);
  }
  if (markup_or_archive(bytes)) {
    return refused_document(bytes);
  }
  return read_plain_columns(bytes, columns);
}

}  // namespace indexprep
