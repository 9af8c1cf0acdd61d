#include "search/pattern_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "search/pattern_search.h"
#include "tests/support/synthetic_patterns.h"

namespace indexprep {
namespace {

SyntheticPattern small_monoclinic(double step) {
  SyntheticScan scan;
  scan.cell = {"monoclinic", 9.52, 6.21, 7.73, 90, 104.2, 90};
  scan.from = 10;
  scan.to = 60;
  scan.step = step;
  scan.strongest = 3000;
  scan.seed = 21;
  return synthetic_pattern(scan);
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

TEST(PatternPicture, IsBoundedWhateverThePatternsLength) {
  // 50,001 points at 0.001°: each curve is two points per pixel column at most.
  const SyntheticPattern made = small_monoclinic(0.001);
  const FoundPeaks found = find_peaks(made.pattern, SearchSettings{});
  const std::string svg = pattern_picture(made.pattern, found, {});
  EXPECT_EQ(count_of(svg, "<polyline"), 4u);
  const std::size_t columns = PictureFrame::plot_right - PictureFrame::plot_left + 1;
  std::istringstream lines(svg);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("<polyline", 0) == 0) {
      EXPECT_LE(count_of(line, ","), 2 * columns);
    }
  }
  EXPECT_LT(svg.size(), 400000u);
  EXPECT_EQ(svg.find('\r'), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// Decodes the PNG rsvg-convert writes (8-bit RGB or RGBA, any of the five filters) into a
// binary PPM over white: Python's zlib inflates it, as no library of ours does.
const char* const kPngToPpm = R"(import sys, zlib, struct
data = open(sys.argv[1], 'rb').read()
pos, chunks = 8, []
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    chunks.append((kind, data[pos + 8:pos + 8 + length]))
    pos += 12 + length
header = dict(chunks)[b'IHDR']
width, height, depth, colour = struct.unpack('>IIBB', header[:10])
assert depth == 8 and colour in (2, 6)
channels = 4 if colour == 6 else 3
raw = zlib.decompress(b''.join(c for k, c in chunks if k == b'IDAT'))
stride = width * channels
rows, previous, at = [], bytearray(stride), 0
for _ in range(height):
    kind, row = raw[at], bytearray(raw[at + 1:at + 1 + stride])
    at += 1 + stride
    for i in range(stride):
        a = row[i - channels] if i >= channels else 0
        b = previous[i]
        c = previous[i - channels] if i >= channels else 0
        if kind == 1: row[i] = (row[i] + a) & 255
        elif kind == 2: row[i] = (row[i] + b) & 255
        elif kind == 3: row[i] = (row[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(row)
    previous = row
out = bytearray()
for row in rows:
    for x in range(width):
        px = row[x * channels:(x + 1) * channels]
        alpha = px[3] if channels == 4 else 255
        out += bytes((px[k] * alpha + 255 * (255 - alpha)) // 255 for k in range(3))
open(sys.argv[2], 'wb').write(b'P6 %d %d 255\n' % (width, height) + out)
)";

struct Image {
  int width = 0;
  int height = 0;
  std::string rgb;
  bool at(int x, int y, const char* colour, int tolerance) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
      return false;
    }
    const unsigned value = static_cast<unsigned>(std::strtoul(colour + 1, nullptr, 16));
    const std::size_t at = 3 * (static_cast<std::size_t>(y) * width + x);
    for (int k = 0; k < 3; ++k) {
      const int want = static_cast<int>((value >> (16 - 8 * k)) & 255);
      if (std::abs(static_cast<unsigned char>(rgb[at + k]) - want) > tolerance) {
        return false;
      }
    }
    return true;
  }
  // Whether `colour` is drawn anywhere in columns x ± 2 between rows `top` and `bottom`.
  bool drawn_near(double x, int top, int bottom, const char* colour) const {
    for (int column = static_cast<int>(x) - 2; column <= static_cast<int>(x) + 2; ++column) {
      for (int row = top; row <= bottom; ++row) {
        if (this->at(column, row, colour, 40)) {
          return true;
        }
      }
    }
    return false;
  }
};

bool read_ppm(const std::filesystem::path& path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int most = 0;
  in >> magic >> image.width >> image.height >> most;
  in.get();
  image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, '\0');
  in.read(image.rgb.data(), static_cast<std::streamsize>(image.rgb.size()));
  return magic == "P6" && most == 255 && in.good();
}

TEST(PatternPicture, RendersThePeakMarksWhereThePeaksAre) {
  if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0 ||
      std::system("command -v python3 > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "rsvg-convert or python3 is not installed";
  }
  const SyntheticPattern made = small_monoclinic(0.01);
  const FoundPeaks found = find_peaks(made.pattern, SearchSettings{});
  ASSERT_GE(found.peaks.size(), 10u);
  ASSERT_FALSE(found.set_apart.empty());
  std::vector<double> calculated;
  for (const SyntheticLine& line : made.lines) {
    calculated.push_back(line.two_theta);
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("indexprep_picture_" +
       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(folder);
  {
    std::ofstream(folder / "pattern.svg", std::ios::binary)
        << pattern_picture(made.pattern, found, calculated);
    std::ofstream(folder / "png_to_ppm.py", std::ios::binary) << kPngToPpm;
  }
  const std::string in = (folder / "pattern.svg").string();
  const std::string png = (folder / "pattern.png").string();
  const std::string ppm = (folder / "pattern.ppm").string();
  ASSERT_EQ(std::system(("rsvg-convert -f png -o '" + png + "' '" + in + "'").c_str()), 0);
  ASSERT_EQ(std::system(("python3 '" + (folder / "png_to_ppm.py").string() + "' '" + png + "' '" +
                         ppm + "'")
                            .c_str()),
            0);
  Image image;
  ASSERT_TRUE(read_ppm(ppm, image));
  EXPECT_EQ(image.width, PictureFrame::width);
  EXPECT_EQ(image.height, PictureFrame::height);
  const double first = made.pattern.two_theta.front();
  const double last = made.pattern.two_theta.back();
  const auto column = [&](double two_theta) {
    return PictureFrame::plot_left + (two_theta - first) / (last - first) *
                                         (PictureFrame::plot_right - PictureFrame::plot_left);
  };
  // Every peak's mark over the plot, every twin's, every calculated line's tick in its strip.
  int marked = 0;
  for (const FoundPeak& peak : found.peaks) {
    marked += image.drawn_near(column(peak.two_theta), 60, 520, PictureColours::peak) ? 1 : 0;
  }
  EXPECT_EQ(marked, static_cast<int>(found.peaks.size()));
  int twins = 0;
  for (const SetApartCompanion& twin : found.set_apart) {
    twins += image.drawn_near(column(twin.two_theta), 60, 520, PictureColours::set_apart) ? 1 : 0;
  }
  EXPECT_EQ(twins, static_cast<int>(found.set_apart.size()));
  int ticks = 0;
  for (const double two_theta : calculated) {
    ticks += image.drawn_near(column(two_theta), 530, 546, PictureColours::calculated) ? 1 : 0;
  }
  EXPECT_EQ(ticks, static_cast<int>(calculated.size()));
  // No mark where no peak is: the columns half way between peaks a few degrees apart.
  int empty_columns = 0;
  int stray = 0;
  for (std::size_t i = 0; i + 1 < found.peaks.size(); ++i) {
    const double gap = found.peaks[i + 1].two_theta - found.peaks[i].two_theta;
    if (gap > 0.5) {
      const double middle = (found.peaks[i].two_theta + found.peaks[i + 1].two_theta) / 2;
      const bool twin_there = std::any_of(
          found.set_apart.begin(), found.set_apart.end(),
          [&](const SetApartCompanion& twin) { return std::fabs(twin.two_theta - middle) < 0.1; });
      if (!twin_there) {
        ++empty_columns;
        stray += image.drawn_near(column(middle), 60, 520, PictureColours::peak) ? 1 : 0;
      }
    }
  }
  EXPECT_GT(empty_columns, 3);
  EXPECT_EQ(stray, 0);
  // The measured pattern in black (where the fitted profile is not over it: before the first
  // line), the difference in grey in its own panel.
  EXPECT_TRUE(image.drawn_near(column(first + 0.5), 60, 520, PictureColours::pattern));
  EXPECT_TRUE(image.drawn_near(column((first + last) / 2), 560, 690, PictureColours::difference));
  std::printf("picture of %zu points, %zu peaks, %zu Ka2 set apart rendered and checked\n",
              made.pattern.two_theta.size(), found.peaks.size(), found.set_apart.size());
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace indexprep
