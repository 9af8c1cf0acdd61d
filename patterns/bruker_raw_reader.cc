// Bruker's binary RAW files, all little-endian, in the four versions their magic names:
// `RAW ` (DIFFRAC-AT v1: one record per range, each ending in a flag for a following one),
// `RAW2` (v2: a 256-byte file header, then ranges of a stated header length), `RAW1.01`
// (DIFFRAC plus: a 712-byte file header, ranges of 304 bytes plus supplementary headers) and
// `RAW4.00` (DIFFRAC.SUITE: a 61-byte header, tagged segments, ranges of 160 bytes plus their
// own segments). The first range is the pattern; every range is walked, so a file cut short
// anywhere is refused rather than read in part.
#include <cmath>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "patterns/pattern_checks.h"
#include "patterns/pattern_readers.h"

namespace indexprep {

namespace {

// A range as its header states it, and where its intensities (4-byte floats) stand.
struct Range {
  double start = 0;
  double step = 0;
  std::size_t count = 0;
  double counting_time = 0;
  std::size_t data_at = 0;
  double used_wavelength = 0;  // the range's own, where its version states one
};

struct Layout {
  std::vector<Range> ranges;
  std::string problem;
  std::size_t end = 0;  // where the last range's intensities end
};

const char* ordinal(std::size_t number) {
  static const char* const kWords[] = {"first", "second",  "third",  "fourth", "fifth",
                                       "sixth", "seventh", "eighth", "ninth",  "tenth"};
  return number >= 1 && number <= 10 ? kWords[number - 1] : nullptr;
}

// Empty where the range's intensities are all in the file.
std::string data_held(const LittleEndianBytes& bytes, const Range& range, std::size_t number) {
  if (std::string problem = too_many_points(range.count); !problem.empty()) {
    return "range " + std::to_string(number) + ": " + problem;
  }
  if (!bytes.holds(range.data_at, range.count * 4)) {
    return "truncated: range " + std::to_string(number) + " wants " + std::to_string(range.count) +
           " points the file does not hold";
  }
  return {};
}

// The range kept where its intensities are all in the file; false, the layout's problem said,
// where they are not.
bool took_range(const LittleEndianBytes& bytes, const Range& range, std::size_t number,
                Layout& layout) {
  layout.problem = data_held(bytes, range, number);
  if (!layout.problem.empty()) {
    return false;
  }
  layout.ranges.push_back(range);
  return true;
}

std::string truncated_header(std::size_t number) {
  return "truncated in the header of range " + std::to_string(number);
}

Layout version1_ranges(const LittleEndianBytes& bytes) {
  Layout layout;
  std::size_t at = 0;
  for (std::size_t number = 1;; ++number) {
    // Early files do not repeat the magic before a following range: the record is then read as
    // if it were there.
    const bool magic = bytes.holds(at, 4) && bytes.text(at, 4) == "RAW";
    const std::size_t record = magic ? at : at - 4;
    if (!bytes.holds(record + 4, 152)) {
      layout.problem = truncated_header(number);
      return layout;
    }
    Range range{.start = bytes.f32(record + 24),
                .step = bytes.f32(record + 12),
                .count = bytes.u32(record + 4),
                .counting_time = bytes.f32(record + 8),
                .data_at = record + 156};
    if (!took_range(bytes, range, number, layout)) {
      return layout;
    }
    at = range.data_at + range.count * 4;
    if (bytes.u32(record + 152) == 0) {
      layout.end = at;
      return layout;
    }
  }
}

Layout version2_ranges(const LittleEndianBytes& bytes) {
  Layout layout;
  const std::size_t count = bytes.u16(4);
  std::size_t at = 256;
  for (std::size_t number = 1; number <= count; ++number) {
    if (!bytes.holds(at, 48) || bytes.u16(at) < 48) {
      layout.problem = truncated_header(number);
      return layout;
    }
    Range range{.start = bytes.f32(at + 16),
                .step = bytes.f32(at + 12),
                .count = bytes.u16(at + 2),
                .counting_time = bytes.f32(at + 8),
                .data_at = at + bytes.u16(at)};
    if (!took_range(bytes, range, number, layout)) {
      return layout;
    }
    at = range.data_at + range.count * 4;
  }
  layout.end = at;
  return layout;
}

Layout version3_ranges(const LittleEndianBytes& bytes) {
  Layout layout;
  const std::size_t count = bytes.u32(12);
  std::size_t at = 712;
  for (std::size_t number = 1; number <= count; ++number) {
    if (!bytes.holds(at, 304) || bytes.u32(at) < 304) {
      layout.problem = truncated_header(number);
      return layout;
    }
    const std::size_t supplementary = bytes.u32(at + 256);
    Range range{.start = bytes.f64(at + 16),
                .step = bytes.f64(at + 176),
                .count = bytes.u32(at + 4),
                .counting_time = bytes.f32(at + 192),
                .data_at = at + bytes.u32(at) + supplementary,
                .used_wavelength = bytes.f64(at + 240)};
    if (supplementary > bytes.size() || range.data_at < at) {
      layout.problem = truncated_header(number);
      return layout;
    }
    if (!took_range(bytes, range, number, layout)) {
      return layout;
    }
    at = range.data_at + range.count * 4;
  }
  layout.end = at;
  return layout;
}

// The scans of a RAW4.00 range that step in 2θ; any other (a rocking curve, a phi scan) is no
// powder pattern.
bool two_theta_scan(const std::string& scan_type) {
  return scan_type == "Locked Coupled" || scan_type == "Unlocked Coupled" ||
         scan_type == "Detector Scan";
}

Layout version4_ranges(const LittleEndianBytes& bytes, std::size_t first_range) {
  Layout layout;
  std::size_t at = first_range;
  for (std::size_t number = 1; bytes.holds(at, 4); ++number) {
    const std::uint32_t kind = bytes.u32(at);
    if (kind != 0 && kind != 160) {
      break;  // what follows the last range is no range
    }
    if (!bytes.holds(at, 160)) {
      layout.problem = truncated_header(number);
      return layout;
    }
    const std::string scan_type = bytes.text(at + 32, 24);
    if (number == 1 && !two_theta_scan(scan_type)) {
      layout.problem = "the first range is a scan '" + scan_type + "', not one in 2theta";
      return layout;
    }
    if (bytes.u32(at + 136) != 4) {
      layout.problem = "range " + std::to_string(number) + " holds values of " +
                       std::to_string(bytes.u32(at + 136)) + " bytes, not 4";
      return layout;
    }
    const std::size_t extra = bytes.u32(at + 140);
    Range range{.start = bytes.f64(at + 72),
                .step = bytes.f64(at + 80),
                .count = bytes.u32(at + 88),
                .counting_time = bytes.f32(at + 92),
                .data_at = at + 160 + extra,
                .used_wavelength = bytes.f64(at + 112)};
    if (extra > bytes.size()) {
      layout.problem = truncated_header(number);
      return layout;
    }
    if (!took_range(bytes, range, number, layout)) {
      return layout;
    }
    at = range.data_at + range.count * 4;
  }
  layout.end = at;
  return layout;
}

// The tagged segments between the RAW4.00 header and the first range: the sample's name (a
// text segment) and the tube's wavelengths (the hardware segment). Returns the first range's
// offset, 0 where a segment runs past the file.
std::size_t version4_segments(const LittleEndianBytes& bytes, Pattern& pattern) {
  std::size_t at = 61;
  while (bytes.holds(at, 8)) {
    const std::uint32_t kind = bytes.u32(at);
    const std::size_t length = bytes.u32(at + 4);
    if (kind == 0 || kind == 160) {
      return at;
    }
    if (length < 8 || !bytes.holds(at, length)) {
      return 0;
    }
    if (kind == 10 && length >= 36 && bytes.text(at + 12, 24) == "SAMPLEID") {
      pattern.sample_name = bytes.text(at + 36, length - 36);
    } else if (kind == 30 && length >= 120) {
      pattern.wavelengths.alpha1 = bytes.f64(at + 80);
      pattern.wavelengths.alpha2 = bytes.f64(at + 88);
      pattern.wavelengths.ratio = bytes.f64(at + 104);
      pattern.wavelengths.ratio_stated = true;
    }
    at += length;
  }
  return 0;
}

}  // namespace

PatternRead read_bruker_raw(std::string_view raw_bytes) {
  const LittleEndianBytes bytes(raw_bytes);
  Pattern pattern;
  Layout layout;
  if (raw_bytes.starts_with("RAW1.01")) {
    pattern.format = "Bruker RAW1.01";
    if (!bytes.holds(0, 712)) {
      return refused(pattern.format, "truncated in the file header");
    }
    pattern.sample_name = bytes.text(326, 60);
    pattern.wavelengths.alpha1 = bytes.f64(624);
    pattern.wavelengths.alpha2 = bytes.f64(632);
    pattern.wavelengths.ratio = bytes.f64(648);
    pattern.wavelengths.ratio_stated = true;
    layout = version3_ranges(bytes);
  } else if (raw_bytes.starts_with("RAW4.00")) {
    pattern.format = "Bruker RAW4.00";
    const std::size_t first_range = version4_segments(bytes, pattern);
    if (first_range == 0) {
      return refused(pattern.format, "truncated in the file header");
    }
    layout = version4_ranges(bytes, first_range);
  } else if (raw_bytes.starts_with("RAW2")) {
    pattern.format = "Bruker RAW2";
    if (!bytes.holds(0, 256)) {
      return refused(pattern.format, "truncated in the file header");
    }
    pattern.wavelengths.alpha1 = bytes.f32(190);
    pattern.wavelengths.alpha2 = bytes.f32(194);
    pattern.wavelengths.ratio = bytes.f32(198);
    pattern.wavelengths.ratio_stated = true;
    layout = version2_ranges(bytes);
  } else if (raw_bytes.starts_with("RAW ")) {
    pattern.format = "Bruker RAW1";
    if (bytes.holds(0, 156)) {
      pattern.sample_name = bytes.text(40, 32);
      pattern.wavelengths.alpha1 = bytes.f32(72);
      pattern.wavelengths.alpha2 = bytes.f32(76);
    }
    layout = version1_ranges(bytes);
  } else {
    std::string magic;
    for (const char c : raw_bytes.substr(0, 7)) {
      magic += c >= ' ' && c <= '~' ? c : '?';
    }
    return refused("Bruker RAW", "unknown version '" + magic + "'");
  }
  if (!layout.problem.empty()) {
    return refused(pattern.format, layout.problem);
  }
  if (layout.ranges.empty()) {
    return refused(pattern.format, "no range");
  }
  const Range& first = layout.ranges.front();
  if (std::string problem = stepped_positions(pattern, first.start, first.step, first.count);
      !problem.empty()) {
    return refused(pattern.format, problem);
  }
  pattern.counting_time = first.counting_time;
  pattern.intensity.reserve(first.count);
  for (std::size_t i = 0; i < first.count; ++i) {
    pattern.intensity.push_back(bytes.f32(first.data_at + 4 * i));
  }
  for (std::size_t i = 1; i < layout.ranges.size(); ++i) {
    const Range& other = layout.ranges[i];
    const char* word = ordinal(i + 1);
    const double last =
        other.start + other.step * static_cast<double>(other.count - (other.count > 0));
    pattern.not_taken.push_back(
        (word ? std::string("a ") + word + " range" : "range " + std::to_string(i + 1)) + ", " +
        degrees_range(other.start, last));
  }
  // Bytes no range declares (a range's count lowered, something appended) are no part of the
  // pattern, but the file is not what its header says.
  if (layout.end < raw_bytes.size()) {
    pattern.not_taken.push_back(grouped_count(raw_bytes.size() - layout.end) +
                                " bytes after the last range");
  }
  // A file whose header states no tube gives the wavelength its first range was measured at.
  if (!(pattern.wavelengths.alpha1 > 0) && first.used_wavelength > 0) {
    pattern.wavelengths = {.alpha1 = first.used_wavelength, .alpha2 = 0, .ratio = 0, .probe = {}};
  }
  for (double* value :
       {&pattern.wavelengths.alpha1, &pattern.wavelengths.alpha2, &pattern.wavelengths.ratio}) {
    if (!std::isfinite(*value) || *value < 0) {
      *value = 0;
      // A ratio that is no number states nothing, not a beam without Kα2.
      pattern.wavelengths.ratio_stated =
          pattern.wavelengths.ratio_stated && value != &pattern.wavelengths.ratio;
    }
  }
  if (std::string problem = doublet_problem(pattern.wavelengths); !problem.empty()) {
    return refused(pattern.format, problem);
  }
  return finished(std::move(pattern));
}

}  // namespace indexprep
