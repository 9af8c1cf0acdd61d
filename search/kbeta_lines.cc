#include "search/kbeta_lines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "patterns/anode_lines.h"
#include "search/line_profile.h"

namespace indexprep {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

// How much stronger a line is than its Kβ at the least: a nickel filter leaves Kβ at about a
// hundredth of Kα, an unfiltered tube at about a fifth.
constexpr double kStrongerBy = 4;

// How much stronger a line is than the step its white radiation makes at the filter's edge
// at the least: some two hundredth of it is seen.
constexpr double kStrongerThanItsEdgeBy = 20;

// The step is the line's own reflection of a sharp edge, as wide as the line within what
// fitting a weak peak leaves of it; a peak much narrower is noise or a line of its own.
constexpr double kEdgeWidthShare = 0.6;

enum class Apart { line, kbeta, filter_edge };

// Marks each line still taken as one that stands where a line at least `stronger_by` times as
// strong, itself a line, is reflected by `by_alpha1` times its wavelength (within half that
// line's width, 0.02° at least) and is at least `least_width_share` of its width, as `as`,
// with that line as its parent.
void mark_artefacts(const std::vector<FoundPeak>& peaks, const std::vector<double>& single_at,
                    double by_alpha1, double stronger_by, double least_width_share, Apart as,
                    std::vector<Apart>& apart, std::vector<std::size_t>& parent) {
  for (std::size_t line = 0; line < peaks.size(); ++line) {
    const FoundPeak& strong = peaks[line];
    const double sine = std::sin(strong.two_theta / 2 * kDegree) * by_alpha1;
    if (sine <= 0 || sine >= 1) {
      continue;
    }
    const double at = 2 * std::asin(sine) / kDegree;
    const double window = std::max(0.02, strong.fwhm / 2);
    for (std::size_t weak = 0; weak < peaks.size(); ++weak) {
      const FoundPeak& candidate = peaks[weak];
      const bool at_angle =
          std::abs(candidate.two_theta - at) <= window || std::abs(single_at[weak] - at) <= window;
      // A line taken as another's artefact in this pass may still be re-parented, as the
      // first pass always did; one set apart in an earlier pass stays as it was.
      if (weak != line && apart[line] == Apart::line &&
          (apart[weak] == Apart::line || apart[weak] == as) && at_angle &&
          candidate.area * stronger_by <= strong.area &&
          candidate.fwhm >= least_width_share * strong.fwhm) {
        apart[weak] = as;
        parent[weak] = line;
      }
    }
  }
}

}  // namespace

double kbeta_wavelength(const StatedWavelengths& wavelengths) {
  const AnodeLines* anode = anode_of(wavelengths, 5e-4);
  return anode != nullptr ? anode->beta : 0;
}

void set_apart_kbeta_lines(const StatedWavelengths& wavelengths, FoundPeaks& found) {
  const AnodeLines* anode = anode_of(wavelengths, 5e-4);
  // A ratio of Kα2 stated as 0 is a beam a monochromator left Kα1 alone in, and it stops Kβ
  // and the white radiation as well.
  const bool kalpha1_alone = wavelengths.ratio_stated && !(wavelengths.ratio > 0);
  if (anode == nullptr || kalpha1_alone || found.peaks.empty()) {
    return;
  }
  // A Kβ line is single, but the fit doubles it as it doubles every line: its Kα1 component
  // then stands below the line, which is where the doublet's weight lies. A fit that took the
  // line as its Kα1 alone leaves it at its angle: either is taken.
  const Doublet doublet = doublet_of(wavelengths);
  std::vector<double> single_at(found.peaks.size());
  for (std::size_t at = 0; at < found.peaks.size(); ++at) {
    const FoundPeak& peak = found.peaks[at];
    double companion = 0;
    double slope = 0;
    single_at[at] = peak.two_theta;
    if (peak.fitted && doublet.doubled() && doublet.companion(peak.two_theta, companion, slope)) {
      single_at[at] += doublet.ratio / (1 + doublet.ratio) * (companion - peak.two_theta);
    }
  }
  std::vector<Apart> apart(found.peaks.size(), Apart::line);
  std::vector<std::size_t> parent(found.peaks.size(), 0);
  mark_artefacts(found.peaks, single_at, anode->beta / wavelengths.alpha1, kStrongerBy, 0,
                 Apart::kbeta, apart, parent);
  mark_artefacts(found.peaks, single_at, anode->filter_edge / wavelengths.alpha1,
                 kStrongerThanItsEdgeBy, kEdgeWidthShare, Apart::filter_edge, apart, parent);
  // The lines kept, and where each old index now stands among them.
  std::vector<FoundPeak> kept;
  std::vector<std::size_t> index_of(found.peaks.size(), 0);
  for (std::size_t line = 0; line < found.peaks.size(); ++line) {
    index_of[line] = kept.size();
    if (apart[line] == Apart::line) {
      kept.push_back(found.peaks[line]);
    }
  }
  for (std::size_t line = 0; line < found.peaks.size(); ++line) {
    if (apart[line] != Apart::line) {
      (apart[line] == Apart::kbeta ? found.kbeta_set_apart : found.edges_set_apart)
          .push_back({found.peaks[line].two_theta, index_of[parent[line]]});
    }
  }
  for (SetApartCompanion& companion : found.set_apart) {
    companion.line = index_of[companion.line];
  }
  found.peaks = std::move(kept);
}

}  // namespace indexprep
