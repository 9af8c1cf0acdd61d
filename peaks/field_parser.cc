// The field grammar. Accepted are exactly "0123456789., -+/*^". An expression has no
// precedence: '1+2*3' is 9. A minus right after a number continues the expression, after a
// separator it begins a new field; a blank ends an expression, so '1 + 2' is an error. The
// divisor of a decimal fraction is kept in single precision, digit by digit, and division
// multiplies by the reciprocal: both shape the last bit of the values stored.
#include "peaks/field_parser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/conversions.h"
#include "base/padded_text.h"

namespace indexprep {

namespace {

constexpr std::size_t kColumns = 80;

enum class CharacterClass { digit, point, comma, blank, minus, plus, slash, star, caret, invalid };

// The accepted characters in the order of their classes: the ten digits, then one each.
constexpr std::string_view kAccepted = "0123456789., -+/*^";
constexpr std::size_t kDigits = 10;

CharacterClass class_of(char c) {
  const std::size_t at = kAccepted.find(c);
  if (at == std::string_view::npos) {
    return CharacterClass::invalid;
  }
  return at < kDigits ? CharacterClass::digit : static_cast<CharacterClass>(at - kDigits + 1);
}

bool is_separator(CharacterClass c) {
  return c == CharacterClass::comma || c == CharacterClass::blank;
}

bool is_operator(CharacterClass c) {
  return c >= CharacterClass::minus && c <= CharacterClass::caret;
}

// One call's working state.
class Evaluation {
 public:
  void start_field() {
    x_ = 0;
    y_ = 0;
    pending_ = CharacterClass::plus;
    point_seen_ = false;
  }

  void add_digit(int digit) {
    if (point_seen_) {
      divisor_ = round_to_single(static_cast<double>(divisor_) * 10.0);
      y_ += digit / static_cast<double>(divisor_);
    } else {
      y_ = y_ * 10.0 + digit;
    }
  }

  /// False for a second point in one number.
  bool add_point() {
    if (point_seen_) {
      return false;
    }
    point_seen_ = true;
    divisor_ = 1.0f;
    return true;
  }

  /// Applies the pending operator to X and Y; false for a power of a base at or below zero
  /// (a base that is not a number is neither, and its power is not a number either).
  bool apply_pending() {
    switch (pending_) {
      case CharacterClass::plus:
        x_ += y_;
        break;
      case CharacterClass::minus:
        x_ -= y_;
        break;
      case CharacterClass::star:
        x_ *= y_;
        break;
      case CharacterClass::slash:
        x_ *= 1.0 / y_;
        break;
      default:
        if (x_ <= 0) {
          return false;
        }
        x_ = std::pow(x_, y_);
        break;
    }
    return true;
  }

  void begin_operand(CharacterClass op) {
    pending_ = op;
    y_ = 0;
    point_seen_ = false;
  }

  float value() const { return round_to_single(x_); }

 private:
  double x_ = 0;
  double y_ = 0;
  CharacterClass pending_ = CharacterClass::plus;
  bool point_seen_ = false;
  float divisor_ = 1.0f;
};

int report_syntax_error(std::string_view columns, RecordDestination& console) {
  static constexpr Layout kErrorRecord(R"(" *** Error in line: ", A80)");
  const RecordValue line[] = {columns};
  write_records(console, kErrorRecord, line);
  return kSyntaxError;
}

}  // namespace

int parse_fields(std::string_view line, int max_values, FieldValues& values,
                 RecordDestination& console) {
  std::array<char, kColumns> padded;
  fill_padded(padded, line.substr(0, kColumns));
  const std::string_view columns(padded.data(), padded.size());
  if (blank_padded_equal(columns, "E") || blank_padded_equal(columns, "e")) {
    return kEndLine;
  }
  if (max_values <= 0) {
    return 0;
  }
  max_values = std::min(max_values, FieldValues::kSlots);

  Evaluation evaluation;
  evaluation.start_field();
  CharacterClass previous = CharacterClass::comma;
  int k = 1;
  // Column 81 is an imaginary blank that ends the last field. Past the first blank after the
  // last character that is not one, every blank changes nothing (a blank after a separator
  // is part of it; one after an operator has already failed), so the walk stops there.
  const std::size_t last_needed = length_without_trailing_blanks(columns);
  for (std::size_t column = 0; column <= last_needed; ++column) {
    const char c = column < last_needed ? columns[column] : ' ';
    const CharacterClass current = class_of(c);
    if (current == CharacterClass::invalid) {
      return report_syntax_error(columns, console);
    }
    if (current == CharacterClass::digit) {
      evaluation.add_digit(c - '0');
      previous = current;
    } else if (current == CharacterClass::point) {
      if (!evaluation.add_point()) {
        return report_syntax_error(columns, console);
      }
      previous = current;
    } else if (is_separator(current)) {
      if (is_operator(previous)) {
        return report_syntax_error(columns, console);
      }
      if (previous == CharacterClass::blank) {
        previous = current;
      } else if (previous == CharacterClass::comma) {
        if (current == CharacterClass::comma) {  // an empty field: counted, no slot written
          if (++k > max_values) {
            return max_values;
          }
          evaluation.start_field();
        }
      } else {  // a digit or a point ends the field
        if (!evaluation.apply_pending()) {
          return report_syntax_error(columns, console);
        }
        values.slot(k) = evaluation.value();
        if (++k > max_values) {
          return max_values;
        }
        evaluation.start_field();
        previous = current;
      }
    } else {  // an operator
      const bool needs_left_side = current == CharacterClass::slash ||
                                   current == CharacterClass::star ||
                                   current == CharacterClass::caret;
      if (is_operator(previous) || (needs_left_side && is_separator(previous)) ||
          !evaluation.apply_pending()) {
        return report_syntax_error(columns, console);
      }
      evaluation.begin_operand(current);
      previous = current;
    }
  }
  return k - 1;
}

}  // namespace indexprep
