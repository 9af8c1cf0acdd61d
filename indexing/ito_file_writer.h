// The input file of the indexing program ITO.
#pragma once

#include "indexing/indexing_settings.h"
#include "peaks/peak_table.h"
#include "records/record_formatter.h"

namespace indexprep {

/// The records of the file after its title: ITO's two control cards, the peaks eight to a card
/// (corrected 2θ in F7.3 and the intensity scaled to 99 in I2, then a blank), "0" and "END".
void write_ito_records(RecordDestination& file, const PeakTable& table,
                       const IndexingSettings& settings);

}  // namespace indexprep
