// The input file of the indexing program DICVOL.
#pragma once

#include "indexing/indexing_settings.h"
#include "peaks/peak_table.h"
#include "records/record_formatter.h"

namespace indexprep {

/// The records of the file after its title: the count and DICVOL's fixed parameter records, one
/// corrected 2θ per record in F7.3, and a closing record holding a blank. DICVOL takes no
/// intensities.
void write_dicvol_records(RecordDestination& file, const PeakTable& table,
                          const IndexingSettings& settings);

}  // namespace indexprep
