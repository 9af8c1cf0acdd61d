// The input file of the indexing program TREOR.
#pragma once

#include "indexing/indexing_settings.h"
#include "peaks/peak_table.h"
#include "records/record_formatter.h"

namespace indexprep {

/// The records of the file after its title: one record per peak (corrected 2θ in F13.3, intensity
/// scaled to 9999 in I17), then TREOR's keyword block.
void write_treor_records(RecordDestination& file, const PeakTable& table,
                         const IndexingSettings& settings);

}  // namespace indexprep
