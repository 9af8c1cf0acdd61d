#include "search/axial_divergence_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "search/axial_divergence.h"
#include "search/profile_fit.h"

namespace indexprep {

namespace {

constexpr std::size_t kLinesWeighed = 6;
constexpr double kWindowWidths = 3;
// The grid the best divergence is first looked for on, then narrowed by golden sections
// (χ² is not known to have one minimum over the whole range, but has near the best).
constexpr int kGridSteps = 10;
constexpr int kGoldenSections = 12;

struct WeighedLine {
  std::vector<SearchMinimum> neighbours;  ///< the line and those in its window
  FitWindow window;
};

class Weighing {
 public:
  Weighing(const Pattern& pattern, const std::vector<double>& background,
           std::vector<WeighedLine> weighed, const Doublet& doublet)
      : pattern_(pattern),
        background_(background),
        weighed_(std::move(weighed)),
        doublet_(doublet) {}

  double chi_square(double divergence) const {
    Doublet shape = doublet_;
    shape.axial_divergence = divergence;
    double total = 0;
    for (const WeighedLine& line : weighed_) {
      const JointFit fit = fit_together(pattern_, background_, line.neighbours, shape, line.window);
      if (fit.ran) {
        total += fit.chi_square;
      }
    }
    return total;
  }

 private:
  const Pattern& pattern_;
  const std::vector<double>& background_;
  std::vector<WeighedLine> weighed_;
  Doublet doublet_;
};

}  // namespace

double fitted_axial_divergence(const Pattern& pattern, const std::vector<double>& background,
                               const std::vector<SearchMinimum>& lines, const Doublet& doublet) {
  // A line weighs by how high it is and how many of its widths the longest tail tried
  // spans: low-angle lines first, where the tails are longest.
  std::vector<double> weight(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    weight[k] = lines[k].height *
                std::fabs(axial_tail(lines[k].two_theta, kLargestAxialDivergence)) /
                std::max(lines[k].fwhm, 1e-6);
  }
  std::vector<std::size_t> order(lines.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&weight](std::size_t a, std::size_t b) { return weight[a] > weight[b]; });
  std::vector<WeighedLine> weighed;
  for (const std::size_t k : order) {
    if (weighed.size() == kLinesWeighed) {
      break;
    }
    const SearchMinimum& line = lines[k];
    // One window for every divergence: the one the longest tail tried needs.
    const double tail = axial_tail(line.two_theta, kLargestAxialDivergence);
    double right = line.two_theta;
    double slope = 0;
    doublet.companion(line.two_theta, right, slope);
    WeighedLine one;
    one.window.left = line.two_theta + std::min(0.0, tail) - kWindowWidths * line.fwhm;
    one.window.right = right + std::max(0.0, tail) + kWindowWidths * line.fwhm;
    // A line among others half as high or higher tells more of how they overlap than of
    // its tail.
    bool crowded = false;
    for (const SearchMinimum& other : lines) {
      if (other.two_theta > one.window.left && other.two_theta < one.window.right) {
        one.neighbours.push_back(other);
        crowded = crowded || (&other != &line && other.height > 0.5 * line.height);
      }
    }
    if (!crowded) {
      weighed.push_back(std::move(one));
    }
  }
  if (weighed.empty()) {
    return 0;
  }
  const Weighing weighing(pattern, background, std::move(weighed), doublet);
  double best = 0;
  double best_chi_square = weighing.chi_square(0);
  const double grid = kLargestAxialDivergence / kGridSteps;
  for (int k = 1; k <= kGridSteps; ++k) {
    const double chi_square = weighing.chi_square(grid * k);
    if (chi_square < best_chi_square) {
      best = grid * k;
      best_chi_square = chi_square;
    }
  }
  double low = std::max(0.0, best - grid);
  double high = std::min(kLargestAxialDivergence, best + grid);
  const double golden = (std::sqrt(5.0) - 1) / 2;
  double inner_low = high - golden * (high - low);
  double inner_high = low + golden * (high - low);
  double chi_low = weighing.chi_square(inner_low);
  double chi_high = weighing.chi_square(inner_high);
  for (int k = 0; k < kGoldenSections; ++k) {
    if (chi_low < chi_high) {
      high = inner_high;
      inner_high = inner_low;
      chi_high = chi_low;
      inner_low = high - golden * (high - low);
      chi_low = weighing.chi_square(inner_low);
    } else {
      low = inner_low;
      inner_low = inner_high;
      chi_low = chi_high;
      inner_high = low + golden * (high - low);
      chi_high = weighing.chi_square(inner_high);
    }
  }
  const double middle = (low + high) / 2;
  return std::min(chi_low, chi_high) < best_chi_square ? middle : best;
}

}  // namespace indexprep
