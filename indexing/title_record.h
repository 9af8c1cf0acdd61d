// The title record: the first record of every output file, and the progress line before each.
#pragma once

#include <string>
#include <string_view>

#include "indexing/file_title.h"
#include "records/record_formatter.h"

namespace indexprep {

/// `name` with each CR, LF, NUL and control-Z as '?': what a title or a summary line shows.
std::string shown_name(std::string_view name);

/// Writes a blank, the input name in 60 columns, the shift as typed in F8.3 and `peak_count`
/// in I4: 73 characters. A CR, LF, NUL or control-Z in the name is written as '?'.
void write_title_record(RecordDestination& destination, const FileTitle& title, int peak_count);

}  // namespace indexprep
