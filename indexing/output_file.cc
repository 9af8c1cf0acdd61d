#include "indexing/output_file.h"

#include <optional>
#include <string>

#include "indexing/peak_conditioning.h"
#include "indexing/title_record.h"
#include "records/text_file.h"

namespace indexprep {

namespace {

constexpr int kOutputFileUnit = 2;

}  // namespace

bool write_output_file(platform::System& system, std::string_view output_name,
                       const FileTitle& title, const PeakTable& table, FileBody write_body) {
  // Compared as they will be opened: ' x.tre' and 'x.tre' are one file.
  const std::optional<std::string> input = text_file_path(system, title.input_name);
  const std::optional<std::string> output = text_file_path(system, output_name);
  if (input && output && system.same_existing_file(*input, *output)) {
    return false;
  }
  std::optional<TextFile> file =
      open_text_file(system, kOutputFileUnit, output_name, platform::FileRole::output);
  if (!file) {
    return false;
  }
  write_title_record(*file, title, table.count);
  write_body(*file, table, title.sample_shift);
  close_text_file(*file);
  return true;
}

std::span<const RecordValue> peak_values(const PeakTable& table, float sample_shift,
                                         IntensityScale scale, PeakValues& storage) {
  const float offset = shift_offset(sample_shift);
  std::size_t filled = 0;
  for (std::size_t peak = 0; peak < static_cast<std::size_t>(table.count); ++peak) {
    storage[filled++] = corrected_two_theta(table.two_theta[peak], offset);
    if (scale != nullptr) {
      storage[filled++] = scale(table.intensity[peak], table.largest);
    }
  }
  return std::span<const RecordValue>(storage).first(filled);
}

}  // namespace indexprep
