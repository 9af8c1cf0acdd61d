// The three files Conograph reads in its working folder: the control file of the fixed name
// cntl.inp.xml naming the other two, the parameter file and the peak file in IGOR text.
#pragma once

#include <string>
#include <string_view>

#include "indexing/indexing_settings.h"
#include "peaks/peak_table.h"
#include "records/record_formatter.h"

namespace indexprep {

/// The names inside the folder for a peak file whose outputs start with `base` ("x." of
/// x.pks): the folder "x.conograph" beside the peak file, and the stem of the files in it,
/// the base without its last point, or "peaks" where that leaves nothing.
std::string conograph_folder(std::string_view base);
std::string conograph_stem(std::string_view base, std::string_view folder_separators);

/// The control file: the parameter file `<stem>.inp.xml`, the peak file
/// `<stem>_pks.histogramIgor` and the output file `<stem>.index.xml`, all in the folder.
void write_conograph_control(RecordDestination& file, const PeakTable& table,
                             const IndexingSettings& settings);

/// The parameter file, every tag Conograph's reader requires: angle dispersion, the run's
/// wavelength, zero shift 0 (the angles are corrected already), the regular search, the
/// volume and edge limits the user gave (Conograph's own otherwise), every Bravais type.
void write_conograph_parameters(RecordDestination& file, const PeakTable& table,
                                const IndexingSettings& settings);

/// The peak file: an empty profile block, then one row per peak in order of 2θ: its number,
/// the corrected 2θ, the intensity as read (100 each for a list without intensities), the
/// width `settings.fwhm` and the flag 1 that has Conograph use it.
void write_conograph_peaks(RecordDestination& file, const PeakTable& table,
                           const IndexingSettings& settings);

}  // namespace indexprep
