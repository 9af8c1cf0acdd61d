#include "run/conversion_run.h"

#include <string>

#include "base/conversions.h"
#include "indexing/dicvol_file_writer.h"
#include "indexing/ito_file_writer.h"
#include "indexing/output_file.h"
#include "indexing/peak_conditioning.h"
#include "indexing/title_record.h"
#include "indexing/treor_file_writer.h"
#include "peaks/peak_list_reader.h"
#include "records/record_formatter.h"

namespace indexprep {

namespace {

constexpr Layout kFilePrompt(R"(" Input peaks filename: ", $)");
constexpr Layout kShiftPrompt(R"(" Enter sample shift in mm: ", $)");
constexpr Layout kColumnPrompt(R"(" Enter column # for 2theta & intensity [3,1]: ", $)");

struct OutputFile {
  std::string_view extension;
  FileBody write_records;
};
constexpr OutputFile kOutputFiles[] = {
    {"tre", write_treor_records},
    {"ito", write_ito_records},
    {"dic", write_dicvol_records},
};

}  // namespace

void ConversionRun::run() {
  write_message_line(console_, "Conversion *.pks file to ITO, TREOR & DICVOL formats");
  write_message_line(console_);
  ask_for_input_name();
  derive_base_name();

  console_.write_prompt(kShiftPrompt);
  settings_.sample_shift = console_.read_number_reply();
  ask_for_columns();

  if (!read_peak_list(system_, console_, settings_.input_name.view(),
                      {settings_.two_theta_column, settings_.intensity_column}, values_, line_,
                      table_)) {
    end_with_file_error();
  }
  console_.pause_run();
  sort_peaks(table_);

  // The title always shows the input name and the shift as typed.
  const FileTitle title = {settings_.input_name.view(), settings_.sample_shift};
  for (const OutputFile& output : kOutputFiles) {
    write_title_record(console_, title, table_.count);
    const std::string name =
        std::string(settings_.base_name.trimmed()) + std::string(output.extension);
    if (!write_output_file(system_, name, title, table_, output.write_records)) {
      end_with_file_error();
    }
  }
  console_.pause_run();
  console_.stop_run();
}

void ConversionRun::ask_for_input_name() {
  if (name_argument_ >= 1 && console_.argument_count() >= name_argument_) {
    console_.command_argument(name_argument_, settings_.input_name.characters());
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

// Whatever the last three characters are, they go: 'sample.pks' gives 'sample.', 'data' 'd'.
void ConversionRun::derive_base_name() {
  const std::string_view name = settings_.input_name.trimmed();
  settings_.base_name.assign(name.substr(0, name.size() > 3 ? name.size() - 3 : 0));
}

// A blank reply keeps 3 and 1; otherwise both start from 0, so that a single number leaves
// the intensity column at 0 (no intensities) and a reply without fields leaves both at 0.
void ConversionRun::ask_for_columns() {
  console_.write_prompt(kColumnPrompt);
  console_.read_reply_line(line_.characters());
  if (line_.is_blank()) {
    return;
  }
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

void ConversionRun::end_with_file_error() {
  write_message_line(console_, "*** File error");
  console_.pause_run();
  console_.stop_run();
}

}  // namespace indexprep
