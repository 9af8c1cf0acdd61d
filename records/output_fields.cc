// The integer and text fields, and the alignment every field shares.
#include <algorithm>
#include <charconv>

#include "records/output_fields.h"

namespace indexprep {

namespace detail {

std::string right_aligned(std::string_view text, int width) {
  const auto field = static_cast<std::size_t>(width);
  if (text.size() > field) {
    return std::string(field, '*');
  }
  std::string result(field, ' ');
  std::copy(text.begin(), text.end(), result.end() - static_cast<std::ptrdiff_t>(text.size()));
  return result;
}

std::string left_aligned(std::string_view text, int width) {
  const auto field = static_cast<std::size_t>(width);
  if (text.size() > field) {
    return std::string(field, '*');
  }
  std::string result(text);
  result.resize(field, ' ');
  return result;
}

}  // namespace detail

std::string format_integer(std::int32_t value, int width) {
  char digits[16];  // "-2147483648" and more
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return detail::right_aligned(std::string_view(digits, static_cast<std::size_t>(end - digits)),
                               width);
}

std::string real_with_point(double value) {
  std::string text = shortest_decimal(value);
  if (text.find('.') == std::string::npos) {
    text += '.';
  }
  return text;
}

std::string format_text(std::string_view text, int width) {
  const auto field = static_cast<std::size_t>(width);
  if (text.size() >= field) {
    return std::string(text.substr(0, field));
  }
  return std::string(field - text.size(), ' ') + std::string(text);
}

}  // namespace indexprep
