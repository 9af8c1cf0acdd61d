// A record layout, written in the program in the notation of the card formats it describes:
//   Layout("F13.3, I17"), Layout(R"("END*", /, 1X)"), Layout("8(F7.3, I2, 1X)").
// The notation is read when the program is compiled, so a layout that does not parse does
// not build.
//
//   Fw.d  real field         Iw  integer field      Aw  text field      A  text as wide as itself
//   "..." literal            nX  skip n columns     /   record break    $  no line end
//   n( ... )  repeat group (not nested)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace indexprep {

struct LayoutItem {
  enum class Kind : std::uint8_t {
    real,
    integer,
    text,
    natural_text,
    literal,
    skip,
    record_break,
    open_end,
    group_start,
    group_end,
  };
  Kind kind = Kind::skip;
  int width = 0;     ///< field width; columns of a skip; repeat count of a group
  int decimals = 0;  ///< decimals of a real field
  std::string_view literal;
};

namespace detail {
// Reached only from a notation that does not parse; being no constant expression, it turns
// such a notation into a compile error.
void invalid_layout_notation();
}  // namespace detail

class Layout {
 public:
  static constexpr std::size_t kCapacity = 12;

  consteval explicit Layout(std::string_view notation) {
    std::size_t at = 0;
    bool in_group = false;
    const auto number = [&] {
      int value = 0;
      if (at >= notation.size() || notation[at] < '0' || notation[at] > '9') {
        detail::invalid_layout_notation();
      }
      while (at < notation.size() && notation[at] >= '0' && notation[at] <= '9') {
        value = value * 10 + (notation[at++] - '0');
      }
      return value;
    };
    while (at < notation.size()) {
      const char c = notation[at];
      if (c == ' ' || c == ',') {
        ++at;
        continue;
      }
      LayoutItem item;
      if (c == '"') {
        const std::size_t close = notation.find('"', at + 1);
        if (close == std::string_view::npos) {
          detail::invalid_layout_notation();
        }
        item.kind = LayoutItem::Kind::literal;
        item.literal = notation.substr(at + 1, close - at - 1);
        at = close + 1;
      } else if (c == 'F') {
        ++at;
        item.kind = LayoutItem::Kind::real;
        item.width = number();
        if (at >= notation.size() || notation[at] != '.') {
          detail::invalid_layout_notation();
        }
        ++at;
        item.decimals = number();
      } else if (c == 'I') {
        ++at;
        item.kind = LayoutItem::Kind::integer;
        item.width = number();
      } else if (c == 'A') {
        ++at;
        const bool sized = at < notation.size() && notation[at] >= '0' && notation[at] <= '9';
        item.kind = sized ? LayoutItem::Kind::text : LayoutItem::Kind::natural_text;
        item.width = sized ? number() : 0;
      } else if (c == '/' || c == '$') {
        ++at;
        item.kind = c == '/' ? LayoutItem::Kind::record_break : LayoutItem::Kind::open_end;
      } else if (c == ')') {
        ++at;
        if (!in_group) {
          detail::invalid_layout_notation();
        }
        in_group = false;
        item.kind = LayoutItem::Kind::group_end;
      } else {
        item.width = number();
        if (at < notation.size() && notation[at] == 'X') {
          item.kind = LayoutItem::Kind::skip;
        } else if (at < notation.size() && notation[at] == '(' && !in_group && item.width >= 1) {
          item.kind = LayoutItem::Kind::group_start;
          in_group = true;
        } else {
          detail::invalid_layout_notation();
        }
        ++at;
      }
      if (count_ == kCapacity) {
        detail::invalid_layout_notation();
      }
      items_[count_++] = item;
    }
    if (in_group) {
      detail::invalid_layout_notation();
    }
  }

  constexpr std::span<const LayoutItem> items() const { return {items_.data(), count_}; }

 private:
  std::array<LayoutItem, kCapacity> items_{};
  std::size_t count_ = 0;
};

}  // namespace indexprep
