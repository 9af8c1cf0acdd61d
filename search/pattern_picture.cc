// The picture's layout, from the top: the title; the pattern panel (counts against 2θ, the
// measured points, the background and the fitted profile); a band of ticks at the lines found,
// blue, with the Kα2 companions set apart in orange; a band of ticks at the calculated lines,
// violet, where there are any; the difference panel (measured less fitted); the 2θ axis. Each
// curve is drawn through the lowest and highest point of every pixel column it crosses, in
// their order, so that a pattern of any length gives a picture of the same bounded size and
// no peak is lost between the points kept.
#include "search/pattern_picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "records/output_fields.h"

namespace indexprep {

namespace {

constexpr double kWidth = 1200;
constexpr double kHeight = 720;
constexpr double kLeft = 90;
constexpr double kRight = 1170;
constexpr double kPatternTop = 50;
constexpr double kPatternBottom = 450;
constexpr double kFoundTop = 456;
constexpr double kFoundBottom = 476;
constexpr double kCalculatedTop = 482;
constexpr double kCalculatedBottom = 502;
constexpr double kDifferenceTop = 512;
constexpr double kDifferenceBottom = 640;

constexpr std::string_view kMeasuredColour = "#1f3b73";
constexpr std::string_view kBackgroundColour = "#2e8b57";
constexpr std::string_view kProfileColour = "#d62728";
constexpr std::string_view kDifferenceColour = "#555555";
constexpr std::string_view kFoundColour = "#1f77b4";
constexpr std::string_view kSetApartColour = "#ff7f0e";
constexpr std::string_view kCalculatedColour = "#9467bd";

struct Scale {
  double from;
  double to;
  double pixel_from;
  double pixel_to;
  double at(double value) const {
    return pixel_from + (value - from) / (to - from) * (pixel_to - pixel_from);
  }
};

std::string number(double value) {
  return fixed_decimal(value, 1);
}

std::string escaped(std::string_view text) {
  std::string out;
  for (const char character : text) {
    switch (character) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // A control character has no place in XML text.
        out += static_cast<unsigned char>(character) < 0x20 ? '?' : character;
    }
  }
  return out;
}

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about `parts`.
double tick_step(double span, double parts) {
  const double rough = span / parts;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double multiple : {1.0, 2.0, 5.0}) {
    if (multiple * power >= rough) {
      return multiple * power;
    }
  }
  return 10 * power;
}

// The curve through `values` at the pattern's angles, kept to each pixel column's lowest and
// highest point.
std::string polyline(const std::vector<double>& two_theta, const std::vector<double>& values,
                     const Scale& x, const Scale& y, std::string_view colour,
                     std::string_view extra = {}) {
  std::string points;
  const std::size_t count = std::min(two_theta.size(), values.size());
  std::size_t start = 0;
  while (start < count) {
    const double column = std::floor(x.at(two_theta[start]));
    std::size_t lowest = start;
    std::size_t highest = start;
    std::size_t end = start;
    for (; end < count && std::floor(x.at(two_theta[end])) == column; ++end) {
      lowest = values[end] < values[lowest] ? end : lowest;
      highest = values[end] > values[highest] ? end : highest;
    }
    for (const std::size_t kept : {std::min(lowest, highest), std::max(lowest, highest)}) {
      const double value = std::clamp(values[kept], y.from, y.to);
      points += number(x.at(two_theta[kept])) + "," + number(y.at(value)) + " ";
      if (lowest == highest) {
        break;
      }
    }
    start = end;
  }
  if (!points.empty()) {
    points.pop_back();
  }
  return "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"1\"" +
         std::string(extra) + " points=\"" + points + "\"/>\n";
}

std::string line(double x1, double y1, double x2, double y2, std::string_view colour,
                 double width = 1) {
  return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) +
         "\" y2=\"" + number(y2) + "\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" +
         number(width) + "\"/>\n";
}

std::string text(double x, double y, std::string_view anchor, std::string_view words,
                 int size = 12) {
  return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" +
         std::string(anchor) + "\" font-size=\"" + std::to_string(size) + "\">" + escaped(words) +
         "</text>\n";
}

std::string ticks(const std::vector<double>& angles, const Scale& x, double top, double bottom,
                  std::string_view colour) {
  std::string drawn;
  for (const double angle : angles) {
    if (angle >= x.from && angle <= x.to) {
      drawn += line(x.at(angle), top, x.at(angle), bottom, colour, 1.5);
    }
  }
  return drawn;
}

