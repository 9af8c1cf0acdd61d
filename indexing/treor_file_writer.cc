#include "indexing/treor_file_writer.h"

#include <string>

#include "indexing/output_file.h"
#include "indexing/peak_conditioning.h"
#include "records/output_fields.h"

namespace indexprep {

void write_treor_records(RecordDestination& file, const PeakTable& table,
                         const IndexingSettings& settings) {
  static constexpr Layout kPeak("F13.3, I17");
  static constexpr Layout kKeywords(
      R"(1X, /, "CHOICE=3, VOL=", A, ", CEM=", A, ", WAVE=", A, ",")");
  static constexpr Layout kEnd(R"("END*", /, 1X)");
  PeakValues storage;
  write_records(file, kPeak, peak_values(table, settings, treor_intensity, storage));
  const std::string volume = shortest_decimal(settings.max_volume);
  const std::string edge = shortest_decimal(settings.max_edge);
  const RecordValue keywords[] = {std::string_view(volume), std::string_view(edge),
                                  std::string_view(settings.wavelength_text)};
  write_records(file, kKeywords, keywords);
  write_records(file, kEnd);
}

}  // namespace indexprep
