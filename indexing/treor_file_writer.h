// The input file of the indexing program TREOR.
#pragma once

#include <string_view>

#include "indexing/file_title.h"
#include "peaks/peak_table.h"
#include "platform/system.h"

namespace indexprep {

/// Writes `output_name`: the title, one record per peak (corrected 2θ in F13.3, intensity
/// scaled to 9999 in I17), then TREOR's keyword block. False when the file cannot be opened;
/// then nothing is written.
bool write_treor_file(platform::System& system, std::string_view output_name,
                      const FileTitle& title, const PeakTable& table);

}  // namespace indexprep
