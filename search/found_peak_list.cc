#include "search/found_peak_list.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "base/printable_text.h"
#include "records/output_fields.h"

namespace indexprep {

namespace {

constexpr std::string_view kSourceMark = "# peaks found by indexprep in ";
constexpr std::string_view kCheckMark = "# check ";
constexpr std::string_view kCheckSaid = " of the lines above: edited, the list is yours";

// The CRC-32 of `lines`, each ended by LF, in eight hex digits: the line ends an editor or a
// copy may change do not count.
std::string lines_check(const std::vector<std::string_view>& lines) {
  uLong crc = crc32(0L, Z_NULL, 0);
  for (const std::string_view line : lines) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(line.data()), static_cast<uInt>(line.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>("\n"), 1);
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08lx", static_cast<unsigned long>(crc & 0xFFFFFFFFUL));
  return digits;
}

}  // namespace

std::vector<std::string> found_peak_lines(const PeakTable& table, std::string_view source_line,
                                          const std::vector<std::string>& notes) {
  std::vector<std::string> lines;
  for (std::size_t peak = 0; peak < static_cast<std::size_t>(table.count); ++peak) {
    // Four decimals hold a fitted position's thousandths and a width's ten-thousandths; the
    // fields are apart by blanks, which the reader's default columns 3 and 1 take.
    lines.push_back(std::to_string(table.intensity[peak]) + " " +
                    fixed_decimal(table.width[peak], 4) + " " +
                    fixed_decimal(table.two_theta[peak], 4));
  }
  // The reader ends the list here, so the source line after it is never read as a peak.
  lines.emplace_back("E");
  lines.emplace_back(source_line);
  lines.insert(lines.end(), notes.begin(), notes.end());
  // What tells the list as the search wrote it from one edited since: a search replaces only
  // the first.
  const std::vector<std::string_view> above(lines.begin(), lines.end());
  lines.push_back(std::string(kCheckMark) + lines_check(above) + std::string(kCheckSaid));
  return lines;
}

std::string found_peak_source_line(std::string_view pattern_name, std::string_view settings) {
  return one_printable_line(std::string(kSourceMark) + std::string(pattern_name) + ": " +
                            std::string(settings));
}

FoundListState found_list_state(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    std::string_view line = bytes.substr(0, end);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
  }
  const auto source = std::find_if(lines.begin(), lines.end(), [](std::string_view line) {
    return line.starts_with(kSourceMark);
  });
  if (source == lines.end()) {
    return FoundListState::not_found;
  }
  while (!lines.empty() && lines.back().empty()) {
    lines.pop_back();
  }
  const std::string_view check = lines.back();
  lines.pop_back();
  return check.starts_with(kCheckMark) &&
                 check.substr(kCheckMark.size()) == lines_check(lines) + std::string(kCheckSaid)
             ? FoundListState::as_written
             : FoundListState::edited;
}

std::optional<FoundListSource> found_peak_list_source(std::string_view bytes) {
  std::size_t at = bytes.find(kSourceMark);
  while (at != std::string_view::npos && at != 0 && bytes[at - 1] != '\n') {
    at = bytes.find(kSourceMark, at + 1);
  }
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view line = bytes.substr(at + kSourceMark.size());
  line = line.substr(0, line.find_first_of("\r\n"));
  // The name may hold ": " itself; the settings begin at the last ": threshold ".
  const std::size_t settings_at = line.rfind(": threshold ");
  if (settings_at == std::string_view::npos) {
    return std::nullopt;
  }
  std::optional<SearchedWith> searched = read_searched_with(line.substr(settings_at + 2));
  if (!searched) {
    return std::nullopt;
  }
  FoundListSource source;
  static_cast<SearchedWith&>(source) = std::move(*searched);
  source.pattern_name = std::string(line.substr(0, settings_at));
  return source;
}

}  // namespace indexprep
