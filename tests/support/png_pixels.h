// The pixels of a PNG as rsvg-convert writes one (8-bit RGB or RGBA, not interlaced), so that
// a test can look at what a picture draws rather than at its text.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace indexprep::test_support {

struct PngPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  ///< three bytes a pixel, rows from the top
  std::string problem;            ///< empty when read

  /// The pixel at column `x`, row `y`, as 0xRRGGBB.
  std::uint32_t at(int x, int y) const {
    const std::size_t index = (static_cast<std::size_t>(y) * width + x) * 3;
    return (std::uint32_t{rgb[index]} << 16) | (std::uint32_t{rgb[index + 1]} << 8) |
           rgb[index + 2];
  }
};

inline std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  return (std::uint32_t{static_cast<std::uint8_t>(bytes[at])} << 24) |
         (std::uint32_t{static_cast<std::uint8_t>(bytes[at + 1])} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(bytes[at + 2])} << 8) |
         std::uint32_t{static_cast<std::uint8_t>(bytes[at + 3])};
}

// The Paeth predictor of the PNG filters.
inline int paeth(int left, int up, int up_left) {
  const int estimate = left + up - up_left;
  const int to_left = std::abs(estimate - left);
  const int to_up = std::abs(estimate - up);
  const int to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) {
    return left;
  }
  return to_up <= to_up_left ? up : up_left;
}

inline PngPixels read_png(const std::string& bytes) {
  PngPixels image;
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
    image.problem = "not a PNG";
    return image;
  }
  std::string compressed;
  int channels = 0;
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    const std::uint32_t length = big_endian(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) {
      image.problem = "a chunk runs past the end";
      return image;
    }
    if (type == "IHDR") {
      image.width = static_cast<int>(big_endian(bytes, at + 8));
      image.height = static_cast<int>(big_endian(bytes, at + 12));
      const int depth = static_cast<std::uint8_t>(bytes[at + 16]);
      const int colour = static_cast<std::uint8_t>(bytes[at + 17]);
      channels = colour == 6 ? 4 : colour == 2 ? 3 : 0;
      if (depth != 8 || channels == 0 || bytes[at + 20] != 0) {
        image.problem = "not 8-bit RGB or RGBA without interlace";
        return image;
      }
    } else if (type == "IDAT") {
      compressed += bytes.substr(at + 8, length);
    }
    at += 12 + length;
  }
  const std::size_t stride = static_cast<std::size_t>(image.width) * channels;
  std::vector<std::uint8_t> raw((stride + 1) * image.height);
  uLongf raw_size = static_cast<uLongf>(raw.size());
  if (channels == 0 ||
      uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(compressed.data()),
                 static_cast<uLong>(compressed.size())) != Z_OK ||
      raw_size != raw.size()) {
    image.problem = "the image data does not inflate to its size";
    return image;
  }
  std::vector<std::uint8_t> previous(stride, 0);
  std::vector<std::uint8_t> row(stride);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* line = raw.data() + y * (stride + 1);
    for (std::size_t x = 0; x < stride; ++x) {
      const int left = x >= static_cast<std::size_t>(channels) ? row[x - channels] : 0;
      const int up = previous[x];
      const int up_left = x >= static_cast<std::size_t>(channels) ? previous[x - channels] : 0;
      int predicted = 0;
      switch (line[0]) {
        case 1:
          predicted = left;
          break;
        case 2:
          predicted = up;
          break;
        case 3:
          predicted = (left + up) / 2;
          break;
        case 4:
          predicted = paeth(left, up, up_left);
          break;
        default:
          break;
      }
      row[x] = static_cast<std::uint8_t>(line[1 + x] + predicted);
    }
    for (int x = 0; x < image.width; ++x) {
      // Over white, as a browser shows a picture with no background of its own.
      const std::uint8_t* pixel = row.data() + static_cast<std::size_t>(x) * channels;
      const int alpha = channels == 4 ? pixel[3] : 255;
      for (int c = 0; c < 3; ++c) {
        image.rgb.push_back(
            static_cast<std::uint8_t>((pixel[c] * alpha + 255 * (255 - alpha)) / 255));
      }
    }
    previous = row;
  }
  return image;
}

}  // namespace indexprep::test_support
