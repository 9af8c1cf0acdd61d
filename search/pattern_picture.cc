#include "search/pattern_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "search/svg_text.h"

namespace indexprep {

namespace {

// From the top: the title and legend, the plot of the pattern, the strip of calculated
// lines, the difference, the 2θ axis.
constexpr double kPlotTop = 60;
constexpr double kPlotBottom = 520;
constexpr double kTicksTop = 528;
constexpr double kTicksBottom = 548;
constexpr double kDifferenceTop = 560;
constexpr double kDifferenceBottom = 690;

std::string number(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A tick step of 1, 2 or 5 times a power of ten that gives some `wanted` ticks over `span`.
double tick_step(double span, int wanted) {
  if (!(span > 0)) {
    return 1;
  }
  const double rough = span / wanted;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= rough) {
      return factor * power;
    }
  }
  return 10 * power;
}

int decimals_for(double step) {
  return step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
}

struct Scale {
  double from;
  double to;
  double pixel_from;
  double pixel_to;
  double operator()(double value) const {
    return pixel_from + (value - from) / (to - from) * (pixel_to - pixel_from);
  }
};

// The curve through `values` at the pattern's angles, two points per pixel column at most:
// the lowest and the highest in it, in the order they come, so that no line's top is lost.
std::string polyline(const std::vector<double>& two_theta, const std::vector<double>& values,
                     const Scale& x, const Scale& y, const char* colour, double stroke) {
  std::string points;
  const auto add = [&](std::size_t i) {
    points += number(x(two_theta[i]), 1) + "," +
              number(std::clamp(y(values[i]), -10000.0, 10000.0), 1) + " ";
  };
  std::size_t i = 0;
  while (i < values.size()) {
    const long column = std::lround(x(two_theta[i]));
    std::size_t lowest = i;
    std::size_t highest = i;
    std::size_t j = i;
    while (j < values.size() && std::lround(x(two_theta[j])) == column) {
      lowest = values[j] < values[lowest] ? j : lowest;
      highest = values[j] > values[highest] ? j : highest;
      ++j;
    }
    add(std::min(lowest, highest));
    if (lowest != highest) {
      add(std::max(lowest, highest));
    }
    i = j;
  }
  return std::string("<polyline fill=\"none\" stroke=\"") + colour + "\" stroke-width=\"" +
         number(stroke, 1) + "\" stroke-linejoin=\"round\" points=\"" + points + "\"/>\n";
}

std::string line(double x1, double y1, double x2, double y2, const char* colour, double stroke) {
  return "<line x1=\"" + number(x1, 1) + "\" y1=\"" + number(y1, 1) + "\" x2=\"" + number(x2, 1) +
         "\" y2=\"" + number(y2, 1) + "\" stroke=\"" + colour + "\" stroke-width=\"" +
         number(stroke, 1) + "\"/>\n";
}

std::string text(double x, double y, const std::string& words, const char* anchor, int size) {
  return "<text x=\"" + number(x, 1) + "\" y=\"" + number(y, 1) + "\" text-anchor=\"" + anchor +
         "\" font-size=\"" + std::to_string(size) + "\">" + svg_text(words) + "</text>\n";
}

// Ticks and labels of the vertical axis of a panel, and a light grid line at each.
std::string vertical_axis(const Scale& y, double left, double right) {
  std::string out;
  const double step = tick_step(y.to - y.from, 6);
  for (double value = std::ceil(y.from / step) * step; value <= y.to + step * 1e-9; value += step) {
    const double at = y(value);
    out += line(left, at, right, at, "#e6e6e6", 1);
    out += line(left - 5, at, left, at, "#000000", 1);
    out += text(left - 8, at + 4, number(value, decimals_for(step)), "end", 12);
  }
  return out;
}

double largest_of(const std::vector<double>& values, double floor) {
  double largest = floor;
  for (const double value : values) {
    if (std::isfinite(value)) {
      largest = std::max(largest, value);
    }
  }
  return largest;
}

std::string wavelengths_said(const StatedWavelengths& wavelengths) {
  if (!wavelengths.any()) {
    return "no wavelength stated";
  }
  if (wavelengths.alpha2 > 0) {
    return "Ka1/Ka2 " + number(wavelengths.alpha1, 6) + "/" + number(wavelengths.alpha2, 6);
  }
  return number(wavelengths.alpha1, 6) + " A";
}

}  // namespace

