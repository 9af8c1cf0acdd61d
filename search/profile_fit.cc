#include "search/profile_fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "search/least_squares_fit.h"

namespace indexprep {

namespace {

constexpr std::size_t kMostLinesFittedTogether = 8;
constexpr int kMostIterations = 60;
// A group's window reaches this many widths beyond its outer lines.
constexpr double kWindowWidths = 2.5;

// Beyond this many widths from a line the Gaussian is below e⁻⁹⁹ of its height.
constexpr double kTailWidths = 6;

double lorentzian_tail(double x, double position, double height, double fwhm, double eta) {
  const double u = (x - position) / fwhm;
  return height * eta / (1 + 4 * u * u);
}

// Parameters: the background's level and slope at the window's centre, then for each line
// its position, height, FWHM and η.
class GroupModel : public FitModel {
 public:
  GroupModel(std::vector<double> two_theta, double centre, const Doublet& doublet,
             std::vector<ParameterBounds> bounds)
      : two_theta_(std::move(two_theta)),
        centre_(centre),
        doublet_(doublet),
        bounds_(std::move(bounds)) {}

  std::size_t parameter_count() const override { return bounds_.size(); }

  void evaluate(const std::vector<double>& p, std::vector<double>& values,
                std::vector<double>& jacobian) const override {
    const std::size_t n = p.size();
    values.assign(two_theta_.size(), 0.0);
    jacobian.assign(two_theta_.size() * n, 0.0);
    const std::size_t lines = (n - 2) / 4;
    // The Kα2 angle of each line once, not at every point.
    std::vector<double> companion(lines, 0.0);
    std::vector<double> slope(lines, 0.0);
    std::vector<bool> twinned(lines, false);
    for (std::size_t line = 0; line < lines; ++line) {
      double angle = 0;
      double by_position = 0;
      twinned[line] = doublet_.companion(p[2 + 4 * line], angle, by_position);
      companion[line] = angle;
      slope[line] = by_position;
    }
    for (std::size_t i = 0; i < two_theta_.size(); ++i) {
      const double x = two_theta_[i];
      double* row = &jacobian[i * n];
      values[i] = p[0] + p[1] * (x - centre_);
      row[0] = 1;
      row[1] = x - centre_;
      for (std::size_t line = 0; line < lines; ++line) {
        const std::size_t at = 2 + 4 * line;
        const double reach = kTailWidths * p[at + 2];
        if (std::fabs(x - p[at]) > reach &&
            (!twinned[line] || std::fabs(x - companion[line]) > reach)) {
          // Out in the tails only the Lorentzian is left, and the line's parameters barely
          // move the point: its value, without derivatives, keeps the normal equations
          // sparse. χ² is still of the whole model.
          values[i] += lorentzian_tail(x, p[at], p[at + 1], p[at + 2], p[at + 3]);
          if (twinned[line]) {
            values[i] += lorentzian_tail(x, companion[line], doublet_.ratio * p[at + 1], p[at + 2],
                                         p[at + 3]);
          }
          continue;
        }
        const ProfileValue first = pseudo_voigt(x, p[at], p[at + 1], p[at + 2], p[at + 3]);
        values[i] += first.value;
        row[at] += first.by_position;
        row[at + 1] += first.by_height;
        row[at + 2] += first.by_fwhm;
        row[at + 3] += first.by_eta;
        if (twinned[line]) {
          const ProfileValue second =
              pseudo_voigt(x, companion[line], doublet_.ratio * p[at + 1], p[at + 2], p[at + 3]);
          values[i] += second.value;
          row[at] += second.by_position * slope[line];
          row[at + 1] += second.by_height * doublet_.ratio;
          row[at + 2] += second.by_fwhm;
          row[at + 3] += second.by_eta;
        }
      }
    }
  }

  ParameterBounds bounds(std::size_t parameter) const override { return bounds_[parameter]; }

