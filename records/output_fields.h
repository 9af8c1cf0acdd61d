// The data fields of a record: Fw.d, Iw and Aw, each giving exactly its width in characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/number_text.h"

namespace indexprep {

/// `value` in an Fw.d field of `width` columns with `decimals` decimals: rounded from the
/// exact binary value with ties to even, asterisks when it does not fit, " NaN" and
/// " Infinity" / " -Infinity" left-aligned for the values that are not numbers.
/// `width` at least 1, `decimals` from 0 to 60.
std::string format_real(float value, int width, int decimals);

/// `value` right-aligned in an Iw field, a "-" before a negative one, asterisks if too wide.
std::string format_integer(std::int32_t value, int width);

/// The first `width` characters of `text`, or a shorter text right-aligned after blanks.
std::string format_text(std::string_view text, int width);

/// `shortest_decimal(value)` with a point after a whole number ("1500.", "2597.5"), as a
/// free-format reader wants a real where it reads one.
std::string real_with_point(double value);

namespace detail {
/// `text` after blanks up to `width` columns, or `width` asterisks when it is wider.
std::string right_aligned(std::string_view text, int width);
/// `text` followed by blanks up to `width` columns, or `width` asterisks when it is wider.
std::string left_aligned(std::string_view text, int width);
}  // namespace detail

}  // namespace indexprep
