// The options of the command line, one row each: its names, the kind of value it takes and
// that value's range, where the value goes, and its lines in --help. Reading, refusing and
// the help text all come from the rows.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "run/command_line.h"

namespace indexprep {

/// How an option's value is read.
enum class ValueKind {
  none,     ///< a flag, no value
  decimal,  ///< plain decimals within the range
  rounded,  ///< plain decimals rounded to `places`, then within the range
  whole,    ///< a whole number within the range
  text,     ///< any text, which the row's `store` reads or refuses
};

/// The numbers an option takes, and the words a refusal gives them: "LOWEST to HIGHEST UNIT",
/// or "more than LOWEST, at most HIGHEST UNIT" when `above`.
struct ValueRange {
  double lowest = 0;
  double highest = 0;
  bool above = false;     ///< `lowest` itself is refused
  int places = 0;         ///< for `ValueKind::rounded`, the decimals kept from those typed
  std::string_view unit;  ///< "mm", "degrees", or empty
};

/// A value as read: its text, and for the numeric kinds its number, already in range.
struct TakenValue {
  std::string_view text;
  double number = 0;
};

/// One option.
struct OptionRow {
  std::string_view long_name;  ///< without "--"
  char letter = 0;             ///< 0 when there is none
  ValueKind kind = ValueKind::none;
  ValueRange range;  ///< for the numeric kinds
  /// What a refusal calls the value ("invalid zero error '11' (...)"); empty, the refusal names
  /// the option instead ("--treor-program needs the program's path").
  std::string_view called;
  /// For `ValueKind::text`, what the refusal says a value is (its words in parentheses, or
  /// after the option's name when `called` is empty); nothing when empty.
  std::string_view expected;
  /// Puts the value (or the flag) into the command line; false, for a text it does not take.
  /// Null for an option that ends the reading.
  bool (*store)(const TakenValue& value, CommandLine& line) = nullptr;
  /// Where the reading ends at once with this option: the help or the version.
  CommandLine::Request ends = CommandLine::Request::run;
  /// The option's lines in --help, split by '\n'; several options may share the lines of the
  /// first of them, the others' empty.
  std::string_view help;
  /// The --help line before this option where it begins a group; empty otherwise.
  std::string_view heading;

  bool takes_value() const { return kind != ValueKind::none; }
};

/// Every option the command line takes, in the order --help shows them.
std::span<const OptionRow> every_option();

/// The option of that long name, or null.
const OptionRow* long_option(std::string_view name);

/// The option of that letter, or null.
const OptionRow* short_option(char name);

/// Reads `value` for `option` and stores it in `line`; the text of what is wrong with it
/// otherwise.
std::optional<std::string> apply_option(const OptionRow& option, std::string_view value,
                                        CommandLine& line);

/// The words a refusal gives `range` ("0.5 to 1000 sigma").
std::string range_words(const ValueRange& range);

}  // namespace indexprep
