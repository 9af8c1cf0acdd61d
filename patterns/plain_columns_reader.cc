// Plain columns (xy, xye, dat, csv, chi): rows of numbers, the fields parted by blanks, tabs,
// commas or semicolons (a semicolon file may write decimal commas). Before the rows: comment
// lines (`#`, `!`, `'`), `##KEY=value` headers that may state the radiation and the count of
// points (which the rows must then hold, as a file this program wrote does), lines of text (a
// title, the columns' names), a chi file's count of rows after its text lines, and a first line
// holding only the wavelength, as some programs write it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "patterns/pattern_checks.h"
#include "patterns/pattern_readers.h"
#include "patterns/pattern_text.h"

namespace indexprep {

namespace {

constexpr std::string_view kFormat = "plain columns";

bool equals_nocase(std::string_view text, std::string_view other) {
  return text.size() == other.size() && starts_with_nocase(text, other);
}

bool contains_nocase(std::string_view text, std::string_view part) {
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    if (starts_with_nocase(text.substr(at), part)) {
      return true;
    }
  }
  return false;
}

// `##KEY=value`: the wavelengths, the beam, the count of points and the sample's name; other
// keys are the program's own. A problem where a count is not one.
std::string take_header(std::string_view line, Pattern& pattern,
                        std::optional<std::size_t>& declared) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    return {};
  }
  const std::string_view key = strip_blanks_and_tabs(line.substr(2, equals - 2));
  const std::string_view value = strip_blanks_and_tabs(line.substr(equals + 1));
  const std::optional<double> number = number_value(value);
  if (equals_nocase(key, "NPOINTS")) {
    declared = count_value(value);
    if (!declared) {
      return "##NPOINTS=" + std::string(value.substr(0, 40)) + " is no count of points";
    }
  } else if (equals_nocase(key, "PROBE")) {
    for (const std::string_view probe : {"neutrons", "electrons"}) {
      if (equals_nocase(value, probe)) {
        pattern.wavelengths.probe = std::string(probe);
      }
    }
  } else if (contains_nocase(key, "RATIO")) {
    pattern.wavelengths.ratio = number.value_or(0);
    pattern.wavelengths.ratio_stated = number.has_value();
  } else if (contains_nocase(key, "WAVELENGTH") || contains_nocase(key, "LAMBDA") ||
             contains_nocase(key, "ALPHA")) {
    double& wavelength =
        key.ends_with('2') ? pattern.wavelengths.alpha2 : pattern.wavelengths.alpha1;
    wavelength = number.value_or(0);
  } else if (contains_nocase(key, "SAMPLE") || contains_nocase(key, "TITLE")) {
    pattern.sample_name = std::string(value);
  }
  return {};
}

}  // namespace

PatternRead read_plain_columns(std::string_view bytes, const PlainColumns& columns) {
  const int most = static_cast<int>(RowNumbers{}.value.size());
  if (columns.two_theta < 1 || columns.intensity < 1 || columns.esd < 0 ||
      columns.two_theta > most || columns.intensity > most || columns.esd > most) {
    return refused(kFormat, "columns are counted from 1 to " + std::to_string(most));
  }
  // An esd asked in the column of 2θ or of the intensity (the default third column where those
  // were picked as 2 and 3) is no esd.
  const int esd_column =
      columns.esd == columns.two_theta || columns.esd == columns.intensity ? 0 : columns.esd;
  Pattern pattern;
  pattern.format = std::string(kFormat);
  TextLines lines(bytes);
  std::string_view line;
  bool content_seen = false;
  std::size_t text_lines = 0;
  std::optional<std::size_t> declared;
  std::size_t with_esd = 0;
  std::string copy;
  const auto wanted = static_cast<std::size_t>(std::max(columns.two_theta, columns.intensity));
  while (lines.next(line)) {
    if (line.empty()) {
      continue;
    }
    if (line.starts_with("##")) {
      if (std::string problem = take_header(line, pattern, declared); !problem.empty()) {
        return refused(kFormat, "line " + std::to_string(lines.number()) + ": " + problem);
      }
      continue;
    }
    if (line.starts_with('#') || line.starts_with('!') || line.starts_with('\'')) {
      continue;
    }
    const bool semicolons = line.find(';') != std::string_view::npos;
    if (semicolons) {
      copy.assign(line);
      for (char& c : copy) {
        c = c == ',' ? '.' : c == ';' ? ' ' : c;
      }
    }
    const std::string_view fields_of = semicolons ? std::string_view(copy) : line;
    const RowNumbers row = row_numbers(fields_of, !semicolons);
    const bool numbers = row.numbers == std::min(row.fields, row.value.size());
    const std::string where = "line " + std::to_string(lines.number());
    if (!numbers) {
      if (!pattern.two_theta.empty()) {
        return refused(kFormat, where + " is not a row of numbers");
      }
      ++text_lines;
      content_seen = true;
      continue;
    }
    if (row.fields == 1 && pattern.two_theta.empty()) {
      const std::optional<std::size_t> count = count_value(fields_of);
      if (!content_seen && !count && row.value[0] > 0) {
        pattern.wavelengths.alpha1 = row.value[0];
      } else if (count && text_lines > 0 && !declared) {
        declared = count;
      } else {
        return refused(kFormat,
                       where + " holds one number where rows of 2theta and intensity are wanted");
      }
      content_seen = true;
      continue;
    }
    content_seen = true;
    if (row.fields < wanted) {
      return refused(kFormat, where + " holds " + std::to_string(row.fields) + " fields, column " +
                                  std::to_string(wanted) + " is wanted");
    }
    if (pattern.two_theta.size() == Pattern::kMostPoints) {
      return refused(kFormat, too_many_points(Pattern::kMostPoints + 1));
    }
    pattern.two_theta.push_back(row.value[static_cast<std::size_t>(columns.two_theta - 1)]);
    pattern.intensity.push_back(row.value[static_cast<std::size_t>(columns.intensity - 1)]);
    const bool esd = esd_column > 0 && row.numbers >= static_cast<std::size_t>(esd_column);
    pattern.esd.push_back(esd ? row.value[static_cast<std::size_t>(esd_column - 1)] : 0);
    with_esd += esd ? 1 : 0;
  }
  if (pattern.two_theta.empty()) {
    return refused(kFormat, "no rows of numbers");
  }
  if (declared) {
    if (std::string problem = declared_points(*declared, pattern.two_theta.size());
        !problem.empty()) {
      return refused(kFormat, problem);
    }
  }
  pattern.esd_from_file = with_esd == pattern.two_theta.size();
  if (!pattern.esd_from_file) {
    pattern.esd.clear();
  }
  for (const double intensity : pattern.intensity) {
    pattern.counts =
        pattern.counts && std::isfinite(intensity) && intensity == std::floor(intensity);
  }
  pattern.step = even_step(pattern.two_theta);
  return finished(std::move(pattern));
}

}  // namespace indexprep
