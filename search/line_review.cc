#include "search/line_review.h"

#include <algorithm>
#include <cmath>

#include "search/kalpha2_companions.h"
#include "search/profile_fit.h"

namespace indexprep {

namespace {

constexpr std::size_t kMostNeighbours = 8;

SearchMinimum as_line(const FoundPeak& peak, const Doublet& doublet) {
  SearchMinimum line;
  line.two_theta = peak.two_theta;
  line.height = peak.height * (doublet.doubled() ? 1 + doublet.ratio : 1.0);
  line.fwhm = peak.fwhm;
  line.fitted_angle = peak.fitted;
  if (peak.fitted) {
    line.eta = peak.eta;
  }
  return line;
}

// The peaks within `reach` of `centre`, the nearest as many as one fit takes, in rising 2θ.
std::vector<std::size_t> near(const std::vector<FoundPeak>& peaks, double centre, double reach) {
  std::vector<std::size_t> out;
  for (std::size_t j = 0; j < peaks.size(); ++j) {
    if (std::fabs(peaks[j].two_theta - centre) <= reach) {
      out.push_back(j);
    }
  }
  std::sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) {
    return std::fabs(peaks[a].two_theta - centre) < std::fabs(peaks[b].two_theta - centre);
  });
  out.resize(std::min(out.size(), kMostNeighbours));
  std::sort(out.begin(), out.end());
  return out;
}

class Review {
 public:
  Review(const Pattern& pattern, const FoundPeaks& found, const Doublet& doublet)
      : pattern_(pattern), found_(found), doublet_(doublet) {}

  // The rise in χ² per degree of freedom when `peaks[line]` is left out of its neighbours
  // within `reach`; infinite where it cannot be said.
  double adds(std::size_t line, double reach) const {
    const std::vector<std::size_t> around = near(found_.peaks, found_.peaks[line].two_theta, reach);
    std::vector<SearchMinimum> with;
    std::vector<SearchMinimum> without;
    for (const std::size_t j : around) {
      with.push_back(as_line(found_.peaks[j], doublet_));
      if (j != line) {
        without.push_back(as_line(found_.peaks[j], doublet_));
      }
    }
    const FitWindow window = window_of(with, doublet_);
    const JointFit a = fit_together(pattern_, found_.background, with, doublet_, window);
    const JointFit b = fit_together(pattern_, found_.background, without, doublet_, window);
    if (!a.ran || !b.ran || !(a.per_freedom > 0)) {
      return 1e300;
    }
    return (b.chi_square - a.chi_square) / a.per_freedom;
  }

  // Whether a line at `hidden_two_theta` fits the neighbours of `peaks[twin]` as well as that
  // peak does, as the line whose twin it is; `hidden` is then that line as fitted.
  bool hidden_line_fits(std::size_t twin, double hidden_two_theta, FoundPeak& hidden) const {
    const FoundPeak& peak = found_.peaks[twin];
    const std::vector<std::size_t> around =
        near(found_.peaks, (peak.two_theta + hidden_two_theta) / 2,
             (peak.two_theta - hidden_two_theta) / 2 + 3 * peak.fwhm);
    std::vector<SearchMinimum> with_twin;
    std::vector<SearchMinimum> with_line;
    for (const std::size_t j : around) {
      with_twin.push_back(as_line(found_.peaks[j], doublet_));
      if (j != twin) {
        with_line.push_back(as_line(found_.peaks[j], doublet_));
      }
    }
    SearchMinimum line = as_line(peak, doublet_);
    line.two_theta = hidden_two_theta;
    line.height = 2 * line.height;
    const auto place =
        std::find_if(with_line.begin(), with_line.end(),
                     [&](const SearchMinimum& m) { return m.two_theta > hidden_two_theta; });
    const auto at = static_cast<std::size_t>(place - with_line.begin());
    with_line.insert(place, line);
    FitWindow window = window_of(with_twin, doublet_);
    const FitWindow other = window_of(with_line, doublet_);
    window.left = std::min(window.left, other.left);
    window.right = std::max(window.right, other.right);
    const JointFit a = fit_together(pattern_, found_.background, with_twin, doublet_, window);
    const JointFit b = fit_together(pattern_, found_.background, with_line, doublet_, window);
    if (!a.ran || !b.ran || !b.peaks[at].fitted || b.chi_square > a.chi_square) {
      return false;
    }
    hidden = b.peaks[at];
    return true;
  }

