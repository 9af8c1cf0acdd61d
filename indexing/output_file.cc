#include "indexing/output_file.h"

#include <string>

#include "indexing/peak_conditioning.h"

namespace indexprep {

namespace {

constexpr int kOutputFileUnit = 2;

}  // namespace

std::optional<TextFile> open_output_file(platform::System& system, std::string_view output_name,
                                         const RunSettings& settings) {
  // Compared as they will be opened: ' x.tre' and 'x.tre' are one file.
  const std::optional<std::string> input = text_file_path(system, settings.input_name.view());
  const std::optional<std::string> output = text_file_path(system, output_name);
  if (input && output && system.same_existing_file(*input, *output)) {
    return std::nullopt;
  }
  return open_text_file(system, kOutputFileUnit, output_name, platform::FileRole::output);
}

std::span<const FieldValue> peak_values(const PeakTable& table, float sample_shift,
                                        IntensityScale scale, PeakValues& storage) {
  const float offset = shift_offset(sample_shift);
  std::size_t filled = 0;
  for (std::size_t peak = 0; peak < static_cast<std::size_t>(table.count); ++peak) {
    storage[filled++] = corrected_two_theta(table.two_theta[peak], offset);
    if (scale != nullptr) {
      storage[filled++] = scale(table.intensity[peak], table.largest);
    }
  }
  return std::span<const FieldValue>(storage).first(filled);
}

}  // namespace indexprep
