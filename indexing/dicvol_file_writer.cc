#include "indexing/dicvol_file_writer.h"

#include "indexing/output_file.h"

namespace indexprep {

void write_dicvol_records(RecordDestination& file, const PeakTable& table, float sample_shift) {
  static constexpr Layout kCount(R"(I3, " 2 1 1 1 1 1 0")");
  static constexpr Layout kCellLimits(R"("25. 25. 25. 10. 1500. 90. 130.")");
  static constexpr Layout kWavelength(R"("1.54056 0. 0. 0.")");
  static constexpr Layout kPositionErrorAndMerit(R"("0.03 0.")");
  static constexpr Layout kPeak("F7.3");
  static constexpr Layout kClosing(R"(" ")");
  PeakValues storage;
  const RecordValue count[] = {table.count};
  write_records(file, kCount, count);
  write_records(file, kCellLimits);
  write_records(file, kWavelength);
  write_records(file, kPositionErrorAndMerit);
  write_records(file, kPeak, peak_values(table, sample_shift, nullptr, storage));
  write_records(file, kClosing);
}

}  // namespace indexprep
