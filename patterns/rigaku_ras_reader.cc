// Rigaku's RAS text: `*RAS_DATA_START`, then per scan a header between `*RAS_HEADER_START` and
// `*RAS_HEADER_END` of lines `*KEY "value"`, and its rows between `*RAS_INT_START` and
// `*RAS_INT_END`: 2θ, the counts and the attenuator's factor, the intensity being their
// product. The first scan is the pattern; the others are said.
#include <cmath>
#include <string>
#include <vector>

#include "patterns/pattern_checks.h"
#include "patterns/pattern_readers.h"
#include "patterns/pattern_text.h"

namespace indexprep {

namespace {

constexpr std::string_view kFormat = "Rigaku RAS";

struct ScanHeader {
  std::optional<double> start, stop, step, speed, alpha1, alpha2;
  std::string speed_unit, axis, sample;
};

// The value of a header line `*KEY "value"` without its quotes.
std::string_view header_value(std::string_view line, std::string_view& key) {
  const std::size_t blank = line.find_first_of(" \t");
  key = line.substr(0, blank);
  std::string_view value = blank == std::string_view::npos
                               ? std::string_view{}
                               : strip_blanks_and_tabs(line.substr(blank));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return strip_blanks_and_tabs(value);
}

void take_header_line(std::string_view line, ScanHeader& header) {
  std::string_view key;
  const std::string_view value = header_value(line, key);
  const std::optional<double> number = number_value(value);
  if (key == "*MEAS_SCAN_START") {
    header.start = number;
  } else if (key == "*MEAS_SCAN_STOP") {
    header.stop = number;
  } else if (key == "*MEAS_SCAN_STEP") {
    header.step = number;
  } else if (key == "*MEAS_SCAN_SPEED") {
    header.speed = number;
  } else if (key == "*MEAS_SCAN_SPEED_UNIT") {
    header.speed_unit = std::string(value);
  } else if (key == "*MEAS_SCAN_AXIS_X") {
    header.axis = std::string(value);
  } else if (key == "*HW_XG_WAVE_LENGTH_ALPHA1") {
    header.alpha1 = number;
  } else if (key == "*HW_XG_WAVE_LENGTH_ALPHA2") {
    header.alpha2 = number;
  } else if (key == "*FILE_SAMPLE") {
    header.sample = std::string(value);
  }
}

bool two_theta_axis(const std::string& axis) {
  return axis.empty() || starts_with_nocase(axis, "TwoTheta") ||
         starts_with_nocase(axis, "2Theta") || starts_with_nocase(axis, "2-Theta");
}

std::string rows_unended(std::size_t scan) {
  static const char* const kOrdinals[] = {"first", "second", "third"};
  const std::string named = scan <= 3 ? std::string("the ") + kOrdinals[scan - 1] + " scan's"
                                      : "scan " + std::to_string(scan) + "'s";
  return "truncated: " + named + " rows end without *RAS_INT_END";
}

}  // namespace

PatternRead read_rigaku_ras(std::string_view bytes) {
  enum class Part { outside, header, rows } part = Part::outside;
  bool rows_ended = false;
  TextLines lines(bytes);
  std::string_view line;
  Pattern pattern;
  pattern.format = std::string(kFormat);
  ScanHeader first;
  ScanHeader other;
  std::size_t scans = 0;
  std::vector<double> raw_counts;
  std::vector<double> factors;
  bool attenuated = false;
  // The scan whose rows have not yet ended; every scan is walked, so a file cut short in any
  // is refused rather than read in part.
  std::size_t open_scan = 0;
  while (lines.next(line)) {
    if (line == "*RAS_HEADER_START") {
      if (open_scan > 0) {
        return refused(kFormat, rows_unended(open_scan));
      }
      ++scans;
      open_scan = scans;
      other = {};
      part = Part::header;
    } else if (line == "*RAS_HEADER_END") {
      part = Part::outside;
      if (scans > 1) {
        pattern.not_taken.push_back(
            (scans == 2 ? std::string("a second scan") : "scan " + std::to_string(scans)) +
            (other.start && other.stop ? ", " + degrees_range(*other.start, *other.stop) : ""));
      }
    } else if (line == "*RAS_INT_START") {
      part = scans == 1 ? Part::rows : Part::outside;
    } else if (line == "*RAS_INT_END") {
      rows_ended = rows_ended || part == Part::rows;
      open_scan = 0;
      part = Part::outside;
    } else if (part == Part::header) {
      take_header_line(line, scans == 1 ? first : other);
    } else if (part == Part::rows && !line.empty()) {
      const RowNumbers row = row_numbers(line, false);
      if (row.numbers < 2 || (row.fields >= 3 && row.numbers < 3)) {
        return refused(kFormat, "line " + std::to_string(lines.number()) +
                                    " is not a row of 2theta and counts");
      }
      const double counted = row.value[1];
      const double factor = row.numbers >= 3 ? row.value[2] : 1.0;
      if (counted < 0 || !(factor > 0)) {
        return refused(kFormat, "line " + std::to_string(lines.number()) +
                                    (counted < 0 ? ": a negative count"
                                                 : ": an attenuator factor not above 0"));
      }
      if (pattern.two_theta.size() == Pattern::kMostPoints) {
        return refused(kFormat, too_many_points(Pattern::kMostPoints + 1));
      }
      attenuated = attenuated || factor != 1.0;
      pattern.two_theta.push_back(row.value[0]);
      raw_counts.push_back(counted);
      factors.push_back(factor);
    }
  }
  if (scans == 0) {
    return refused(kFormat, "no *RAS_HEADER_START");
  }
  if (!rows_ended || open_scan > 0) {
    return refused(kFormat, rows_unended(rows_ended ? open_scan : 1));
  }
  if (!two_theta_axis(first.axis)) {
    return refused(kFormat, "a scan of '" + first.axis + "', not one in 2theta");
  }
  if (first.step && *first.step == 0) {
    return refused(kFormat, "a step of 0");
  }
  if (first.start && first.stop && first.step) {
    const double steps = std::round((*first.stop - *first.start) / *first.step);
    if (std::isfinite(steps) && steps >= 0 && steps < 2.0 * Pattern::kMostPoints) {
      if (std::string problem =
              declared_points(static_cast<std::size_t>(steps) + 1, pattern.two_theta.size());
          !problem.empty()) {
        return refused(kFormat, problem);
      }
    }
  }
  for (std::size_t i = 0; i < raw_counts.size(); ++i) {
    pattern.intensity.push_back(raw_counts[i] * factors[i]);
    if (attenuated) {
      pattern.esd.push_back(std::sqrt(std::fmax(raw_counts[i], 1.0)) * factors[i]);
    }
  }
  pattern.counts = !attenuated;
  pattern.step = first.step ? *first.step : even_step(pattern.two_theta);
  pattern.wavelengths.alpha1 = first.alpha1.value_or(0);
  pattern.wavelengths.alpha2 = first.alpha2.value_or(0);
  pattern.sample_name = first.sample;
  if (std::string problem = doublet_problem(pattern.wavelengths); !problem.empty()) {
    return refused(kFormat, problem);
  }
  if (first.speed && *first.speed > 0) {
    const bool per_minute =
        first.speed_unit.empty() || first.speed_unit.find("min") != std::string::npos;
    pattern.counting_time = per_minute ? (pattern.step / *first.speed) * 60 : *first.speed;
  }
  return finished(std::move(pattern));
}

}  // namespace indexprep
