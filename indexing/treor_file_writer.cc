#include "indexing/treor_file_writer.h"

#include "indexing/output_file.h"
#include "indexing/peak_conditioning.h"

namespace indexprep {

void write_treor_records(RecordDestination& file, const PeakTable& table, float sample_shift) {
  static constexpr Layout kPeak("F13.3, I17");
  static constexpr Layout kKeywords(R"(1X, /, "CHOICE=3, VOL=1500, CEM=25, WAVE=1.54056,")");
  static constexpr Layout kEnd(R"("END*", /, 1X)");
  PeakValues storage;
  write_records(file, kPeak, peak_values(table, sample_shift, treor_intensity, storage));
  write_records(file, kKeywords);
  write_records(file, kEnd);
}

}  // namespace indexprep
