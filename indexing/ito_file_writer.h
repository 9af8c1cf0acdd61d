// The input file of the indexing program ITO.
#pragma once

#include <string_view>

#include "peaks/peak_table.h"
#include "platform/system.h"
#include "run/run_settings.h"

namespace indexprep {

/// Writes `output_name`: the title, ITO's two control cards, the peaks eight to a card
/// (corrected 2θ in F7.3 and the intensity scaled to 99 in I2, then a blank), "0" and "END".
/// False when the file cannot be opened; then nothing is written.
bool write_ito_file(platform::System& system, std::string_view output_name,
                    const RunSettings& settings, const PeakTable& table);

}  // namespace indexprep
