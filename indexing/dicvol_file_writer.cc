#include "indexing/dicvol_file_writer.h"

#include "indexing/output_file.h"
#include "indexing/title_record.h"

namespace indexprep {

bool write_dicvol_file(platform::System& system, std::string_view output_name,
                       const RunSettings& settings, const PeakTable& table) {
  std::optional<TextFile> file = open_output_file(system, output_name, settings);
  if (!file) {
    return false;
  }
  static constexpr Layout kCount(R"(I3, " 2 1 1 1 1 1 0")");
  static constexpr Layout kCellLimits(R"("25. 25. 25. 10. 1500. 90. 130.")");
  static constexpr Layout kWavelength(R"("1.54056 0. 0. 0.")");
  static constexpr Layout kPositionErrorAndMerit(R"("0.03 0.")");
  static constexpr Layout kPeak("F7.3");
  static constexpr Layout kClosing(R"(" ")");
  PeakValues storage;
  const FieldValue count[] = {table.count};
  write_title_record(*file, settings, table.count);
  write_records(*file, kCount, count);
  write_records(*file, kCellLimits);
  write_records(*file, kWavelength);
  write_records(*file, kPositionErrorAndMerit);
  write_records(*file, kPeak, peak_values(table, settings.sample_shift, nullptr, storage));
  write_records(*file, kClosing);
  close_text_file(*file);
  return true;
}

}  // namespace indexprep
