// The input file of the Monte Carlo indexing program McMaille, which tolerates a few lines of
// an impurity.
#pragma once

#include <string_view>

#include "indexing/indexing_settings.h"
#include "peaks/peak_table.h"
#include "platform/system.h"
#include "records/record_formatter.h"

namespace indexprep {

/// The most peaks McMaille reads: it stops at the 100th.
inline constexpr int kMcMailleMostPeaks = 99;

/// The records of the file after its title, each complete on its line and each after a
/// comment: the wavelength with zero point 0.0 (the angles are corrected already) and the
/// Monte Carlo search, the crystal systems to search, the 2θ tolerance and 3 lines allowed
/// unindexed, the cell and volume ranges with McMaille's own R limits, the trials and runs,
/// and then one record per peak for the first 99: the corrected 2θ in F8.3 and the intensity
/// scaled to 100 among them (whole, at least 1; 100 for every peak of a list without
/// intensities). The title's count is the table's, so the file is written from a table cut to
/// 99 peaks (`keep_first_peaks`), which also puts the largest among them.
void write_mcmaille_records(RecordDestination& file, const PeakTable& table,
                            const IndexingSettings& settings);

/// True when `name` is a regular file whose second record is the comment this program writes
/// there: a McMaille file of its own, which a later batch run over the same names must not
/// take for a peak list. Its name alone says nothing (a peak list may be called x.mcm.dat).
bool is_own_mcmaille_file(platform::System& system, std::string_view name);

/// The intensity scaled so that `largest` is 100, truncated, at least 1; 100 when `largest`
/// is 0 (no intensities were read).
std::int32_t mcmaille_intensity(std::int32_t intensity, std::int32_t largest);

}  // namespace indexprep
