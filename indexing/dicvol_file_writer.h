// The input file of the indexing program DICVOL.
#pragma once

#include <string_view>

#include "indexing/file_title.h"
#include "peaks/peak_table.h"
#include "platform/system.h"

namespace indexprep {

/// Writes `output_name`: the title, the count and DICVOL's fixed parameter records, one
/// corrected 2θ per record in F7.3, and a closing record holding a blank. DICVOL takes no
/// intensities. False when the file cannot be opened; then nothing is written.
bool write_dicvol_file(platform::System& system, std::string_view output_name,
                       const FileTitle& title, const PeakTable& table);

}  // namespace indexprep
