// The dialogue's questions for the peak file and its columns, the base of the output names
// taken from the answer, and the columns option that answers as the same reply typed would.
#include <string>

#include "base/conversions.h"
#include "peaks/field_parser.h"
#include "records/record_formatter.h"
#include "run/batch_plan.h"
#include "run/conversion_run.h"

namespace indexprep {

namespace {

constexpr Layout kFilePrompt(R"(" Input peaks filename: ", $)");
constexpr Layout kColumnPrompt(R"(" Enter column # for 2theta & intensity [3,1]: ", $)");

constexpr Layout kExportColumnPrompt(R"(" Enter columns for 2theta & intensity [", A, "]: ", $)");

}  // namespace

void ConversionRun::ask_for_input_name() {
  if (!command_line_.names.empty()) {
    settings_.input_name.assign(command_line_.names.front());
  }
  if (settings_.input_name.is_blank()) {
    console_.write_prompt(kFilePrompt);
    console_.read_reply_line(settings_.input_name.characters());
    unquote_typed_name();
    if (settings_.input_name.is_blank()) {
      console_.stop_run("Wrong filename.");
    }
  }
}

// A name dropped on a Windows console window, or pasted from the Explorer, comes in double
// quotes; no Windows name holds one, so the quotes are not part of the name.
void ConversionRun::unquote_typed_name() {
  if (system_.names_may_hold_quotes()) {
    return;
  }
  const std::string_view typed = strip_blanks(settings_.input_name.view());
  if (typed.size() >= 2 && typed.front() == '"' && typed.back() == '"') {
    settings_.input_name.assign(std::string(typed.substr(1, typed.size() - 2)));
  }
}

void ConversionRun::derive_base_name() {
  // A pattern's outputs, like an export's, are named by its stem ("run1.xrdml" gives "run1.").
  settings_.base_name.assign(output_base_name(settings_.input_name.trimmed(),
                                              system_.folder_separators(),
                                              pattern_file_ || command_line_.habits.export_file));
}

// The columns option leaves the slots as the same reply typed would: the values 2θ and
// intensity field stand in slots 1 and 2 and the rest is 0, which an empty first field of the
// first peak line then reads.
void ConversionRun::take_columns_option() {
  values_.slots.fill(0.0f);
  settings_.two_theta_column = command_line_.columns->two_theta;
  settings_.intensity_column = command_line_.columns->intensity;
  values_.slot(1) = static_cast<float>(settings_.two_theta_column);
  if (settings_.intensity_column > 0) {
    values_.slot(2) = static_cast<float>(settings_.intensity_column);
  }
}

// A blank reply keeps 3 and 1; otherwise both start from 0, so that a single number leaves
// the intensity column at 0 (no intensities) and a reply without fields leaves both at 0.
void ConversionRun::ask_for_columns() {
  console_.write_prompt(kColumnPrompt);
  console_.read_reply_line(line_.characters());
  if (line_.is_blank()) {
    return;
  }
  settings_.columns_typed = true;
  values_.slots.fill(0.0f);
  settings_.two_theta_column = 0;
  settings_.intensity_column = 0;
  const int fields = parse_fields(line_.view(), 2, values_, console_);
  if (fields >= 1) {
    settings_.two_theta_column = truncate_to_int32(values_.slot(1));
  }
  if (fields >= 2) {
    settings_.intensity_column = truncate_to_int32(values_.slot(2));
  }
}

void ConversionRun::ask_for_export_columns() {
  // The file is read once to offer what its names choose; a file that offers nothing (one
  // that cannot be opened or read) meets the plain question and then its error. A pipe would
  // be read up by the offer: it is not asked, and meets the plain question too.
  PeakTable offered_peaks;
  DiscardedRecords no_echo;
  ExportRequest request = export_request(command_line_.settings, true);
  request.regular_file_only = true;
  const ExportRead offered =
      read_export(system_, no_echo, settings_.input_name.view(), request, offered_peaks);
  if (!offered.opened || !offered.problem.empty() || offered.two_theta_column.empty()) {
    ask_for_columns();
    return;
  }
  std::string found;
  for (const std::string& name : offered.column_names) {
    found += (found.empty() ? "columns: '" : ", '") + name + "'";
  }
  if (!found.empty()) {
    write_message_line(console_, found);
  }
  std::string taken = (offered.from_d ? "d " : "2theta ") + offered.two_theta_column;
  if (!offered.intensity_column.empty()) {
    taken += ", intensity " + offered.intensity_column;
  }
  const RecordValue shown[] = {std::string_view(taken)};
  write_records(console_, kExportColumnPrompt, shown);
  console_.read_reply_line(line_.characters());
  if (!line_.is_blank()) {
    settings_.export_columns_reply = std::string(line_.trimmed());
  }
}

}  // namespace indexprep
