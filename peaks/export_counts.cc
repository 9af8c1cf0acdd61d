#include "peaks/export_counts.h"

#include <algorithm>
#include <string>

#include "peaks/export_fields.h"

namespace indexprep {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// "10385(21)" and " 10385 ": the digits of the value alone, its sign kept.
std::string_view bare(std::string_view field) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) {
    field.remove_prefix(1);
  }
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) {
    field.remove_suffix(1);
  }
  if (field.ends_with(')')) {
    const std::size_t open = field.rfind('(');
    if (open != std::string_view::npos) {
      field = field.substr(0, open);
    }
  }
  return field;
}

// True when `whole` is one to three digits, then groups of exactly three after `separator`,
// one group at least: "10,385", "1,234,567".
bool grouped(std::string_view whole, char separator) {
  if (!whole.empty() && (whole.front() == '-' || whole.front() == '+')) {
    whole.remove_prefix(1);
  }
  const std::size_t first = whole.find(separator);
  if (first == std::string_view::npos || first == 0 || first > 3) {
    return false;
  }
  if (!std::all_of(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(first), is_digit)) {
    return false;
  }
  std::string_view rest = whole.substr(first);
  while (!rest.empty()) {
    if (rest.size() < 4 || rest[0] != separator ||
        !std::all_of(rest.begin() + 1, rest.begin() + 4, is_digit)) {
      return false;
    }
    rest.remove_prefix(4);
  }
  return true;
}

CountValue counted(std::optional<double> value) {
  return value ? CountValue{true, *value, false} : CountValue{};
}

}  // namespace

std::optional<char> decimal_mark_of(std::string_view position) {
  const std::string_view value = bare(position);
  const auto points = std::count(value.begin(), value.end(), '.');
  const auto commas = std::count(value.begin(), value.end(), ',');
  if (points + commas != 1) {
    return std::nullopt;
  }
  return points == 1 ? '.' : ',';
}

CountValue count_value(std::string_view field, std::optional<char> decimal_mark,
                       bool comma_may_be_decimal) {
  const std::string_view value = bare(field);
  if (!decimal_mark) {
    const std::size_t mark = value.find_first_of(".,");
    const bool one_mark = mark != std::string_view::npos &&
                          value.find_first_of(".,", mark + 1) == std::string_view::npos;
    if (one_mark && grouped(value, value[mark])) {
      return {false, 0, true};
    }
    return counted(export_value(field, comma_may_be_decimal));
  }
  const char other = *decimal_mark == '.' ? ',' : '.';
  const std::size_t first_other = value.find(other);
  if (first_other == std::string_view::npos) {
    std::string text(field);
    std::replace(text.begin(), text.end(), *decimal_mark, '.');
    return counted(export_value(text, false));
  }
  const std::size_t point = value.find(*decimal_mark);
  if (point != std::string_view::npos && point < first_other) {
    return {false, 0, true};  // "1.234,5" beside "28.442": no thousands after the point
  }
  const std::string_view whole = value.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : value.substr(point + 1);
  if (!grouped(whole, other) || !std::all_of(decimals.begin(), decimals.end(), is_digit)) {
    return {false, 0, true};
  }
  std::string text;
  for (const char c : whole) {
    if (c != other) {
      text += c;
    }
  }
  if (point != std::string_view::npos) {
    text.append(".").append(decimals);
  }
  return counted(export_value(text, false));
}

}  // namespace indexprep
