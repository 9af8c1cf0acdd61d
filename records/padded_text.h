// Fixed-length character texts padded with blanks on the right, as every name and line of
// the program is held.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace indexprep {

/// True when `first` and `second` agree over the shorter one's length and the longer one has
/// only blanks beyond it.
constexpr bool blank_padded_equal(std::string_view first, std::string_view second) {
  if (first.size() > second.size()) {
    std::swap(first, second);
  }
  return second.substr(0, first.size()) == first &&
         second.find_first_not_of(' ', first.size()) == std::string_view::npos;
}

/// `text` without the blanks before and after it.
constexpr std::string_view strip_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

/// Copies the first `text.size()` characters of `source` into `text`, blanks after a shorter one.
inline void fill_padded(std::span<char> text, std::string_view source) {
  const std::size_t taken = std::min(text.size(), source.size());
  std::copy_n(source.begin(), taken, text.begin());
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(taken), text.end(), ' ');
}

template <std::size_t Length>
class PaddedText {
 public:
  PaddedText() { characters_.fill(' '); }
  explicit PaddedText(std::string_view source) { assign(source); }

  void assign(std::string_view source) { fill_padded(characters_, source); }

  std::span<char> characters() { return characters_; }
  std::string_view view() const { return {characters_.data(), Length}; }

  /// The text without its trailing blanks.
  std::string_view trimmed() const {
    const std::size_t last = view().find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : view().substr(0, last + 1);
  }

  bool is_blank() const { return trimmed().empty(); }
  bool equals(std::string_view other) const { return blank_padded_equal(view(), other); }

 private:
  std::array<char, Length> characters_;
};

/// The 720-character texts that hold names and lines.
using LongText = PaddedText<720>;

}  // namespace indexprep