// The counts axis of a panel: its frame, ticks and labels.
std::string counts_axis(const Scale& y, double top, double bottom) {
  std::string drawn = "<rect x=\"" + number(kLeft) + "\" y=\"" + number(top) + "\" width=\"" +
                      number(kRight - kLeft) + "\" height=\"" + number(bottom - top) +
                      "\" fill=\"none\" stroke=\"#000000\"/>\n";
  const double step = tick_step(y.to - y.from, bottom - top > 200 ? 8 : 3);
  for (double value = std::ceil(y.from / step) * step; value <= y.to; value += step) {
    drawn += line(kLeft - 5, y.at(value), kLeft, y.at(value), "#000000");
    drawn += text(kLeft - 8, y.at(value) + 4, "end", shortest_decimal(std::round(value)), 11);
  }
  return drawn;
}

}  // namespace

std::string pattern_picture(const Pattern& pattern, const FoundPeaks& found, std::string_view title,
                            const std::vector<double>& calculated_lines) {
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "width=\"" +
      number(kWidth) + "\" height=\"" + number(kHeight) + "\" viewBox=\"0 0 " + number(kWidth) +
      " " + number(kHeight) + "\" font-family=\"sans-serif\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += text(kWidth / 2, 28, "middle", title, 16);
  if (pattern.two_theta.size() < 2) {
    return svg + "</svg>\n";
  }
  const Scale x{pattern.two_theta.front(), pattern.two_theta.back(), kLeft, kRight};
  double highest = 1;
  double lowest = 0;
  for (const double value : pattern.intensity) {
    highest = std::max(highest, value);
    lowest = std::min(lowest, value);
  }
  const Scale y{lowest, highest * 1.05, kPatternBottom, kPatternTop};
  std::vector<double> difference(pattern.intensity.size(), 0);
  double widest = 1;
  const bool fitted = found.profile.size() == pattern.intensity.size();
  for (std::size_t point = 0; fitted && point < difference.size(); ++point) {
    difference[point] = pattern.intensity[point] - found.profile[point];
    widest = std::max(widest, std::abs(difference[point]));
  }
  const Scale difference_y{-widest * 1.05, widest * 1.05, kDifferenceBottom, kDifferenceTop};

  svg += counts_axis(y, kPatternTop, kPatternBottom);
  svg += counts_axis(difference_y, kDifferenceTop, kDifferenceBottom);
  svg += polyline(pattern.two_theta, pattern.intensity, x, y, kMeasuredColour);
  if (found.background.size() == pattern.intensity.size()) {
    svg += polyline(pattern.two_theta, found.background, x, y, kBackgroundColour,
                    " stroke-dasharray=\"6,3\"");
  }
  if (fitted) {
    svg += polyline(pattern.two_theta, found.profile, x, y, kProfileColour);
    svg += polyline(pattern.two_theta, difference, x, difference_y, kDifferenceColour);
  }
  std::vector<double> lines_found;
  for (const FoundPeak& peak : found.peaks) {
    lines_found.push_back(peak.two_theta);
  }
  std::vector<double> set_apart;
  for (const SetApartCompanion& companion : found.set_apart) {
    set_apart.push_back(companion.two_theta);
  }
  svg += ticks(lines_found, x, kFoundTop, kFoundBottom, kFoundColour);
  svg += ticks(set_apart, x, kFoundTop + 8, kFoundBottom, kSetApartColour);
  svg += ticks(calculated_lines, x, kCalculatedTop, kCalculatedBottom, kCalculatedColour);

  // The 2θ axis under the difference panel.
  const double step = tick_step(x.to - x.from, 12);
  for (double angle = std::ceil(x.from / step) * step; angle <= x.to; angle += step) {
    svg += line(x.at(angle), kDifferenceBottom, x.at(angle), kDifferenceBottom + 5, "#000000");
    svg += text(x.at(angle), kDifferenceBottom + 20, "middle", shortest_decimal(angle), 11);
  }
  svg += text((kLeft + kRight) / 2, kDifferenceBottom + 45, "middle", "2theta (degrees)", 13);
  svg += "<text x=\"24\" y=\"" + number((kPatternTop + kPatternBottom) / 2) +
         "\" text-anchor=\"middle\" font-size=\"13\" transform=\"rotate(-90 24 " +
         number((kPatternTop + kPatternBottom) / 2) + ")\">counts</text>\n";
  // The legend, at the panel's top right.
  const struct {
    std::string_view colour;
    std::string_view words;
  } legend[] = {{kMeasuredColour, "measured"},    {kBackgroundColour, "background"},
                {kProfileColour, "fitted"},       {kDifferenceColour, "measured - fitted"},
                {kFoundColour, "lines found"},    {kSetApartColour, "Ka2 set apart"},
                {kCalculatedColour, "calculated"}};
  double row = kPatternTop + 16;
  for (const auto& entry : legend) {
    if (entry.colour == kCalculatedColour && calculated_lines.empty()) {
      continue;
    }
    svg += line(kRight - 170, row - 4, kRight - 145, row - 4, entry.colour, 2);
    svg += text(kRight - 140, row, "start", entry.words, 11);
    row += 15;
  }
  return svg + "</svg>\n";
}

}  // namespace indexprep
