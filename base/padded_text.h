// Fixed-length character texts padded with blanks on the right, as every name and line of
// the program is held.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

namespace indexprep {

namespace detail {

// Most of a 720-character text is blanks; they are compared a block at a time with memcmp,
// which the C library does many bytes per instruction, instead of one character at a time.
inline constexpr std::size_t kBlankBlock = 64;
inline constexpr std::array<char, kBlankBlock> kBlanks = [] {
  std::array<char, kBlankBlock> blanks{};
  blanks.fill(' ');
  return blanks;
}();

}  // namespace detail

/// True when `text` holds nothing but blanks.
constexpr bool all_blanks(std::string_view text) {
  if (!std::is_constant_evaluated()) {
    while (text.size() >= detail::kBlankBlock) {
      if (std::memcmp(text.data(), detail::kBlanks.data(), detail::kBlankBlock) != 0) {
        return false;
      }
      text.remove_prefix(detail::kBlankBlock);
    }
  }
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

/// The length of `text` without its trailing blanks.
constexpr std::size_t length_without_trailing_blanks(std::string_view text) {
  std::size_t length = text.size();
  if (!std::is_constant_evaluated()) {
    while (length >= detail::kBlankBlock &&
           std::memcmp(text.data() + length - detail::kBlankBlock, detail::kBlanks.data(),
                       detail::kBlankBlock) == 0) {
      length -= detail::kBlankBlock;
    }
  }
  while (length > 0 && text[length - 1] == ' ') {
    --length;
  }
  return length;
}

/// True when `first` and `second` agree over the shorter one's length and the longer one has
/// only blanks beyond it.
constexpr bool blank_padded_equal(std::string_view first, std::string_view second) {
  if (first.size() > second.size()) {
    std::swap(first, second);
  }
  return second.substr(0, first.size()) == first && all_blanks(second.substr(first.size()));
}

/// True when `first` and `second` hold the same characters, a letter of A to Z in either case:
/// "END" and "end", "Mo" and "MO".
constexpr bool equal_in_any_case(std::string_view first, std::string_view second) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                    [&](char a, char b) { return lower(a) == lower(b); });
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
    return view().substr(0, length_without_trailing_blanks(view()));
  }

  bool is_blank() const { return all_blanks(view()); }
  bool equals(std::string_view other) const { return blank_padded_equal(view(), other); }

 private:
  std::array<char, Length> characters_;
};

/// The 720-character texts that hold names and lines.
using LongText = PaddedText<720>;

}  // namespace indexprep
