#include "peaks/export_rows.h"

#include <algorithm>

#include "base/padded_text.h"
#include "peaks/export_fields.h"

namespace indexprep {

namespace {

bool is_number(const std::string& field, bool decimal_comma) {
  return export_value(field, decimal_comma).has_value();
}

int numbers_in(const std::vector<std::string>& fields, bool decimal_comma) {
  return static_cast<int>(std::count_if(fields.begin(), fields.end(), [&](const auto& field) {
    return is_number(field, decimal_comma);
  }));
}

std::string lower_case(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

}  // namespace

RowFields split_row(std::string_view line, bool forced_decimal_comma) {
  const Separator own = separator_of(line, false);
  if (own != Separator::blanks || forced_decimal_comma ||
      line.find(',') == std::string_view::npos) {
    return {split_fields(line, own), own != Separator::blanks || forced_decimal_comma ||
                                         line.find(',') != std::string_view::npos};
  }
  RowFields by_commas{split_fields(line, Separator::comma), false};
  // A field split at commas holds a comma only inside quotes ("28,442","10385"): a decimal
  // comma.
  by_commas.decimal_comma =
      std::any_of(by_commas.fields.begin(), by_commas.fields.end(),
                  [](const std::string& field) { return field.find(',') != std::string::npos; });
  RowFields by_blanks{split_fields(line, Separator::blanks), true};
  return numbers_in(by_blanks.fields, true) > numbers_in(by_commas.fields, by_commas.decimal_comma)
             ? by_blanks
             : by_commas;
}

bool is_data_row(const RowFields& row) {
  const int numbers = numbers_in(row.fields, row.decimal_comma);
  const auto texts = std::count_if(row.fields.begin(), row.fields.end(), [&](const auto& field) {
    return !field.empty() && !is_number(field, row.decimal_comma);
  });
  return numbers >= 2 && numbers > texts;
}

std::vector<std::string> header_names(std::string_view line) {
  if (line.starts_with('#')) {
    line.remove_prefix(1);
  }
  return split_fields(line, separator_of(line, true));
}

std::vector<std::string> header_of(const std::deque<std::string>& lines_before,
                                   std::size_t fields) {
  for (auto line = lines_before.rbegin(); line != lines_before.rend(); ++line) {
    std::vector<std::string> names = header_names(*line);
    if (names.size() == fields) {
      return names;
    }
  }
  for (auto line = lines_before.rbegin(); line != lines_before.rend(); ++line) {
    std::vector<std::string> names = header_names(*line);
    if (!line->starts_with('#') && names.size() >= 2) {
      return names;
    }
  }
  return {};
}

std::optional<std::string> stated_wavelength(std::string_view line) {
  const std::string lower = lower_case(line);
  const std::size_t word = lower.find("wavelength");
  if (word == std::string::npos) {
    return std::nullopt;
  }
  std::string_view rest = std::string_view(line).substr(word + 10);
  rest = strip_blanks(rest);
  if (rest.empty() || (rest.front() != '=' && rest.front() != ':')) {
    return std::nullopt;
  }
  const std::vector<std::string> after = split_fields(rest.substr(1), Separator::blanks);
  if (after.empty() || !export_value(after.front(), false)) {
    return std::nullopt;
  }
  return after.front();
}

bool excluded_by_status(const std::string& status) {
  const std::string lower = lower_case(status);
  return lower.starts_with("excl") || lower.starts_with("ausgeschl");
}

}  // namespace indexprep
