#include "indexing/treor_file_writer.h"

#include "indexing/output_file.h"
#include "indexing/peak_conditioning.h"
#include "indexing/title_record.h"

namespace indexprep {

bool write_treor_file(platform::System& system, std::string_view output_name,
                      const RunSettings& settings, const PeakTable& table) {
  std::optional<TextFile> file = open_output_file(system, output_name, settings);
  if (!file) {
    return false;
  }
  static constexpr Layout kPeak("F13.3, I17");
  static constexpr Layout kKeywords(R"(1X, /, "CHOICE=3, VOL=1500, CEM=25, WAVE=1.54056,")");
  static constexpr Layout kEnd(R"("END*", /, 1X)");
  PeakValues storage;
  write_title_record(*file, settings, table.count);
  write_records(*file, kPeak, peak_values(table, settings.sample_shift, treor_intensity, storage));
  write_records(*file, kKeywords);
  write_records(*file, kEnd);
  close_text_file(*file);
  return true;
}

}  // namespace indexprep
