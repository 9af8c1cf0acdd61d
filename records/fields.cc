// The integer and text fields, and the alignment every field shares.
#include <cstdlib>

#include "records/fields.h"

namespace indexprep {

namespace detail {

std::string right_aligned(std::string_view text, int width) {
  const auto field = static_cast<std::size_t>(width);
  if (text.size() > field) {
    return std::string(field, '*');
  }
  std::string result(field - text.size(), ' ');
  result += text;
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
  // Widened first, so that the magnitude of the most negative value is representable.
  const std::int64_t wide = value;
  std::string text = wide < 0 ? "-" : "";
  text += std::to_string(std::llabs(wide));
  return detail::right_aligned(text, width);
}

std::string format_text(std::string_view text, int width) {
  const auto field = static_cast<std::size_t>(width);
  if (text.size() >= field) {
    return std::string(text.substr(0, field));
  }
  return std::string(field - text.size(), ' ') + std::string(text);
}

}  // namespace indexprep
