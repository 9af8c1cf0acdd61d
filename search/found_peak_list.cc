#include "search/found_peak_list.h"

#include "records/output_fields.h"

namespace indexprep {

namespace {

constexpr std::string_view kSourceMark = "# peaks found by indexprep in ";

}  // namespace

std::vector<std::string> found_peak_lines(const PeakTable& table, std::string_view source_line) {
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
  return lines;
}

std::string found_peak_source_line(std::string_view pattern_name, std::string_view settings) {
  std::string line =
      std::string(kSourceMark) + std::string(pattern_name) + ": " + std::string(settings);
  for (char& character : line) {
    const auto code = static_cast<unsigned char>(character);
    if (code < 0x20 || code == 0x7F) {
      character = '?';
    }
  }
  return line;
}

bool is_found_peak_list(std::string_view bytes) {
  for (std::size_t at = bytes.find(kSourceMark); at != std::string_view::npos;
       at = bytes.find(kSourceMark, at + 1)) {
    if (at == 0 || bytes[at - 1] == '\n') {
      return true;
    }
  }
  return false;
}

}  // namespace indexprep
