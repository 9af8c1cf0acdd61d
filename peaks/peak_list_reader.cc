#include "peaks/peak_list_reader.h"

#include <optional>

#include "base/conversions.h"
#include "peaks/bragg_angle.h"
#include "records/text_file.h"

namespace indexprep {

namespace {

constexpr int kPeakFileUnit = 1;
constexpr std::size_t kPeakLineColumns = 80;
constexpr int kMostFieldsPerLine = 9;

bool ends_the_list(const LongText& line, bool export_file) {
  if (line.equals("E") || line.is_blank() || line.equals("e")) {
    return true;
  }
  if (!export_file) {
    return false;
  }
  return equal_in_any_case(line.trimmed(), "END");
}

// Holds the error record the field parser writes, so that a header line of an export can be
// skipped without it while every other refused line still shows it.
class HeldRecord final : public RecordDestination {
 public:
  void take_record(std::string_view characters, bool /*terminated*/) override {
    characters_.assign(characters);
  }
  void hand_on(RecordDestination& destination) const { destination.take_record(characters_, true); }

 private:
  std::string characters_;
};

}  // namespace

PeakListRead read_peak_list(platform::System& system, RecordDestination& console,
                            std::string_view input_name, const PeakReading& reading,
                            FieldValues& values, LongText& line, PeakTable& table) {
  PeakListRead outcome;
  std::optional<TextFile> file = open_text_file(
      system, kPeakFileUnit, input_name,
      reading.regular_file_only ? platform::FileRole::regular_input : platform::FileRole::input,
      &outcome.open_failure);
  if (!file) {
    return outcome;
  }
  outcome.opened = true;
  static constexpr Layout kEcho("F8.3, I6");
  static constexpr Layout kNoAngle(R"(" *** No 2theta for d <= lambda/2 in line: ", A80)");
  const PeakColumns columns = reading.columns;
  const bool export_file = reading.habits.export_file;
  table.count = 0;
  table.largest = 0;
  int line_number = 0;
  std::string file_text;
  const auto refuse = [&](PeakListRead::Refusal refusal) {
    outcome.end = PeakListRead::End::refused_line;
    outcome.refusal = refusal;
    outcome.line_number = line_number;
    outcome.line_text =
        file_text.empty() ? std::string(line.view().substr(0, kPeakLineColumns)) : file_text;
  };
  for (;;) {
    if (table.count >= PeakTable::kCapacity) {
      outcome.end = PeakListRead::End::full;
      outcome.lines_unread =
          reading.look_past_full &&
          read_record(*file, kPeakLineColumns, line.characters()) == RecordRead::record &&
          !ends_the_list(line, export_file);
      break;
    }
    if (read_record(*file, kPeakLineColumns, line.characters()) != RecordRead::record) {
      break;
    }
    ++line_number;
    // A refused line is shown as the file has it, not as rewritten for the parser.
    if (reading.habits.export_file || reading.habits.decimal_comma) {
      file_text.assign(line.view().substr(0, kPeakLineColumns));
    }
    undo_export_habits(line.characters().first(kPeakLineColumns), reading.habits);
    const bool in_header = export_file && table.count == 0;
    if (ends_the_list(line, export_file) && !(in_header && line.is_blank())) {
      outcome.end = PeakListRead::End::end_line;
      break;
    }
    HeldRecord error_record;
    // A header line's numbers are none of the peaks': it leaves the slots as they were.
    const FieldValues before = values;
    const int fields = parse_fields(line.view(), kMostFieldsPerLine, values, error_record);
    const bool too_few = fields < columns.two_theta || fields <= 0 || fields < columns.intensity;
    if (too_few && in_header) {
      values = before;
      ++outcome.header_lines;
      continue;
    }
    if (too_few) {
      if (fields == kSyntaxError) {
        error_record.hand_on(console);
      }
      refuse(fields == kSyntaxError ? PeakListRead::Refusal::syntax_error
                                    : PeakListRead::Refusal::too_few_fields);
      break;
    }
    float two_theta = columns.two_theta >= 1 ? values.slot(columns.two_theta) : 0.0f;
    if (reading.d_spacing_wavelength > 0) {
      const std::optional<float> angle = bragg_two_theta(two_theta, reading.d_spacing_wavelength);
      if (!angle) {
        const RecordValue refused[] = {line.view()};
        write_records(console, kNoAngle, refused);
        refuse(PeakListRead::Refusal::no_angle);
        break;
      }
      two_theta = *angle;
    }
    const auto peak = static_cast<std::size_t>(table.count++);
    table.two_theta[peak] = two_theta;
    if (columns.intensity >= 1) {
      table.intensity[peak] = truncate_to_int32(values.slot(columns.intensity));
    }
    table.largest = std::max(table.largest, table.intensity[peak]);
    const RecordValue echo[] = {table.two_theta[peak], table.intensity[peak]};
    write_records(console, kEcho, echo);
  }
  close_text_file(*file);
  return outcome;
}

}  // namespace indexprep
