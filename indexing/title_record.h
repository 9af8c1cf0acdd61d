// The title record: the first record of every output file, and the progress line before each.
#pragma once

#include "indexing/file_title.h"
#include "records/record_formatter.h"

namespace indexprep {

/// Writes a blank, the input name in 60 columns, the shift as typed in F8.3 and `peak_count`
/// in I4: 73 characters.
void write_title_record(RecordDestination& destination, const FileTitle& title, int peak_count);

}  // namespace indexprep
