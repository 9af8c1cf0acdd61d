// What the cell check says of how it checked: what it took from the conversion's files, the
// conversion's options to give again, and the line the kept table opens with.
#pragma once

#include <string>
#include <vector>

#include "cells/lattice_ranking.h"
#include "indexing/indexing_settings.h"
#include "run/conversion_run.h"

namespace indexprep {

/// What the check took from the conversion's DICVOL file (or the search's line of a found
/// list), as the run and the kept table say it: "checked with the lines of a.dic (12 lines), as
/// the conversion wrote them".
std::string recalled_said(const ConversionRecall& recall, const ObservedLines& lines);

/// The options of the conversion the check took from its DICVOL file, as they are typed: its
/// wavelength, and with its lines their zero and shift. A found list's radiation is the
/// pattern's own, which a conversion of it takes again.
std::vector<std::string> recalled_options(const ConversionRecall& recall,
                                          const IndexingSettings& settings);

/// What was checked, so that the kept table says how it was made: the wavelength, zero, shift
/// and lines, what was recalled, the listings read and the number of cells typed.
std::string checked_said(const ObservedLines& lines, const IndexingSettings& settings,
                         const ConversionRecall& recall,
                         const std::vector<std::string>& listings_read, int typed_count);

/// The candidates `ranking` could not check, as the check tells them: the first five by
/// their problem, then how many more.
std::vector<std::string> ranking_problems_said(const Ranking& ranking);

}  // namespace indexprep
