// A binary file written in a test field by field, little-endian, at the offsets its layout
// gives: the fixtures of the binary readers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace indexprep::testing {

// A binary file written field by field at the offsets a layout gives, little-endian.
class Binary {
 public:
  std::size_t size() const { return bytes_.size(); }
  void u16(std::size_t at, std::uint16_t value) { put(at, value, 2); }
  void u32(std::size_t at, std::uint32_t value) { put(at, value, 4); }
  void f32(std::size_t at, float value) { put(at, std::bit_cast<std::uint32_t>(value), 4); }
  void f64(std::size_t at, double value) { put(at, std::bit_cast<std::uint64_t>(value), 8); }
  void text(std::size_t at, const std::string& value) {
    grow(at + value.size());
    bytes_.replace(at, value.size(), value);
  }
  void grow(std::size_t size) {
    if (bytes_.size() < size) {
      bytes_.resize(size, '\0');
    }
  }
  const std::string& bytes() const { return bytes_; }

 private:
  void put(std::size_t at, std::uint64_t value, std::size_t width) {
    grow(at + width);
    for (std::size_t i = 0; i < width; ++i) {
      bytes_[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
  }
  std::string bytes_;
};

}  // namespace indexprep::testing
