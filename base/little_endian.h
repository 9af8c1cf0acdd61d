// The little-endian fields of a binary file, read from its bytes with every offset checked,
// whatever the processor's own order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace indexprep {

class LittleEndianBytes {
 public:
  explicit LittleEndianBytes(std::string_view bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  /// Whether `length` bytes from `at` are in the file; every read below wants it first.
  bool holds(std::size_t at, std::size_t length) const {
    return at <= bytes_.size() && length <= bytes_.size() - at;
  }

  std::uint16_t u16(std::size_t at) const {
    return static_cast<std::uint16_t>(byte(at) | byte(at + 1) << 8);
  }
  std::uint32_t u32(std::size_t at) const {
    return byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24;
  }
  float f32(std::size_t at) const { return std::bit_cast<float>(u32(at)); }
  double f64(std::size_t at) const {
    return std::bit_cast<double>(static_cast<std::uint64_t>(u32(at)) |
                                 static_cast<std::uint64_t>(u32(at + 4)) << 32);
  }
  /// A fixed-width text field: up to its first NUL, without the blanks at its ends.
  std::string text(std::size_t at, std::size_t width) const {
    std::string_view field = bytes_.substr(at, width);
    field = field.substr(0, field.find('\0'));
    while (!field.empty() && (field.back() == ' ' || field.front() == ' ')) {
      field = field.back() == ' ' ? field.substr(0, field.size() - 1) : field.substr(1);
    }
    return std::string(field);
  }

 private:
  std::uint32_t byte(std::size_t at) const {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at]));
  }
  std::string_view bytes_;
};

}  // namespace indexprep
