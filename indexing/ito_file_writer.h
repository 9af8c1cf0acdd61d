// The input file of the indexing program ITO.
#pragma once

#include <string_view>

#include "indexing/file_title.h"
#include "peaks/peak_table.h"
#include "platform/system.h"

namespace indexprep {

/// Writes `output_name`: the title, ITO's two control cards, the peaks eight to a card
/// (corrected 2θ in F7.3 and the intensity scaled to 99 in I2, then a blank), "0" and "END".
/// False when the file cannot be opened; then nothing is written.
bool write_ito_file(platform::System& system, std::string_view output_name, const FileTitle& title,
                    const PeakTable& table);

}  // namespace indexprep