 private:
  std::vector<double> two_theta_;
  double centre_;
  Doublet doublet_;
  std::vector<ParameterBounds> bounds_;
};

FoundPeak search_values(const SearchMinimum& line, const Doublet& doublet, double step) {
  FoundPeak peak;
  peak.two_theta = line.two_theta;
  peak.two_theta_esd = step;
  peak.fwhm = line.fwhm;
  peak.height = doublet.doubled() ? line.height / (1 + doublet.ratio) : line.height;
  peak.eta = 0.5;
  peak.area = pseudo_voigt_area(peak.height, peak.fwhm, peak.eta);
  return peak;
}

double reach_right(const SearchMinimum& line, const Doublet& doublet) {
  double companion = 0;
  double slope = 0;
  return doublet.companion(line.two_theta, companion, slope) ? companion : line.two_theta;
}

bool at_bound(double value, const ParameterBounds& bounds) {
  const double margin = 1e-6 * (bounds.highest - bounds.lowest);
  return value <= bounds.lowest + margin || value >= bounds.highest - margin;
}

struct WindowFit {
  FitResult fit;
  std::vector<ParameterBounds> bounds;
  std::size_t points = 0;
  bool ran = false;
};

// Lines `first` to `last` fitted together over the points from `left` to `right`.
WindowFit fit_window(const Pattern& pattern, const std::vector<double>& background,
                     const std::vector<SearchMinimum>& lines, std::size_t first, std::size_t last,
                     const Doublet& doublet, double step, double left, double right) {
  WindowFit out;
  const std::size_t from = point_at_or_after(pattern, left);
  const std::size_t to = point_at_or_after(pattern, right);
  const std::size_t parameters = 2 + 4 * (last - first + 1);
  if (to <= from || to - from < parameters + 5) {
    return out;
  }
  std::vector<double> x(pattern.two_theta.begin() + static_cast<std::ptrdiff_t>(from),
                        pattern.two_theta.begin() + static_cast<std::ptrdiff_t>(to));
  std::vector<double> y(pattern.intensity.begin() + static_cast<std::ptrdiff_t>(from),
                        pattern.intensity.begin() + static_cast<std::ptrdiff_t>(to));
  std::vector<double> weights(x.size());
  double largest = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double esd = pattern.esd[from + i];
    weights[i] = esd > 0 ? 1 / (esd * esd) : 1.0;
    largest = std::max(largest, std::fabs(y[i]));
  }
  left = x.front();
  right = x.back();
  const double centre = (left + right) / 2;
  const double background_left = background[from];
  const double background_right = background[to - 1];
  std::vector<double> start = {(background_left + background_right) / 2,
                               (background_right - background_left) / std::max(right - left, step)};
  const double spread = 10 * (largest + 1);
  out.bounds = {{-spread, spread}, {-spread / step, spread / step}};
  for (std::size_t k = first; k <= last; ++k) {
    const FoundPeak guess = search_values(lines[k], doublet, step);
    const double wander = std::max(0.75 * guess.fwhm, 2 * step);
    start.insert(start.end(), {guess.two_theta, std::max(guess.height, 1e-9), guess.fwhm, 0.5});
    out.bounds.push_back({guess.two_theta - wander, guess.two_theta + wander});
    out.bounds.push_back({0, spread});
    out.bounds.push_back({std::max(0.25 * guess.fwhm, step), 4 * guess.fwhm});
    out.bounds.push_back({0, 1});
  }
  out.points = x.size();
  const GroupModel model(std::move(x), centre, doublet, out.bounds);
  out.fit = fit_least_squares(model, y, weights, start, kMostIterations);
  out.ran = true;
  return out;
}

double mean_step(const Pattern& pattern) {
  return pattern.two_theta.size() > 1 ? (pattern.two_theta.back() - pattern.two_theta.front()) /
                                            static_cast<double>(pattern.two_theta.size() - 1)
                                      : 0.01;
}

// The peaks of lines `first` to `last` as `window` fitted them, into `out`; those that ran
// away keep what `out` held.
void take_fitted(const WindowFit& window, std::size_t first, std::size_t last,
                 std::vector<FoundPeak>& out) {
  if (!window.ran) {
    return;
  }
  const FitResult& fit = window.fit;
  const std::vector<ParameterBounds>& bounds = window.bounds;
  for (std::size_t k = first; k <= last; ++k) {
    const std::size_t at = 2 + 4 * (k - first);
    const double position = fit.parameters[at];
    const double height = fit.parameters[at + 1];
    const double fwhm = fit.parameters[at + 2];
    const double eta = fit.parameters[at + 3];
    const double variance = fit.covariance.n > 0 ? fit.covariance.at(at, at) : -1;
    const bool ran_away = !fit.converged || at_bound(position, bounds[at]) ||
                          at_bound(fwhm, bounds[at + 2]) || !(height > 0) || !(variance > 0) ||
                          !(std::sqrt(variance) < fwhm);
    if (ran_away) {
      continue;
    }
    FoundPeak& peak = out[k];
    peak.two_theta = position;
    peak.two_theta_esd = std::sqrt(variance);
    peak.height = height;
    peak.fwhm = fwhm;
    peak.eta = eta;
    peak.area = pseudo_voigt_area(height, fwhm, eta);
    peak.fitted = true;
  }
}

void fit_group(const Pattern& pattern, const std::vector<double>& background,
               const std::vector<SearchMinimum>& lines, std::size_t first, std::size_t last,
               const Doublet& doublet, double step, std::vector<FoundPeak>& out) {
  const double left = lines[first].two_theta - kWindowWidths * lines[first].fwhm;
  const double right = reach_right(lines[last], doublet) + kWindowWidths * lines[last].fwhm;
  take_fitted(fit_window(pattern, background, lines, first, last, doublet, step, left, right),
              first, last, out);
}

}  // namespace

