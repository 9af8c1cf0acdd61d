#include "patterns/pattern_text.h"

#include <array>
#include <cmath>

#include "base/text_fields.h"
#include "base/text_numbers.h"

namespace indexprep {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Longer than any number these files write: such a field is text, and the copy stays small.
constexpr std::size_t kLongestNumber = 48;

}  // namespace

TextLines::TextLines(std::string_view text, bool trim) : text_(text), trim_(trim) {
  if (text_.starts_with("\xEF\xBB\xBF")) {
    text_.remove_prefix(3);
  }
}

bool TextLines::next(std::string_view& line) {
  // A Ctrl-Z beginning a line is the end DOS programs wrote after their last line.
  if (at_ >= text_.size() || text_[at_] == '\x1A') {
    return false;
  }
  std::size_t end = at_;
  while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') {
    ++end;
  }
  line = text_.substr(at_, end - at_);
  if (trim_) {
    line = strip_blanks_and_tabs(line);
  }
  if (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n') {
    ++end;
  }
  at_ = end + 1;
  ++number_;
  return true;
}

std::vector<std::string_view> blank_fields(std::string_view line, bool punctuation_separates) {
  return fields_between(line, punctuation_separates ? " \t,;" : " \t", kMostFields);
}

RowNumbers row_numbers(std::string_view line, bool punctuation_separates) {
  RowNumbers row;
  const std::vector<std::string_view> fields = blank_fields(line, punctuation_separates);
  row.fields = fields.size();
  while (row.numbers < fields.size() && row.numbers < row.value.size()) {
    const std::optional<double> number = number_value(fields[row.numbers]);
    if (!number) {
      break;
    }
    row.value[row.numbers++] = *number;
  }
  return row;
}

std::optional<double> number_value(std::string_view field) {
  if (field.starts_with('+')) {
    field.remove_prefix(1);
  }
  if (field.empty() || field.size() > kLongestNumber || field.starts_with('+')) {
    return std::nullopt;
  }
  // Fortran writes its exponents with a D; the conversion wants an E.
  std::array<char, kLongestNumber> copy{};
  for (std::size_t i = 0; i < field.size(); ++i) {
    copy[i] = field[i] == 'D' || field[i] == 'd' ? 'E' : field[i];
  }
  return whole_text_number<double>(std::string_view(copy.data(), field.size()));
}

std::optional<ValueWithUncertainty> value_with_uncertainty(std::string_view field) {
  const std::size_t open = field.find('(');
  if (open == std::string_view::npos) {
    const std::optional<double> value = number_value(field);
    if (!value) {
      return std::nullopt;
    }
    return ValueWithUncertainty{*value, std::nullopt};
  }
  if (!field.ends_with(')') || open + 2 > field.size() - 1) {
    return std::nullopt;
  }
  const std::string_view mantissa = field.substr(0, open);
  const std::string_view digits = field.substr(open + 1, field.size() - open - 2);
  const std::optional<double> value = number_value(mantissa);
  const std::optional<std::size_t> last_digits = count_value(digits);
  if (!value || !last_digits) {
    return std::nullopt;
  }
  // The uncertainty counts in the last digit written: the decimals, less the exponent.
  int decimals = 0;
  const std::size_t point = mantissa.find('.');
  std::size_t exponent_at = mantissa.find_first_of("EeDd");
  if (point != std::string_view::npos) {
    const std::size_t decimals_end =
        exponent_at == std::string_view::npos ? mantissa.size() : exponent_at;
    decimals = static_cast<int>(decimals_end - point - 1);
  }
  if (exponent_at != std::string_view::npos) {
    const std::optional<double> exponent = number_value(mantissa.substr(exponent_at + 1));
    if (!exponent || std::fabs(*exponent) > 300) {
      return std::nullopt;
    }
    decimals -= static_cast<int>(*exponent);
  }
  return ValueWithUncertainty{*value,
                              static_cast<double>(*last_digits) * std::pow(10.0, -decimals)};
}

std::optional<std::size_t> count_value(std::string_view field) {
  if (field.empty() || field.size() > 9) {
    return std::nullopt;
  }
  std::size_t count = 0;
  for (const char c : field) {
    if (!is_digit(c)) {
      return std::nullopt;
    }
    count = count * 10 + static_cast<std::size_t>(c - '0');
  }
  return count;
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lower(text[i]) != lower(prefix[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace indexprep
