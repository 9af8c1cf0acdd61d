// A count as an export writes it, thousands separators and all ("10,385" beside angles written
// "28.442"; "10.385" beside "28,442"): a file's decimal mark is the one its positions show, as
// a 2θ or a d always has decimals, and the other mark in a count stands between groups of
// three digits or makes the value one that cannot be told.
#pragma once

#include <optional>
#include <string_view>

namespace indexprep {

/// The decimal mark a position field shows: '.' or ',' where it holds one of them once, and
/// nothing where it holds neither (a whole number), both, or one twice.
std::optional<char> decimal_mark_of(std::string_view position);

/// A count field read at the file's `decimal_mark`.
struct CountValue {
  /// False for an empty field, text, or a value not finite.
  bool is_number = false;
  double value = 0;
  /// The field could be read two ways, or neither: the other mark stands where no thousands
  /// separator stands ("10,38" beside "28.442"), or the mark is not known and the field has
  /// one mark before exactly three digits ("10,385" beside "28").
  bool untold = false;
};

/// `field` as a count: with the mark known, the other mark is a thousands separator when it
/// splits the whole part into groups of three after a first group of one to three digits;
/// with no mark known, a field that a thousands separator could have written is untold, any
/// other is read as `export_value` reads it (`comma_may_be_decimal` its decimal comma).
CountValue count_value(std::string_view field, std::optional<char> decimal_mark,
                       bool comma_may_be_decimal);

}  // namespace indexprep
