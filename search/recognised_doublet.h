// The radiation of a pattern whose file states none, as its lines show it: a tube without a
// monochromator doubles every line, the Kα2 twin at 2·asin(λ₂/λ₁·sin θ₁) with about half
// the height, and from where the splitting passes the lines' width the search sees both. The
// splitting grows as tan θ by the anode's Δλ/λ, which tells the anodes apart.
#pragma once

#include "base/anode_lines.h"
#include "patterns/pattern.h"
#include "search/peak_search.h"

namespace indexprep {

struct RecognisedDoublet {
  /// The anode whose Kα1/Kα2 doublets most strong lines show; null where none.
  const AnodeLines* anode = nullptr;
  int doublets = 0;  ///< strong lines with a twin at that anode's Kα2 angle and share
  int resolved = 0;  ///< strong lines where that anode's splitting passes their width
};

/// The anode whose doublets `pattern`'s lines show, searched as `settings` ask with one
/// wavelength: where at least four strong lines (a twentieth of the strongest or more, and
/// split from their twin by more than their width) have a twin at its Kα2 angle (within a
/// third of their width) of a quarter to four fifths of their height, and more than half the
/// strong lines do; of two anodes that both pass, the one whose twins stand the closer to
/// their Kα2 angles, counted over its doublets. Needs the pattern's σ (`esd`); nothing where
/// it has none.
RecognisedDoublet recognised_doublet(const Pattern& pattern, const SearchSettings& settings);

}  // namespace indexprep
