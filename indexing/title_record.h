// The title record: the first record of every output file, and the progress line before each.
#pragma once

#include "records/record_formatter.h"
#include "run/run_settings.h"

namespace indexprep {

/// Writes a blank, the input name in 60 columns, the shift as typed in F8.3 and `peak_count`
/// in I4: 73 characters.
void write_title_record(RecordDestination& destination, const RunSettings& settings,
                        int peak_count);

}  // namespace indexprep
