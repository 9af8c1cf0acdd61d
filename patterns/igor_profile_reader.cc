// IGOR text as Conograph reads and writes a profile: `IGOR`, then blocks, each a `WAVES/O`
// line naming its columns, `BEGIN`, rows, `END`; `X ...` lines are IGOR's commands. The first
// block is the profile (2θ, intensity and, where named, its error). A block naming `peakpos`
// is the peak table a peak search added, which the peak list reader takes: here it is said as
// not taken.
#include <cmath>
#include <string>
#include <vector>

#include "patterns/pattern_checks.h"
#include "patterns/pattern_readers.h"
#include "patterns/pattern_text.h"

namespace indexprep {

namespace {

constexpr std::string_view kFormat = "IGOR text";

bool names_peak_table(const std::vector<std::string_view>& names) {
  for (const std::string_view name : names) {
    if (starts_with_nocase(name, "peakpos") && name.size() == 7) {
      return true;
    }
  }
  return false;
}

}  // namespace

PatternRead read_igor_profile(std::string_view bytes) {
  TextLines lines(bytes);
  std::string_view line;
  while (lines.next(line) && line.empty()) {
  }
  if (line != "IGOR") {
    return refused(kFormat, "no IGOR line first");
  }
  Pattern pattern;
  pattern.format = std::string(kFormat);
  std::size_t blocks = 0;
  std::size_t names = 0;
  bool peak_table = false;
  bool inside = false;
  bool profile_ended = false;
  std::size_t rows = 0;
  std::size_t with_error = 0;
  const auto say_block = [&] {
    if (blocks > 1) {
      pattern.not_taken.push_back(peak_table ? "a peak table of " + std::to_string(rows) + " peaks"
                                             : "a wave block of " + std::to_string(rows) + " rows");
    }
  };
  while (lines.next(line)) {
    if (line.starts_with("WAVES")) {
      if (inside) {
        return refused(kFormat,
                       "line " + std::to_string(lines.number()) + ": a WAVES line within a block");
      }
      say_block();
      const std::size_t blank = line.find_first_of(" \t");
      const std::vector<std::string_view> named = blank_fields(
          blank == std::string_view::npos ? std::string_view{} : line.substr(blank), true);
      ++blocks;
      names = named.size();
      peak_table = names_peak_table(named);
      rows = 0;
      if (blocks == 1 && (peak_table || names < 2)) {
        return refused(kFormat, peak_table ? "a peak table, no profile"
                                           : "a profile that names fewer than two waves");
      }
    } else if (line == "BEGIN") {
      inside = blocks > 0;
    } else if (line == "END") {
      inside = false;
      profile_ended = profile_ended || blocks == 1;
    } else if (inside && !line.empty() && !line.starts_with("X ")) {
      ++rows;
      if (blocks != 1) {
        continue;
      }
      const RowNumbers row = row_numbers(line, true);
      if (row.numbers < 2) {
        return refused(kFormat, "line " + std::to_string(lines.number()) +
                                    " is not a row of 2theta and intensity");
      }
      if (pattern.two_theta.size() == Pattern::kMostPoints) {
        return refused(kFormat, too_many_points(Pattern::kMostPoints + 1));
      }
      const bool error = names >= 3 && row.numbers >= 3;
      pattern.two_theta.push_back(row.value[0]);
      pattern.intensity.push_back(row.value[1]);
      pattern.esd.push_back(error ? row.value[2] : 0);
      with_error += error ? 1 : 0;
    }
  }
  say_block();
  if (!profile_ended) {
    return refused(kFormat, "truncated: the profile block ends without END");
  }
  pattern.esd_from_file = with_error == pattern.intensity.size();
  if (!pattern.esd_from_file) {
    pattern.esd.clear();
  }
  pattern.counts = true;
  for (const double intensity : pattern.intensity) {
    pattern.counts = pattern.counts && intensity == std::floor(intensity);
  }
  pattern.step = even_step(pattern.two_theta);
  return finished(std::move(pattern));
}

}  // namespace indexprep