std::string pattern_picture(const Pattern& pattern, const FoundPeaks& found,
                            const std::vector<double>& calculated) {
  const double width = PictureFrame::width;
  const double left = PictureFrame::plot_left;
  const double right = PictureFrame::plot_right;
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      std::to_string(PictureFrame::width) + "\" height=\"" + std::to_string(PictureFrame::height) +
      "\" viewBox=\"0 0 " + std::to_string(PictureFrame::width) + " " +
      std::to_string(PictureFrame::height) +
      "\" font-family=\"sans-serif\">\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  const std::size_t n = pattern.two_theta.size();
  const bool drawn = n >= 2 && found.background.size() == n && found.profile.size() == n &&
                     pattern.intensity.size() == n &&
                     pattern.two_theta.back() > pattern.two_theta.front();
  svg += text(left, 24,
              (pattern.sample_name.empty() ? std::string("pattern") : pattern.sample_name) + " (" +
                  pattern.format + ", " + wavelengths_said(pattern.wavelengths) +
                  "): " + std::to_string(found.peaks.size()) + " peaks, " +
                  std::to_string(found.set_apart.size()) + " Ka2 set apart, threshold " +
                  number(found.threshold, 1) + " sigma",
              "start", 15);
  if (!drawn) {
    svg += text(width / 2, kPlotTop + 40, "no pattern to draw", "middle", 14);
    return svg + "</svg>\n";
  }
  const Scale x{pattern.two_theta.front(), pattern.two_theta.back(), left, right};
  const double top = largest_of(pattern.intensity, 1) * 1.12;
  double lowest = 0;
  for (const double value : pattern.intensity) {
    lowest = std::min(lowest, value);
  }
  const Scale y{lowest, top, kPlotBottom, kPlotTop};
  std::vector<double> difference(n);
  double widest = 1;
  for (std::size_t i = 0; i < n; ++i) {
    difference[i] = pattern.intensity[i] - found.profile[i];
    widest = std::max(widest, std::fabs(difference[i]));
  }
  const Scale y_difference{-widest, widest, kDifferenceBottom, kDifferenceTop};

  // The legend.
  const struct {
    const char* colour;
    const char* name;
  } legend[] = {{PictureColours::pattern, "measured"},
                {PictureColours::background, "background"},
                {PictureColours::profile, "fitted profile"},
                {PictureColours::difference, "difference"},
                {PictureColours::peak, "peak found"},
                {PictureColours::set_apart,
                 found.kbeta_set_apart.empty() ? "Ka2 set apart" : "Ka2, Kb set apart"},
                {PictureColours::calculated, "calculated"}};
  double legend_x = left;
  for (const auto& entry : legend) {
    svg += line(legend_x, 44, legend_x + 22, 44, entry.colour, 3);
    svg += text(legend_x + 27, 48, entry.name, "start", 12);
    legend_x += 150;
  }

  // The panels' frames, grids and the vertical axes.
  svg += vertical_axis(y, left, right);
  svg += vertical_axis(y_difference, left, right);
  svg += line(left, y_difference(0), right, y_difference(0), "#bbbbbb", 1);
  const std::string frame = "fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"";
  svg += "<rect x=\"" + number(left, 1) + "\" y=\"" + number(kPlotTop, 1) + "\" width=\"" +
         number(right - left, 1) + "\" height=\"" + number(kPlotBottom - kPlotTop, 1) + "\" " +
         frame + "/>\n";
  svg += "<rect x=\"" + number(left, 1) + "\" y=\"" + number(kDifferenceTop, 1) + "\" width=\"" +
         number(right - left, 1) + "\" height=\"" + number(kDifferenceBottom - kDifferenceTop, 1) +
         "\" " + frame + "/>\n";
  const std::string quantity = pattern.counts ? "counts" : "intensity";
  svg += "<text x=\"24\" y=\"" + number((kPlotTop + kPlotBottom) / 2, 1) +
         "\" text-anchor=\"middle\" font-size=\"14\" transform=\"rotate(-90 24 " +
         number((kPlotTop + kPlotBottom) / 2, 1) + ")\">" + quantity + "</text>\n";

  // The 2θ axis under the difference, its grid over both panels.
  const double step = tick_step(x.to - x.from, 12);
  for (double value = std::ceil(x.from / step) * step; value <= x.to + step * 1e-9; value += step) {
    const double at = x(value);
    svg += line(at, kPlotTop, at, kPlotBottom, "#f0f0f0", 1);
    svg += line(at, kDifferenceBottom, at, kDifferenceBottom + 6, "#000000", 1);
    svg += text(at, kDifferenceBottom + 22, number(value, decimals_for(step)), "middle", 12);
  }
  svg += text((left + right) / 2, kDifferenceBottom + 50, "2\u03b8 (\u00b0)", "middle", 14);

  // The curves, the difference first so that the pattern stands over it.
  svg += polyline(pattern.two_theta, difference, x, y_difference, PictureColours::difference, 1);
  svg += polyline(pattern.two_theta, found.background, x, y, PictureColours::background, 1.5);
  svg += polyline(pattern.two_theta, pattern.intensity, x, y, PictureColours::pattern, 1);
  svg += polyline(pattern.two_theta, found.profile, x, y, PictureColours::profile, 1);

  // A mark over each peak, a shorter one over each twin set apart.
  const auto top_at = [&](double two_theta) {
    const auto at = std::lower_bound(pattern.two_theta.begin(), pattern.two_theta.end(), two_theta);
    const auto index = static_cast<std::size_t>(std::min<std::ptrdiff_t>(
        at - pattern.two_theta.begin(), static_cast<std::ptrdiff_t>(n) - 1));
    return std::max(y(std::max(pattern.intensity[index], found.profile[index])), kPlotTop + 24);
  };
  for (const FoundPeak& peak : found.peaks) {
    if (peak.two_theta >= x.from && peak.two_theta <= x.to) {
      const double above = top_at(peak.two_theta) - 6;
      svg += line(x(peak.two_theta), above - 18, x(peak.two_theta), above, PictureColours::peak, 2);
    }
  }
  std::vector<SetApartCompanion> apart = found.set_apart;
  apart.insert(apart.end(), found.kbeta_set_apart.begin(), found.kbeta_set_apart.end());
  apart.insert(apart.end(), found.edges_set_apart.begin(), found.edges_set_apart.end());
  for (const SetApartCompanion& twin : apart) {
    if (twin.two_theta >= x.from && twin.two_theta <= x.to) {
      const double above = top_at(twin.two_theta) - 6;
      svg += line(x(twin.two_theta), above - 10, x(twin.two_theta), above,
                  PictureColours::set_apart, 2);
    }
  }
  for (const double two_theta : calculated) {
    if (two_theta >= x.from && two_theta <= x.to) {
      svg += line(x(two_theta), kTicksTop, x(two_theta), kTicksBottom, PictureColours::calculated,
                  1.5);
    }
  }
  return svg + "</svg>\n";
}

}  // namespace indexprep
