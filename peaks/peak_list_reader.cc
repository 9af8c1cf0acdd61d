#include "peaks/peak_list_reader.h"

#include <optional>

#include "base/conversions.h"
#include "records/text_file.h"

namespace indexprep {

namespace {

constexpr int kPeakFileUnit = 1;
constexpr std::size_t kPeakLineColumns = 80;
constexpr int kMostFieldsPerLine = 9;

bool ends_the_list(const LongText& line) {
  return line.equals("E") || line.is_blank() || line.equals("e");
}

}  // namespace

bool read_peak_list(platform::System& system, RecordDestination& console,
                    std::string_view input_name, PeakColumns columns, FieldValues& values,
                    LongText& line, PeakTable& table) {
  std::optional<TextFile> file =
      open_text_file(system, kPeakFileUnit, input_name, platform::FileRole::input);
  if (!file) {
    return false;
  }
  static constexpr Layout kEcho("F8.3, I6");
  table.count = 0;
  table.largest = 0;
  while (table.count < PeakTable::kCapacity &&
         read_record(*file, kPeakLineColumns, line.characters()) == RecordRead::record &&
         !ends_the_list(line)) {
    const int fields = parse_fields(line.view(), kMostFieldsPerLine, values, console);
    if (fields < columns.two_theta || fields <= 0 || fields < columns.intensity) {
      break;
    }
    const auto peak = static_cast<std::size_t>(table.count++);
    table.two_theta[peak] = columns.two_theta >= 1 ? values.slot(columns.two_theta) : 0.0f;
    if (columns.intensity >= 1) {
      table.intensity[peak] = truncate_to_int32(values.slot(columns.intensity));
    }
    table.largest = std::max(table.largest, table.intensity[peak]);
    const RecordValue echo[] = {table.two_theta[peak], table.intensity[peak]};
    write_records(console, kEcho, echo);
  }
  close_text_file(*file);
  return true;
}

}  // namespace indexprep
