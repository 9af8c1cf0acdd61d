// What the three writers share: opening their file, and the peaks as the values of one
// formatted write.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "peaks/peak_table.h"
#include "platform/system.h"
#include "records/record_formatter.h"
#include "records/text_file.h"
#include "run/run_settings.h"

namespace indexprep {

/// `output_name` open as unit 2, or nothing when it cannot be opened or is the peak file
/// itself (which writing would destroy: the input 'x.tre' names its TREOR file 'x.tre').
std::optional<TextFile> open_output_file(platform::System& system, std::string_view output_name,
                                         const RunSettings& settings);

using IntensityScale = std::int32_t (*)(std::int32_t intensity, std::int32_t largest);
using PeakValues = std::array<FieldValue, std::size_t{2} * PeakTable::kCapacity>;

/// The corrected 2θ of every peak in order, each followed by its intensity scaled by `scale`
/// when there is one, stored in `storage`.
std::span<const FieldValue> peak_values(const PeakTable& table, float sample_shift,
                                        IntensityScale scale, PeakValues& storage);

}  // namespace indexprep
