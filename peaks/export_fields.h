// The fields of an export's line: split at its separator, CSV quotes understood, and a value
// read as exports write it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace indexprep {

enum class Separator { tab, semicolon, comma, blanks };

/// The separator a line shows: a tab where it holds one, else a semicolon, else a comma where
/// commas may separate (`commas_separate`), else runs of blanks.
Separator separator_of(std::string_view line, bool commas_separate);

/// The fields of `line`, each without the blanks around it. A tab, a semicolon or a comma
/// separates each field from the next (two in a row leave an empty field); blanks separate
/// as a run. A field in double quotes may hold the separator, a doubled quote standing for
/// one.
std::vector<std::string> split_fields(std::string_view line, Separator separator);

/// A number as exports write it: E notation, a standard uncertainty in parentheses after it
/// ("24.3125(8)" is 24.3125), a decimal comma where `decimal_comma` ("24,3125"). Nothing for an
/// empty field, text, or a value that is not finite ("nan", "inf").
std::optional<double> export_value(std::string_view field, bool decimal_comma);

}  // namespace indexprep
