#include "peaks/export_table_reading.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "base/conversions.h"
#include "base/padded_text.h"
#include "peaks/bragg_angle.h"
#include "peaks/export_column_choice.h"
#include "peaks/export_columns.h"
#include "peaks/export_counts.h"
#include "peaks/export_fields.h"
#include "peaks/export_rows.h"
#include "peaks/export_text.h"
#include "peaks/lowest_angles.h"
#include "records/output_fields.h"
#include "records/text_file.h"

namespace indexprep {

std::vector<std::string> wave_names(std::string_view waves_line) {
  const std::size_t blank = waves_line.find(' ');
  std::string names(blank == std::string_view::npos ? "" : waves_line.substr(blank + 1));
  std::replace(names.begin(), names.end(), ',', ' ');
  return split_fields(names, Separator::blanks);
}

namespace {

constexpr std::size_t kKeptCandidates = 16;  // header lines looked back at, at most
constexpr std::size_t kShownRefusals = 10;
constexpr std::size_t kShownLongLine = 60;  // a line too long is shown by its beginning

}  // namespace

void ExportTableReading::refuse(int number, const std::string& line, std::string why, bool cut) {
  ++read_.refused;
  if (read_.refused_rows.size() < kShownRefusals) {
    std::string_view text = line;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
      text.remove_suffix(1);
    }
    read_.refused_rows.push_back({number, std::string(text) + (cut ? "..." : ""), std::move(why)});
  }
}

bool ExportTableReading::take(int number, const std::string& line, bool too_long) {
  const std::string_view trimmed = strip_blanks(line);
  if (number == 1 && trimmed == "IGOR") {
    layout_ = Layout::igor;
    return true;
  }
  if (layout_ == Layout::igor) {
    return take_igor(number, line, trimmed);
  }
  // Only the header states the wavelength: the rows after it are already turned into angles.
  if (!started_ && trimmed.starts_with('#')) {
    if (const std::optional<std::string> stated = stated_wavelength(trimmed)) {
      read_.stated_wavelength_text = *stated;
      read_.stated_wavelength = request_.usable_wavelength ? request_.usable_wavelength(*stated)
                                                           : export_value(*stated, false);
    }
  }
  if (trimmed.empty() || (started_ && trimmed.starts_with('#'))) {
    read_.header_lines += started_ ? 0 : 1;  // a blank line among the header is counted in it
    return true;
  }
  if (started_ && equal_in_any_case(trimmed, "END")) {
    return false;
  }
  const RowFields row = split_row(trimmed, request_.decimal_comma);
  if (!started_) {
    if (trimmed.starts_with('#') || !is_data_row(row)) {
      ++read_.header_lines;
      candidates_.emplace_back(trimmed);
      if (candidates_.size() > kKeptCandidates) {
        candidates_.pop_front();
      }
      return true;
    }
    started_ = true;
    if (!choose_columns(row)) {
      return false;
    }
  }
  if (too_long) {
    refuse(number, line.substr(0, kShownLongLine), "longer than 4096 characters", true);
    return true;
  }
  return take_row(number, line, row);
}

bool ExportTableReading::take_igor(int number, const std::string& line, std::string_view trimmed) {
  if (trimmed.starts_with("WAVES")) {
    names_ = wave_names(trimmed);
    columns_ = columns_named(names_);
    igor_peak_block_ = columns_.two_theta.has_value() || columns_.d_spacing.has_value();
    if (igor_peak_block_ && !choose_columns({names_, false})) {
      return false;
    }
    return true;
  }
  if (trimmed == "BEGIN" || trimmed == "END") {
    inside_block_ = trimmed == "BEGIN";
    return true;
  }
  if (!inside_block_ || !igor_peak_block_ || trimmed.empty() || trimmed.starts_with("X ")) {
    return true;
  }
  return take_row(number, line, {split_fields(trimmed, Separator::blanks), false});
}

bool ExportTableReading::choose_columns(const RowFields& first_row) {
  if (layout_ == Layout::table) {
    names_ = header_of(candidates_, first_row.fields.size());
    columns_ = columns_named(names_);
  }
  const ColumnChoice choice = indexprep::choose_columns(
      names_, {request_.two_theta_asked, request_.intensity_asked, request_.d_spacing});
  if (!choice.problem.empty()) {
    read_.problem = choice.problem;
    return false;
  }
  columns_ = choice.columns;
  position_ = choice.position;
  paired_d_ = choice.paired_d;
  for (std::size_t column = 0; column < names_.size(); ++column) {
    if (equal_in_any_case(strip_blanks(names_[column]), "Label")) {
      label_ = column;
    }
  }
  read_.from_d = choice.from_d;
  read_.column_names = names_;
  read_.two_theta_column = shown(*position_);
  read_.intensity_column = columns_.intensity ? shown(*columns_.intensity) : "";
  read_.width_column = columns_.width ? shown(*columns_.width) : "";
  read_.wavelength_used = request_.wavelength;
  if (!request_.wavelength_given && read_.stated_wavelength) {
    read_.wavelength_used = *read_.stated_wavelength;
  }
  return true;
}

