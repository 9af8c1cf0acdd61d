// GSAS powder data: a title line, optional `Instrument parameter` and `#` lines, then banks,
// each a line `BANK ibank nchan nrec bintyp bcoef... type` and its records. Constant-wavelength
// positions are in centidegrees: CONST gives the start and step, FXYE each point's x. STD
// records hold ten 8-column fields of (I2,F6.0), a number of counters and an intensity that is
// their mean, so its variance is I/n; ESD records hold five pairs of intensity and esd. Files
// that write the counts free-form, parted by blanks, are read too. The first bank is the
// pattern; time-of-flight binnings are refused as such.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "patterns/pattern_checks.h"
#include "patterns/pattern_readers.h"
#include "patterns/pattern_text.h"

namespace indexprep {

namespace {

constexpr std::string_view kFormat = "GSAS";

bool is_bank_line(std::string_view line) {
  return starts_with_nocase(line, "BANK") &&
         (line.size() == 4 || line[4] == ' ' || line[4] == '\t');
}

// One 8-column field of fixed records as (I2,F6.0): the counters (blank for one) and the value;
// false where the field is not so written.
bool fixed_field(std::string_view field, std::size_t& counters, double& value) {
  const std::string_view prefix = strip_blanks_and_tabs(field.substr(0, 2));
  const std::optional<std::size_t> written =
      prefix.empty() ? std::optional<std::size_t>(1) : count_value(prefix);
  const std::optional<double> number = number_value(strip_blanks_and_tabs(field.substr(2)));
  if (!written || !number) {
    return false;
  }
  counters = *written == 0 ? 1 : *written;
  value = *number;
  return true;
}

struct Values {
  std::vector<double> values;
  std::vector<std::size_t> counters;
};

// The values of one record: fixed fields where every field reads so, else free-form fields.
bool record_values(std::string_view record, Values& out) {
  // Fixed fields end on a multiple of 8 columns; a shorter line's last field would be read
  // with its counters' columns holding the value.
  std::string_view written = record;
  while (!written.empty() && (written.back() == ' ' || written.back() == '\t')) {
    written.remove_suffix(1);
  }
  Values fixed;
  bool fixed_ok = written.size() % 8 == 0;
  for (std::size_t at = 0; at < written.size() && fixed_ok; at += 8) {
    const std::string_view field = written.substr(at, 8);
    if (strip_blanks_and_tabs(field).empty()) {
      break;
    }
    std::size_t counters = 1;
    double value = 0;
    fixed_ok = fixed_field(field, counters, value);
    fixed.values.push_back(value);
    fixed.counters.push_back(counters);
  }
  if (fixed_ok) {
    out.values.insert(out.values.end(), fixed.values.begin(), fixed.values.end());
    out.counters.insert(out.counters.end(), fixed.counters.begin(), fixed.counters.end());
    return true;
  }
  for (const std::string_view field : blank_fields(record, false)) {
    const std::optional<double> value = number_value(field);
    if (!value) {
      return false;
    }
    out.values.push_back(*value);
    out.counters.push_back(1);
  }
  return true;
}

// An FXYE record: exactly three numbers.
bool three_numbers(std::string_view record, double (&numbers)[3]) {
  const RowNumbers row = row_numbers(record, false);
  if (row.fields != 3 || row.numbers != 3) {
    return false;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    numbers[i] = row.value[i];
  }
  return true;
}

// What a bank's records hold, read up to the end of the file.
struct BankRecords {
  Values values;  // of STD and ESD: the declared points' values, no more
  std::size_t records = 0;
  std::size_t values_after = 0;
  std::size_t banks_after = 0;
};

// STD and ESD give the declared points and no more: the rest of the record holding the last
// of them is padding, and what whole records hold past it is said. FXYE rows are taken up to
// the next bank, as its readers take them, and those past the declared ones are said. Empty,
// or why the records are none the bank can give.
std::string bank_records(TextLines& lines, bool fxye, std::size_t records, std::size_t wanted,
                         Pattern& pattern, BankRecords& held) {
  Values& values = held.values;
  std::string_view line;
  std::size_t blank_run = 0;
  while (lines.next(line)) {
    const std::string_view trimmed = strip_blanks_and_tabs(line);
    if (is_bank_line(trimmed)) {
      ++held.banks_after;
      continue;
    }
    if (held.banks_after > 0 || trimmed.starts_with('#')) {
      continue;
    }
    if (trimmed.empty()) {
      ++blank_run;
      continue;
    }
    const std::string at_line = "line " + std::to_string(lines.number());
    if (blank_run > 0) {
      return at_line + ": more records than the bank declares (" + std::to_string(records) + ")";
    }
    ++held.records;
    if (fxye) {
      double xye[3] = {0, 0, 0};
      if (!three_numbers(trimmed, xye)) {
        return at_line + " is not x, y, e";
      }
      if (pattern.two_theta.size() == Pattern::kMostPoints) {
        return too_many_points(Pattern::kMostPoints + 1);
      }
      pattern.two_theta.push_back(xye[0] / 100);
      pattern.intensity.push_back(xye[1]);
      pattern.esd.push_back(xye[2]);
      continue;
    }
    Values record;
    if (!record_values(line, record)) {
      return at_line + " is not a record of numbers";
    }
    if (held.records > records || values.values.size() == wanted) {
      held.values_after += record.values.size();
      continue;
    }
    const auto taken =
        static_cast<std::ptrdiff_t>(std::min(record.values.size(), wanted - values.values.size()));
    values.values.insert(values.values.end(), record.values.begin(), record.values.begin() + taken);
    values.counters.insert(values.counters.end(), record.counters.begin(),
                           record.counters.begin() + taken);
  }
  return {};
}

// The positions of a CONST bank and the declared points' intensities (and esds) of its STD or
// ESD records; empty, or why they are none.
std::string const_points(const std::vector<std::string_view>& bank, bool esd_pairs,
                         std::size_t points, const BankRecords& held, Pattern& pattern) {
  const std::size_t per_point = esd_pairs ? 2 : 1;
  const Values& values = held.values;
  if (std::string problem = declared_points(points, values.values.size() / per_point);
      !problem.empty()) {
    return problem;
  }
  const auto start = bank.size() > 6 ? number_value(bank[5]) : std::nullopt;
  const auto step = bank.size() > 6 ? number_value(bank[6]) : std::nullopt;
  if (!start || !step) {
    return "a CONST bank without its start and step";
  }
  if (std::string problem = stepped_positions(pattern, *start / 100, *step / 100, points);
      !problem.empty()) {
    return problem;
  }
  for (std::size_t i = 0; i < points; ++i) {
    const double intensity = values.values[i * per_point];
    pattern.intensity.push_back(intensity);
    if (esd_pairs) {
      pattern.esd.push_back(values.values[i * per_point + 1]);
    } else {
      pattern.esd.push_back(
          std::sqrt(std::fmax(intensity, 1.0) / static_cast<double>(values.counters[i])));
    }
  }
  pattern.esd_from_file = esd_pairs;
  pattern.counts = !esd_pairs;
  if (held.values_after > 0) {
    pattern.not_taken.push_back(grouped_count(held.values_after) +
                                (held.values_after == 1 ? " value" : " values") +
                                " after the bank's " + grouped_count(points) + " points");
  }
  return {};
}

}  // namespace

PatternRead read_gsas(std::string_view bytes) {
  TextLines lines(bytes, false);
  std::string_view line;
  Pattern pattern;
  pattern.format = std::string(kFormat);
  if (!lines.next(line)) {
    return refused(kFormat, "no title line");
  }
  pattern.sample_name = std::string(strip_blanks_and_tabs(line));
  while (lines.next(line) && !is_bank_line(strip_blanks_and_tabs(line))) {
    const std::string_view trimmed = strip_blanks_and_tabs(line);
    if (starts_with_nocase(trimmed, "TIME_MAP")) {
      return refused(kFormat, "a time-of-flight file (TIME_MAP), not one of 2theta");
    }
    if (!trimmed.empty() && !trimmed.starts_with('#') &&
        !starts_with_nocase(trimmed, "Instrument parameter")) {
      return refused(kFormat, "line " + std::to_string(lines.number()) +
                                  " is neither a BANK line nor a comment");
    }
  }
  if (!is_bank_line(strip_blanks_and_tabs(line))) {
    return refused(kFormat, "no BANK line");
  }
  const std::vector<std::string_view> bank = blank_fields(strip_blanks_and_tabs(line), false);
  const std::optional<std::size_t> points = bank.size() > 2 ? count_value(bank[2]) : std::nullopt;
  const std::optional<std::size_t> records = bank.size() > 3 ? count_value(bank[3]) : std::nullopt;
  if (!points || !records || bank.size() < 5) {
    return refused(kFormat, "a BANK line without its number of points, records and binning");
  }
  const std::string_view binning = bank[4];
  if (binning == "TIME_MAP" || binning == "SLOG" || binning == "RALF") {
    return refused(kFormat,
                   "a time-of-flight bank (" + std::string(binning) + "), not one of 2theta");
  }
  if (binning != "CONST" && binning != "CONS") {
    return refused(kFormat, "an unknown binning '" + std::string(binning) + "'");
  }
  // STD where the line names no type after the binning's coefficients.
  const std::string_view type = bank.size() > 5 && !number_value(bank.back()) ? bank.back() : "STD";
  if (type != "STD" && type != "ESD" && type != "FXYE") {
    return refused(kFormat, "an unknown record type '" + std::string(type) + "'");
  }
  pattern.format = type == "FXYE" ? "GSAS FXYE" : "GSAS CONST " + std::string(type);
  if (std::string problem = too_many_points(*points); !problem.empty()) {
    return refused(pattern.format, problem);
  }
  const std::size_t per_point = type == "ESD" ? 2 : 1;
  BankRecords held;
  if (std::string problem =
          bank_records(lines, type == "FXYE", *records, *points * per_point, pattern, held);
      !problem.empty()) {
    return refused(pattern.format, problem);
  }
  if (held.records < *records) {
    return refused(pattern.format, "truncated: the bank declares " + std::to_string(*records) +
                                       " records, the file holds " + std::to_string(held.records));
  }
  if (type == "FXYE") {
    pattern.counts = false;
    pattern.esd_from_file = true;
    pattern.step = even_step(pattern.two_theta);
    if (const std::size_t rows_after = held.records - *records; rows_after > 0) {
      pattern.reading_notes.push_back(grouped_count(rows_after) +
                                      (rows_after == 1 ? " row" : " rows") + " after the bank's " +
                                      grouped_count(*records) + " rows taken");
    }
  } else if (std::string problem = const_points(bank, type == "ESD", *points, held, pattern);
             !problem.empty()) {
    return refused(pattern.format, problem);
  }
  if (held.banks_after > 0) {
    pattern.not_taken.push_back(more_of(held.banks_after, "bank"));
  }
  return finished(std::move(pattern));
}

}  // namespace indexprep
