// A measured pattern as a run reads it: told by its content (or by --pattern), read whole by
// its format's reader, said, and written back as plain columns on request.
#include <string>

#include "indexing/output_file.h"
#include "indexing/title_record.h"
#include "patterns/pattern_format.h"
#include "patterns/xye_records.h"
#include "records/record_formatter.h"
#include "records/whole_file.h"
#include "run/batch_messages.h"
#include "run/conversion_run.h"
#include "run/option_values.h"
#include "run/pattern_messages.h"

namespace indexprep {

namespace {

// A pattern of the most points in the most verbose of the formats (XRDML's counts with their
// list of positions) stays well within this.
constexpr std::size_t kLargestPattern = std::size_t{256} << 20;
// The formats are told from the beginning of a file; a zip archive's member names stand in
// its local headers, and a CIF's header before its loop rarely runs to this.
constexpr std::size_t kLookedAtForFormat = std::size_t{1} << 20;

}  // namespace

bool ConversionRun::takes_pattern(std::string_view name) {
  if (command_line_.pattern) {
    return true;
  }
  const WholeFile head = read_whole_file(system_, name, kLookedAtForFormat);
  return head.opened && head.failure == platform::kSuccess &&
         pattern_format(head.bytes) != PatternFormat::none;
}

std::vector<std::string> ConversionRun::pattern_outputs(const std::string& base) const {
  std::vector<std::string> names;
  if (command_line_.xy) {
    names.push_back(base + "xye");
  }
  return names;
}

ConversionRun::Outcome ConversionRun::convert_pattern(bool dialogue, IndexingSettings& settings) {
  const WholeFile file = read_whole_file(system_, settings_.input_name.view(), kLargestPattern);
  if (!file.opened) {
    if (dialogue) {
      end_with_file_error();
    }
    tell_problem(unopened_peak_file(system_, file.failure));
    return Outcome::failed;
  }
  std::string problem;
  PatternRead read;
  if (file.failure != platform::kSuccess) {
    problem = "cannot be read: " + system_.error_text(file.failure);
  } else if (file.longer_than_limit) {
    problem = "larger than any measured pattern (256 MB)";
  } else {
    const std::optional<PlainColumns> columns = command_line_.columns_text
                                                    ? pattern_columns(*command_line_.columns_text)
                                                    : std::optional(PlainColumns{});
    read = read_pattern(file.bytes, columns.value_or(PlainColumns{}));
    if (!read.ok()) {
      problem = "not read as a measured pattern: " + read.problem;
    }
  }
  if (!problem.empty()) {
    if (dialogue) {
      write_message_line(console_, terminal_safe("*** " + problem));
      end_with_file_error();
    }
    tell_problem(problem);
    return Outcome::failed;
  }
  const Pattern& pattern = read.pattern;
  std::string said = pattern_summary(pattern) + "; " +
                     take_pattern_wavelength(pattern, command_line_.wavelength_given, settings);
  const std::string base(settings_.base_name.trimmed());
  std::string written;
  for (const std::string& name : pattern_outputs(base)) {
    const std::string source(strip_blanks(settings_.input_name.view()));
    OutputRefusal refusal;
    const bool wrote = write_output_records(
        system_, name, settings_.input_name.view(),
        [&](RecordDestination& destination) {
          for (const std::string& line : xye_header(pattern, shown_name(source))) {
            destination.take_record(line, true);
          }
          for (std::size_t point = 0; point < pattern.two_theta.size(); ++point) {
            destination.take_record(
                xye_point(pattern.two_theta[point], pattern.intensity[point], pattern.esd[point]),
                true);
          }
        },
        &refusal, dialogue ? WriteFailures::reported : WriteFailures::returned);
    if (!wrote) {
      if (dialogue) {
        end_with_file_error();
      }
      tell_problem(unwritten_output(system_, shown_name(name), refusal));
      return Outcome::failed;
    }
    written.append(" ").append(shown_name(name));
  }
  if (!written.empty()) {
    said += " ->" + written;
  }
  if (dialogue) {
    write_message_line(console_, terminal_safe(said));
    for (const std::string& left : pattern.not_taken) {
      write_message_line(console_, terminal_safe("not taken: " + left));
    }
    console_.pause_run();
    return Outcome::converted;
  }
  for (const std::string& left : pattern.not_taken) {
    tell_problem("not taken: " + left);
  }
  if (!command_line_.quiet) {
    console_.write_text_line(platform::ConsoleStream::output,
                             terminal_safe(shown_input_name() + ": " + said));
  }
  return Outcome::converted;
}

}  // namespace indexprep