bool ExportTableReading::take_row(int number, const std::string& line, const RowFields& row) {
  // A label holding the separator itself splits into more fields than the header names:
  // the extra ones are the label's.
  std::vector<std::string> fields = row.fields;
  if (label_ && !names_.empty() && fields.size() > names_.size() && *label_ < fields.size()) {
    const std::size_t extra = fields.size() - names_.size();
    for (std::size_t part = 1; part <= extra; ++part) {
      fields[*label_] += " " + fields[*label_ + part];
    }
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(*label_ + 1),
                 fields.begin() + static_cast<std::ptrdiff_t>(*label_ + 1 + extra));
  }
  const auto field = [&](std::optional<std::size_t> column) -> std::optional<std::string> {
    if (!column || *column >= fields.size()) {
      return std::nullopt;
    }
    return fields[*column];
  };
  if (const auto status = field(columns_.status); status && excluded_by_status(*status)) {
    ++read_.excluded;
    return true;
  }
  if (const auto flag = field(columns_.flag); flag && export_value(*flag, false).value_or(1) == 0) {
    ++read_.excluded;
    return true;
  }
  const bool decimal_comma = row.decimal_comma || request_.decimal_comma;
  const auto value_of = [&](std::optional<std::size_t> column) -> std::optional<double> {
    const std::optional<std::string> text = field(column);
    return text ? export_value(*text, decimal_comma) : std::nullopt;
  };
  const std::optional<std::string> position_text = field(position_);
  if (!decimal_mark_ && position_text) {
    decimal_mark_ = decimal_mark_of(*position_text);
  }
  const std::optional<double> position = value_of(position_);
  const std::optional<std::string> intensity_text = field(columns_.intensity);
  const CountValue intensity =
      intensity_text ? count_value(*intensity_text, decimal_mark_, decimal_comma) : CountValue();
  if (intensity.untold) {
    read_.problem = shown(*columns_.intensity) + " holds " +
                    std::string(strip_blanks(*intensity_text)) + " in line " +
                    std::to_string(number) +
                    (decimal_mark_ ? ": neither decimals nor thousands beside positions written "
                                     "with a decimal " +
                                         std::string(*decimal_mark_ == '.' ? "point" : "comma")
                                   : ": thousands or decimals? The positions show no decimal mark");
    return false;
  }
  if (!position || (columns_.intensity && !intensity.is_number)) {
    refuse(number, line,
           !position ? (read_.from_d ? "d not a number" : "2theta not a number")
                     : "intensity not a number");
    return true;
  }
  float two_theta = static_cast<float>(*position);
  if (read_.from_d) {
    if (*position <= 0) {
      read_.problem = "a d of " + shortest_decimal(*position) + ": not d in Angstrom";
      return false;
    }
    const std::optional<float> angle = bragg_two_theta(two_theta, read_.wavelength_used);
    if (!angle) {
      refuse(number, line, "a d of lambda/2 or less has no angle");
      return true;
    }
    two_theta = *angle;
  } else if (const std::optional<std::string> d_text = field(paired_d_)) {
    read_.implied_wavelength.take(*position_text, *d_text);
  }
  largest_position_ = std::max(largest_position_, static_cast<double>(two_theta));
  float width = 0;
  if (columns_.width) {
    const std::optional<double> given = value_of(columns_.width);
    if (given && *given >= PeakTable::kNarrowestWidth && *given <= PeakTable::kWidestWidth) {
      width = static_cast<float>(*given);
    } else {
      ++read_.unusable_widths;
    }
  }
  const std::int32_t counts = intensity.is_number ? truncate_to_int32(intensity.value) : 0;
  static constexpr indexprep::Layout kEcho("F8.3, I6");
  const RecordValue echo[] = {two_theta, counts};
  write_records(console_, kEcho, echo);
  read_.left_out += kept_.keep(two_theta, counts, width) ? 0 : 1;
  return true;
}

void ExportTableReading::finish() {
  if (read_.problem.empty() && largest_position_ > 180) {
    read_.problem = "positions up to " + fixed_decimal(largest_position_, 0) +
                    ": not 2theta in degrees (time of flight?)";
  }
  if (!read_.problem.empty()) {
    table_.count = 0;
  }
  table_.largest = 0;
  for (int peak = 0; peak < table_.count; ++peak) {
    const auto at = static_cast<std::size_t>(peak);
    table_.largest = std::max(table_.largest, table_.intensity[at]);
    if (read_.left_out > 0) {
      read_.highest_kept = std::max(read_.highest_kept, table_.two_theta[at]);
    }
  }
}

}  // namespace indexprep
