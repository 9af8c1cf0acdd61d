#include "indexing/title_record.h"

namespace indexprep {

void write_title_record(RecordDestination& destination, const FileTitle& title, int peak_count) {
  static constexpr Layout kTitle("1X, A60, F8.3, I4");
  const RecordValue values[] = {title.input_name, title.sample_shift, peak_count};
  write_records(destination, kTitle, values);
}

}  // namespace indexprep
