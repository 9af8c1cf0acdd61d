#include "search/axial_divergence_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "search/axial_divergence.h"
#include "search/profile_fit.h"

namespace indexprep {

namespace {

constexpr std::size_t kLinesWeighed = 6;
constexpr std::size_t kMostNeighbours = 8;
constexpr double kWindowWidths = 3;
// A line whose longest tail tried would span more widths than this is not weighed: its
// window would hold more of its neighbours than of it, and cost as much.
constexpr double kLongestTailWidths = 20;
// The grid the best divergence is first looked for on, then narrowed by golden sections
// (χ² is not known to have one minimum over the whole range, but has near the best).
constexpr int kGridSteps = 5;
constexpr int kGoldenSections = 10;
// A tail is kept where it lowers χ² by this much, in units of χ² per degree of freedom of the
// symmetric fits (five σ of one parameter more): below, the fits' own misfit or a walk stopped
// short of its minimum can lower it as much.
constexpr double kSignificantFall = 25;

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

  /// χ² of all the windows at `divergence`; `per_freedom`, where given, their χ² over their
  /// degrees of freedom.
  double chi_square(double divergence, double* per_freedom = nullptr) const {
    Doublet shape = doublet_;
    shape.axial_divergence = divergence;
    double total = 0;
    double freedom = 0;
    for (const WeighedLine& line : weighed_) {
      const JointFit fit = fit_together(pattern_, background_, line.neighbours, shape, line.window);
      if (fit.ran) {
        total += fit.chi_square;
        freedom += fit.per_freedom > 0 ? fit.chi_square / fit.per_freedom : 0;
      }
    }
    if (per_freedom != nullptr) {
      *per_freedom = freedom > 0 ? total / freedom : 1;
    }
    return total;
  }

 private:
  const Pattern& pattern_;
  const std::vector<double>& background_;
  std::vector<WeighedLine> weighed_;
  Doublet doublet_;
};

// The lines the divergence is weighed on, each with its neighbours and its window.
std::vector<WeighedLine> lines_to_weigh(const std::vector<SearchMinimum>& lines,
                                        const Doublet& doublet) {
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
    if (std::fabs(tail) > kLongestTailWidths * line.fwhm) {
      continue;
    }
    double right = line.two_theta;
    double slope = 0;
    doublet.companion(line.two_theta, right, slope);
    WeighedLine one;
    one.window.left = line.two_theta + std::min(0.0, tail) - kWindowWidths * line.fwhm;
    one.window.right = right + std::max(0.0, tail) + kWindowWidths * line.fwhm;
    // A line among others half as high or higher, or among more than one fit takes, tells
    // more of how they overlap than of its tail.
    bool crowded = false;
    for (const SearchMinimum& other : lines) {
      if (other.two_theta > one.window.left && other.two_theta < one.window.right) {
        one.neighbours.push_back(other);
        crowded = crowded || (&other != &line && other.height > 0.5 * line.height);
      }
    }
    if (!crowded && one.neighbours.size() <= kMostNeighbours) {
      weighed.push_back(std::move(one));
    }
  }
  return weighed;
}

}  // namespace

double fitted_axial_divergence(const Pattern& pattern, const std::vector<double>& background,
                               const std::vector<SearchMinimum>& lines, const Doublet& doublet) {
  std::vector<WeighedLine> weighed = lines_to_weigh(lines, doublet);
  if (weighed.empty()) {
    return 0;
  }
  const Weighing weighing(pattern, background, std::move(weighed), doublet);
  double best = 0;
  double misfit = 1;
  const double symmetric = weighing.chi_square(0, &misfit);
  double best_chi_square = symmetric;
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
  if (std::min(chi_low, chi_high) < best_chi_square) {
    best = (low + high) / 2;
    best_chi_square = std::min(chi_low, chi_high);
  }
  return symmetric - best_chi_square > kSignificantFall * std::max(1.0, misfit) ? best : 0;
}

}  // namespace indexprep