std::vector<FoundPeak> fitted_lines(const Pattern& pattern, const std::vector<double>& background,
                                    const std::vector<SearchMinimum>& lines,
                                    const Doublet& doublet) {
  return refitted_lines(pattern, background, lines, doublet, {});
}

std::vector<FoundPeak> refitted_lines(const Pattern& pattern, const std::vector<double>& background,
                                      const std::vector<SearchMinimum>& lines,
                                      const Doublet& doublet,
                                      const std::vector<std::optional<FoundPeak>>& earlier) {
  const double step = mean_step(pattern);
  std::vector<FoundPeak> out;
  out.reserve(lines.size());
  for (const SearchMinimum& line : lines) {
    out.push_back(search_values(line, doublet, step));
  }
  std::size_t first = 0;
  while (first < lines.size()) {
    std::size_t last = first;
    // Lines whose profiles, doublets included, come within two widths of each other share
    // a fit: there each one's tail is under the other.
    while (last + 1 < lines.size() && last + 1 - first < kMostLinesFittedTogether) {
      const SearchMinimum& here = lines[last];
      const SearchMinimum& next = lines[last + 1];
      if (next.two_theta - reach_right(here, doublet) > 2 * std::max(here.fwhm, next.fwhm)) {
        break;
      }
      ++last;
    }
    bool fitted_before = !earlier.empty();
    for (std::size_t k = first; k <= last && fitted_before; ++k) {
      fitted_before = earlier[k].has_value();
    }
    if (fitted_before) {
      for (std::size_t k = first; k <= last; ++k) {
        out[k] = *earlier[k];
      }
    } else {
      fit_group(pattern, background, lines, first, last, doublet, step, out);
    }
    first = last + 1;
  }
  return out;
}

JointFit fit_together(const Pattern& pattern, const std::vector<double>& background,
                      const std::vector<SearchMinimum>& lines, const Doublet& doublet,
                      const FitWindow& window) {
  JointFit joint;
  const double step = mean_step(pattern);
  for (const SearchMinimum& line : lines) {
    joint.peaks.push_back(search_values(line, doublet, step));
  }
  if (lines.empty()) {
    return joint;
  }
  const WindowFit fit = fit_window(pattern, background, lines, 0, lines.size() - 1, doublet, step,
                                   window.left, window.right);
  const std::size_t parameters = 2 + 4 * lines.size();
  if (!fit.ran || fit.points <= parameters) {
    return joint;
  }
  take_fitted(fit, 0, lines.size() - 1, joint.peaks);
  joint.chi_square = fit.fit.chi_square;
  joint.per_freedom = fit.fit.chi_square / static_cast<double>(fit.points - parameters);
  joint.ran = true;
  return joint;
}

FitWindow window_of(const std::vector<SearchMinimum>& lines, const Doublet& doublet) {
  FitWindow window{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
  for (const SearchMinimum& line : lines) {
    window.left = std::min(window.left, line.two_theta - kWindowWidths * line.fwhm);
    window.right = std::max(window.right, reach_right(line, doublet) + kWindowWidths * line.fwhm);
  }
  return window;
}

}  // namespace indexprep
