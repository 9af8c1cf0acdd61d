// The peak file into the peak table.
#pragma once

#include <string_view>

#include "base/padded_text.h"
#include "peaks/field_parser.h"
#include "peaks/peak_table.h"
#include "platform/system.h"
#include "records/record_formatter.h"

namespace indexprep {

/// Which fields of a peak line hold 2θ and the intensity, counted from 1. A 2θ column below 1
/// reads every 2θ as 0; an intensity column below 1 reads every intensity as 0.
struct PeakColumns {
  int two_theta;
  int intensity;
};

/// Reads the existing peak file `input_name` into `table`, line by line through `line` and
/// `values`, until the end of the file, an end line ("E", "e" or blank), a line with too few
/// fields or a syntax error, or 256 peaks. Each accepted peak is echoed on `console`. False
/// when the file cannot be opened (a missing one included); then nothing is read.
bool read_peak_list(platform::System& system, RecordDestination& console,
                    std::string_view input_name, PeakColumns columns, FieldValues& values,
                    LongText& line, PeakTable& table);

}  // namespace indexprep
