// The grammar of the 12-column number reply. Only the first 12 columns count, a comma ends
// the field early, blanks are ignored wherever they stand, and without a decimal point the
// last five digits are the fraction. An exponent is a letter E, D or Q, or a bare sign after
// the mantissa ('1.5-3'); "Inf", "Infinity" and "NaN" are numbers only when they fill the
// field to its last column.
#include "records/number_reply.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "base/conversions.h"

namespace indexprep {

namespace {

constexpr int kImpliedDecimals = 5;
constexpr int kMostExponentDigits = 4;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_word(std::string_view rest, std::string_view word) {
  if (rest.size() != word.size()) {
    return false;
  }
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (upper(rest[i]) != word[i]) {
      return false;
    }
  }
  return true;
}

// The field's characters: the first twelve columns, blanks after a short line, cut at a comma
// (so a field cut short never reaches column 12).
std::string field_of(std::string_view line) {
  std::string field(line.substr(0, kNumberReplyColumns));
  field.resize(kNumberReplyColumns, ' ');
  const std::size_t comma = field.find(',');
  if (comma != std::string::npos) {
    field.resize(comma);
  }
  return field;
}

// The parts of a field after its sign: the mantissa's digits and point, and the exponent.
struct ScannedField {
  std::string digits;  ///< the mantissa's digits without leading zeros
  bool has_point = false;
  int digits_after_point = 0;
  bool exponent_negative = false;
  std::string exponent_digits;  ///< without leading zeros
};

// Reads the mantissa and the exponent; nothing for a character that has no place there.
std::optional<ScannedField> scan(std::string_view rest) {
  ScannedField field;
  bool mantissa_digit_seen = false;
  bool in_exponent = false;
  bool exponent_signed = false;
  bool exponent_digit_seen = false;
  for (const char c : rest) {
    if (c == ' ') {
      continue;
    }
    if (is_digit(c)) {
      std::string& target = in_exponent ? field.exponent_digits : field.digits;
      if (!target.empty() || c != '0') {
        target += c;
      }
      if (in_exponent) {
        exponent_digit_seen = true;
      } else {
        mantissa_digit_seen = true;
        field.digits_after_point += field.has_point ? 1 : 0;
      }
    } else if (c == '.' && !in_exponent && !field.has_point) {
      field.has_point = true;
    } else if ((c == '+' || c == '-') && !exponent_signed && !exponent_digit_seen &&
               (in_exponent || mantissa_digit_seen)) {
      // '1.5-3': a sign after the mantissa's digits starts the exponent; after a bare point
      // ('.-3') there is no mantissa for it to follow.
      in_exponent = true;
      exponent_signed = true;
      field.exponent_negative = c == '-';
    } else if (!in_exponent && (upper(c) == 'E' || upper(c) == 'D' || upper(c) == 'Q')) {
      in_exponent = true;
    } else {
      return std::nullopt;
    }
  }
  return field;
}

// M × 10^(e − k), with k the digits after the point or the five implied decimals; rounded once
// to double from the exact decimal value, then to single precision. Nothing beyond its range.
std::optional<float> magnitude_of(const ScannedField& field) {
  // An exponent this long is beyond the range even for a mantissa of zero.
  if (field.exponent_digits.size() > static_cast<std::size_t>(kMostExponentDigits)) {
    return field.exponent_negative ? std::optional<float>(0.0f) : std::nullopt;
  }
  if (field.digits.empty()) {
    return 0.0f;
  }
  int exponent = 0;
  std::from_chars(field.exponent_digits.data(),
                  field.exponent_digits.data() + field.exponent_digits.size(), exponent);
  exponent = field.exponent_negative ? -exponent : exponent;
  exponent -= field.has_point ? field.digits_after_point : kImpliedDecimals;

  const std::string decimal = field.digits + "e" + std::to_string(exponent);
  double value = 0;
  const auto converted = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
  if (converted.ec == std::errc::result_out_of_range) {
    const int magnitude = static_cast<int>(field.digits.size()) - 1 + exponent;
    return magnitude > 0 ? std::nullopt : std::optional<float>(0.0f);
  }
  const float single = round_to_single(value);
  return std::isinf(single) ? std::nullopt : std::optional<float>(single);
}

}  // namespace

std::optional<float> parse_number_reply(std::string_view line) {
  const std::string field = field_of(line);
  std::size_t at = 0;
  while (at < field.size() && (field[at] == ' ' || (field[at] >= '\t' && field[at] <= '\r'))) {
    ++at;
  }
  bool negative = false;
  if (at < field.size() && (field[at] == '+' || field[at] == '-')) {
    negative = field[at] == '-';
    ++at;
  }
  const float sign = negative ? -1.0f : 1.0f;
  const std::string_view rest = std::string_view(field).substr(at);
  const bool reaches_last_column = field.size() == kNumberReplyColumns;
  if (reaches_last_column && (is_word(rest, "INF") || is_word(rest, "INFINITY"))) {
    return sign * std::numeric_limits<float>::infinity();
  }
  if (reaches_last_column && is_word(rest, "NAN")) {
    return std::numeric_limits<float>::quiet_NaN();
  }
  const std::optional<ScannedField> scanned = scan(rest);
  if (!scanned) {
    return std::nullopt;
  }
  const std::optional<float> magnitude = magnitude_of(*scanned);
  if (!magnitude) {
    return std::nullopt;
  }
  return sign * *magnitude;
}

}  // namespace indexprep
