#include "peaks/export_fields.h"

#include <cmath>

#include "base/text_fields.h"
#include "base/text_numbers.h"

namespace indexprep {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

char separator_character(Separator separator) {
  switch (separator) {
    case Separator::tab:
      return '\t';
    case Separator::semicolon:
      return ';';
    case Separator::comma:
      return ',';
    case Separator::blanks:
      break;
  }
  return ' ';
}

}  // namespace

Separator separator_of(std::string_view line, bool commas_separate) {
  if (line.find('\t') != std::string_view::npos) {
    return Separator::tab;
  }
  if (line.find(';') != std::string_view::npos) {
    return Separator::semicolon;
  }
  if (commas_separate && line.find(',') != std::string_view::npos) {
    return Separator::comma;
  }
  return Separator::blanks;
}

std::vector<std::string> split_fields(std::string_view line, Separator separator) {
  std::vector<std::string> fields;
  if (separator == Separator::blanks) {
    for (const std::string_view field : fields_between(line, " \t")) {
      fields.emplace_back(field);
    }
    return fields;
  }
  const char mark = separator_character(separator);
  std::string field;
  bool quoted = false;
  bool was_quoted = false;
  for (std::size_t at = 0; at <= line.size(); ++at) {
    const char c = at < line.size() ? line[at] : mark;
    if (quoted) {
      if (c == '"' && at + 1 < line.size() && line[at + 1] == '"') {
        field += '"';
        ++at;
      } else if (c == '"') {
        quoted = false;
      } else if (at < line.size()) {
        field += c;
      } else {
        quoted = false;  // an unclosed quote ends with the line
        --at;
      }
    } else if (c == mark) {
      fields.push_back(was_quoted ? field : std::string(strip_blanks_and_tabs(field)));
      field.clear();
      was_quoted = false;
    } else if (was_quoted && is_blank(c)) {
      continue;  // blanks after the closing quote are no part of the field
    } else if (c == '"' && strip_blanks_and_tabs(field).empty()) {
      quoted = true;
      was_quoted = true;
      field.clear();
    } else {
      field += c;
    }
  }
  return fields;
}

std::optional<double> export_value(std::string_view field, bool decimal_comma) {
  field = strip_blanks_and_tabs(field);
  // "24.3125(8)": the digits in parentheses are the uncertainty of the last places.
  if (field.ends_with(')')) {
    const std::size_t open = field.rfind('(');
    if (open == std::string_view::npos || open == 0 ||
        field.substr(open + 1, field.size() - open - 2).find_first_not_of("0123456789") !=
            std::string_view::npos) {
      return std::nullopt;
    }
    field = field.substr(0, open);
  }
  if (field.starts_with('+')) {
    field.remove_prefix(1);
  }
  if (field.empty() || field.find_first_not_of("0123456789+-.,eE") != std::string_view::npos) {
    return std::nullopt;
  }
  std::string text(field);
  if (decimal_comma) {
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos && text.find('.') == std::string::npos &&
        text.find(',', comma + 1) == std::string::npos) {
      text[comma] = '.';
    }
  }
  const std::optional<double> value = whole_text_number<double>(text);
  if (!value || !std::isfinite(*value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace indexprep
