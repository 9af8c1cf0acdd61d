// The peaks of an export, read by its column names, and what the run says about them.
#include <algorithm>
#include <optional>

#include "base/padded_text.h"
#include "peaks/export_reader.h"
#include "records/output_fields.h"
#include "records/record_formatter.h"
#include "run/batch_messages.h"
#include "run/conversion_run.h"
#include "run/export_messages.h"
#include "run/option_values.h"

namespace indexprep {

namespace {

// Which wavelength the run takes for an export, and whence: the file's own unless -w or
// --anode said otherwise; the one the run assumes named as such.
std::string wavelength_said(const ExportRead& read, IndexingSettings& settings,
                            bool wavelength_given) {
  const bool stated = !read.stated_wavelength_text.empty();
  const std::optional<WavelengthTexts> taken =
      stated ? typed_wavelength(read.stated_wavelength_text) : std::nullopt;
  if (stated && wavelength_given) {
    // -w 1.5406 on a file stating 1.540600 is the same wavelength.
    if (taken && taken->wavelength == settings.wavelength) {
      return "wavelength " + settings.wavelength_text + " given, as the file states";
    }
    return "wavelength " + settings.wavelength_text + " given, not the file's " +
           read.stated_wavelength_text;
  }
  if (taken) {
    settings.wavelength = taken->wavelength;
    settings.wavelength_text = taken->text;
    settings.ito_wavelength_text = taken->ito_text;
    return "wavelength " + read.stated_wavelength_text + " from the file";
  }
  if (stated) {
    return "the file's wavelength " + read.stated_wavelength_text +
           " left (not 0.1 to 9.99999 A): wavelength " + settings.wavelength_text;
  }
  return "wavelength " + settings.wavelength_text +
         (wavelength_given ? " given" : " (Cu Ka1, assumed)");
}

}  // namespace

ExportRequest ConversionRun::export_request(const IndexingSettings& settings, bool dialogue) const {
  ExportRequest request;
  const auto take_columns = [&](const std::string& asked) {
    // "pos,height" as -c takes it; a reply typed at the question may also be "2 3".
    std::size_t comma = asked.find(',');
    std::size_t after = comma + 1;
    if (comma == std::string::npos) {
      const std::string_view reply = strip_blanks(asked);
      comma = reply.find_first_of(" \t");
      const std::string_view rest =
          comma == std::string_view::npos ? std::string_view() : strip_blanks(reply.substr(comma));
      request.two_theta_asked = std::string(reply.substr(0, comma));
      if (!rest.empty()) {
        request.intensity_asked = std::string(rest);
      }
      return;
    }
    request.two_theta_asked = std::string(strip_blanks(asked.substr(0, comma)));
    request.intensity_asked = std::string(strip_blanks(asked.substr(after)));
  };
  if (command_line_.columns_text) {
    const std::string& asked = *command_line_.columns_text;
    const std::size_t comma = asked.find(',');
    request.two_theta_asked = asked.substr(0, comma);
    if (comma != std::string::npos) {
      request.intensity_asked = asked.substr(comma + 1);
    }
  } else if (settings_.export_columns_reply) {
    take_columns(*settings_.export_columns_reply);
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
  return request;
}

bool ConversionRun::read_export_peaks(bool dialogue, IndexingSettings& settings,
                                      std::string& detail) {
  const ExportRequest request = export_request(settings, dialogue);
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
  ExportSaid said;
  said.wavelength = wavelength_said(read, settings, command_line_.wavelength_given);
  if (read.implied_wavelength.contradicts(settings.wavelength)) {
    // As many decimals as tell the two apart.
    const double implied = *read.implied_wavelength.value();
    std::string shown = fixed_decimal(implied, 5);
    if (shown == fixed_decimal(settings.wavelength, 5)) {
      shown = fixed_decimal(implied, 6);
    }
    said.implied = "the file's d column implies " + shown + " A; " + settings.wavelength_text +
                   " used (-w to change)";
  }
  if (command_line_.conograph && !read.width_column.empty()) {
    if (settings.fwhm_given) {
      said.widths = "width " + shortest_decimal(settings.fwhm) + " given, not the file's";
    } else if (read.unusable_widths > 0) {
      said.widths = (read.unusable_widths == 1 ? "1 width"
                                               : std::to_string(read.unusable_widths) + " widths") +
                    " not usable: " + shortest_decimal(settings.fwhm) + " written";
    }
  }
  if (settings.fwhm_given) {
    table_.width.fill(0.0f);  // the width the user gave stands for every peak
  }
  for (int peak = 0; peak < table_.count; ++peak) {
    said.negative_intensities += table_.intensity[static_cast<std::size_t>(peak)] < 0 ? 1 : 0;
  }
  said.lines = std::min(table_.count, command_line_.line_cap);
  said.dialogue = dialogue;
  if (dialogue) {
    said.files_written = " ->" + output_names_said();
  }
  detail = export_taken(read, said);
  peaks_read_ = read.left_out > 0 ? table_.count + read.left_out : 0;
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