 private:
  const Pattern& pattern_;
  const FoundPeaks& found_;
  const Doublet& doublet_;
};

double point_esd(const Pattern& pattern, double two_theta) {
  const auto at = std::lower_bound(pattern.two_theta.begin(), pattern.two_theta.end(), two_theta);
  const auto index = static_cast<std::size_t>(std::min<std::ptrdiff_t>(
      at - pattern.two_theta.begin(), static_cast<std::ptrdiff_t>(pattern.two_theta.size()) - 1));
  return pattern.esd[index];
}

}  // namespace

void review_fitted_lines(const Pattern& pattern, FoundPeaks& found, const Doublet& doublet,
                         const std::vector<bool>& second_look, double threshold) {
  const std::size_t count = found.peaks.size();
  const std::vector<std::size_t> candidate = twin_candidates(found.peaks, doublet);
  const double least = threshold * threshold;
  std::vector<std::size_t> twin_of(count, count);
  std::vector<bool> dropped(count, false);
  std::vector<FoundPeak> reviewed = found.peaks;
  std::vector<SetApartCompanion> hidden_twins;
  {
    const Review review(pattern, found, doublet);
    for (std::size_t k = 0; k < count; ++k) {
      const FoundPeak& peak = found.peaks[k];
      if (candidate[k] != count) {
        const double reach =
            std::fabs(peak.two_theta - found.peaks[candidate[k]].two_theta) + 3 * peak.fwhm;
        if (!peak.fitted || review.adds(k, reach) < least) {
          twin_of[k] = candidate[k];
        }
        continue;
      }
      const bool doubtful = (k < second_look.size() && second_look[k]) ||
                            peak.height < threshold * point_esd(pattern, peak.two_theta);
      if (doubtful && (!peak.fitted || review.adds(k, 3 * peak.fwhm) < least)) {
        dropped[k] = true;
        continue;
      }
      double hidden_two_theta = 0;
      if (!peak.fitted || !doublet.line_of_companion(peak.two_theta, hidden_two_theta)) {
        continue;
      }
      // Only where a stronger line's twin covers that angle and no peak is there.
      bool covered = false;
      bool taken = false;
      for (const FoundPeak& other : found.peaks) {
        double companion = 0;
        double slope = 0;
        taken = taken || std::fabs(other.two_theta - hidden_two_theta) <= 0.5 * other.fwhm;
        covered = covered || (other.height > peak.height &&
                              doublet.companion(other.two_theta, companion, slope) &&
                              std::fabs(companion - hidden_two_theta) <= 1.5 * other.fwhm);
      }
      FoundPeak hidden;
      if (covered && !taken && review.hidden_line_fits(k, hidden_two_theta, hidden)) {
        hidden_twins.push_back({peak.two_theta, k});
        reviewed[k] = hidden;
      }
    }
  }
  // Companions follow their lines: those of a twin to the line it is the twin of, those of a
  // line dropped go with it.
  std::vector<std::size_t> new_index(count, count);
  std::vector<FoundPeak> kept;
  for (std::size_t i = 0; i < count; ++i) {
    if (twin_of[i] == count && !dropped[i]) {
      new_index[i] = kept.size();
      kept.push_back(reviewed[i]);
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (twin_of[i] != count) {
      new_index[i] = new_index[twin_of[i]];
      found.set_apart.push_back({found.peaks[i].two_theta, twin_of[i]});
    }
  }
  found.set_apart.insert(found.set_apart.end(), hidden_twins.begin(), hidden_twins.end());
  std::vector<SetApartCompanion> companions;
  for (const SetApartCompanion& companion : found.set_apart) {
    if (companion.line < count && new_index[companion.line] != count) {
      companions.push_back({companion.two_theta, new_index[companion.line]});
    }
  }
  found.set_apart = std::move(companions);
  found.peaks = std::move(kept);
}

}  // namespace indexprep
