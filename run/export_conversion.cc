// The peaks of an export, read by its column names, and what the run says about them.
#include <optional>

#include "peaks/export_reader.h"
#include "records/record_formatter.h"
#include "run/batch_messages.h"
#include "run/conversion_run.h"
#include "run/export_messages.h"
#include "run/option_values.h"

namespace indexprep {

bool ConversionRun::read_export_peaks(bool dialogue, IndexingSettings& settings,
                                      std::string& detail) {
  ExportRequest request;
  if (command_line_.columns_text) {
    const std::string& asked = *command_line_.columns_text;
    const std::size_t comma = asked.find(',');
    request.two_theta_asked = asked.substr(0, comma);
    if (comma != std::string::npos) {
      request.intensity_asked = asked.substr(comma + 1);
    }
  } else if (settings_.columns_typed) {
    // The dialogue's reply, in the file's own fields.
    request.two_theta_asked = std::to_string(settings_.two_theta_column);
    if (settings_.intensity_column > 0) {
      request.intensity_asked = std::to_string(settings_.intensity_column);
    }
  }
  request.d_spacing = command_line_.d_spacing;
  request.decimal_comma = command_line_.habits.decimal_comma;
  request.wavelength = settings.wavelength;
  request.wavelength_given = command_line_.wavelength_given;
  // A d column is turned into angles with the wavelength the files will show.
  request.usable_wavelength = [](std::string_view text) -> std::optional<double> {
    const std::optional<WavelengthTexts> taken = typed_wavelength(text);
    return taken ? std::optional(taken->wavelength) : std::nullopt;
  };
  request.regular_file_only = !dialogue;
  DiscardedRecords no_echo;
  const ExportRead read =
      read_export(system_, dialogue ? static_cast<RecordDestination&>(console_) : no_echo,
                  settings_.input_name.view(), request, table_);
  if (!read.opened) {
    if (dialogue) {
      end_with_file_error();
    }
    tell_problem(unopened_peak_file(system_, read.open_failure));
    return false;
  }
  if (!read.problem.empty()) {
    if (dialogue) {
      write_message_line(console_, "*** " + read.problem);
      end_with_file_error();
    }
    tell_problem(read.problem);
    return false;
  }
  // The file's own wavelength is the run's, unless -w or --anode said otherwise; the run says
  // which it took and whence (the dialogue also when the file states none).
  std::string wavelength_said;
  const bool stated = !read.stated_wavelength_text.empty();
  if (stated && command_line_.wavelength_given) {
    wavelength_said = "wavelength " + settings.wavelength_text + " given, not the file's " +
                      read.stated_wavelength_text;
  } else if (const std::optional<WavelengthTexts> taken =
                 stated ? typed_wavelength(read.stated_wavelength_text) : std::nullopt) {
    settings.wavelength = taken->wavelength;
    settings.wavelength_text = taken->text;
    settings.ito_wavelength_text = taken->ito_text;
    wavelength_said = "wavelength " + read.stated_wavelength_text + " from the file";
  } else if (stated) {
    wavelength_said = "the file's wavelength " + read.stated_wavelength_text +
                      " left (not 0.1 to 9.99999 A): wavelength " + settings.wavelength_text;
  } else if (dialogue) {
    wavelength_said = "wavelength " + settings.wavelength_text;
  }
  detail = export_taken(read, wavelength_said);
  if (dialogue) {
    write_message_line(console_, detail);
    for (const ExportRow& row : read.refused_rows) {
      write_message_line(console_, refused_row(row));
    }
    console_.pause_run();
  } else {
    for (const ExportRow& row : read.refused_rows) {
      tell_problem(refused_row(row));
    }
  }
  return true;
}

}  // namespace indexprep
