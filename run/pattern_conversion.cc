// A measured pattern as a run reads it: told by its content (or by --pattern), read whole by
// its format's reader, said, and written back as plain columns on request.
#include <string>

#include "indexing/output_file.h"
#include "indexing/title_record.h"
#include "patterns/pattern_format.h"
#include "patterns/xye_records.h"
#include "records/record_formatter.h"
#include "records/text_file.h"
#include "records/whole_file.h"
#include "run/batch_messages.h"
#include "run/conversion_run.h"
#include "run/instrument_file.h"
#include "run/option_values.h"
#include "run/pattern_messages.h"
#include "search/found_peak_list.h"
#include "search/point_noise.h"

namespace indexprep {

namespace {

constexpr std::size_t kLargestPattern = Pattern::kLargestFile;
// The formats are told from the beginning of a file (a CIF's header before its loop rarely
// runs to this), and a peak list looked at costs no more memory than its reading does; a zip
// archive's members may stand anywhere in it, so an archive is looked at whole.
constexpr std::size_t kLookedAtForFormat = std::size_t{64} << 10;

}  // namespace

bool ConversionRun::takes_pattern(std::string_view name) {
  if (command_line_.pattern) {
    return true;
  }
  // A FIFO typed in the dialogue is read as a peak list, once: it is never looked at first.
  const std::optional<std::string> path = text_file_path(system_, name);
  if (!path || !system_.is_regular_file(*path)) {
    return false;
  }
  WholeFile head = read_whole_file(system_, name, kLookedAtForFormat);
  if (head.opened && head.bytes.starts_with("PK\x03\x04")) {
    head = read_whole_file(system_, name, kLargestPattern);
  }
  return head.opened && head.failure == platform::kSuccess &&
         pattern_format(head.bytes) != PatternFormat::none;
}

std::vector<std::string> ConversionRun::pattern_outputs(const std::string& base) const {
  std::vector<std::string> names;
  if (command_line_.xy) {
    names.push_back(base + "xye");
  }
  names.push_back(base + "pks");
  for (std::string& name : peak_outputs(base)) {
    names.push_back(std::move(name));
  }
  names.push_back(base + "svg");
  return names;
}

ConversionRun::Outcome ConversionRun::pattern_refused(bool dialogue, const std::string& problem,
                                                      bool shown) {
  if (dialogue) {
    if (shown) {
      write_message_line(console_, terminal_safe("*** " + problem));
    }
    end_with_file_error();
  }
  tell_problem(problem);
  return Outcome::failed;
}

ConversionRun::Outcome ConversionRun::convert_pattern(bool dialogue, IndexingSettings& settings) {
  const WholeFile file = read_whole_file(system_, settings_.input_name.view(), kLargestPattern);
  if (!file.opened) {
    return pattern_refused(dialogue, unopened_peak_file(system_, file.failure), false);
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
    return pattern_refused(dialogue, problem, true);
  }
  const std::string base(settings_.base_name.trimmed());
  const WholeFile peak_list = read_whole_file(system_, base + "pks", kLookedAtForFormat);
  if (peak_list.opened && !is_found_peak_list(peak_list.bytes)) {
    // A list of the user's own, perhaps picked by hand, is never replaced by a search.
    const std::string refusal =
        "not searched: " + shown_name(base + "pks") + " is a peak list this program did not write";
    return pattern_refused(dialogue, refusal, true);
  }
  Pattern& pattern = read.pattern;
  std::string said = pattern_summary(pattern) + "; ";
  std::string wavelength_source;
  if (!pattern.wavelengths.any() && !command_line_.wavelength_given) {
    const InstrumentWavelengths found = unstated_wavelengths(system_, file.bytes, base);
    if (found.wavelengths.any()) {
      const std::string probe = pattern.wavelengths.probe;
      pattern.wavelengths = found.wavelengths;
      pattern.wavelengths.probe = found.wavelengths.probe.empty() ? probe : found.wavelengths.probe;
      wavelength_source = found.source;
    }
  }
  said +=
      take_pattern_wavelength(pattern, command_line_.wavelength_given, settings, wavelength_source);
  // The σ the search weighs the points by, written back with them by --xy so that the
  // columns read again are searched alike.
  PointNoise noise = point_noise(pattern);
  if (!noise.problem.empty()) {
    const bool columns = pattern.format == "plain columns";
    return pattern_refused(
        dialogue,
        "not searched: " + noise.problem +
            (columns ? " (-c with the 2theta and intensity columns alone leaves the esds out)"
                     : ""),
        true);
  }
  pattern.esd = std::move(noise.esd);
  if (!noise.said.empty()) {
    said += "; " + noise.said;
  }
  std::string written;
  if (command_line_.xy) {
    const std::string name = base + "xye";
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
      return pattern_refused(dialogue, unwritten_output(system_, shown_name(name), refusal), false);
    }
    written.append(" ").append(shown_name(name));
  }
  // A file that states no radiation is searched with the anode's two lines where one is named.
  if (!pattern.wavelengths.any() && command_line_.anode_alpha2 > 0) {
    pattern.wavelengths.alpha1 = settings.wavelength;
    pattern.wavelengths.alpha2 = command_line_.anode_alpha2;
  }
  // Where Kα2 is named, the summary says when its lines are fitted without it; elsewhere what
  // was fitted is what the radiation said shows.
  StatedWavelengths& beam = pattern.wavelengths;
  if (beam.alpha2 > 0 && command_line_.kalpha1_only) {
    said += "; Ka1 alone fitted (--kalpha1-only)";
  } else if (beam.alpha2 > 0 && beam.ratio_stated && !(beam.ratio > 0)) {
    said += "; Ka1 alone fitted (the file's Ka2/Ka1 ratio is 0)";
  }
  if (command_line_.kalpha1_only) {
    // A monochromator that passes Kα1 alone stops Kβ too: no line is set apart as either.
    beam.alpha2 = 0;
    beam.ratio = 0;
    beam.ratio_stated = true;
  }
  return convert_found_peaks(dialogue, pattern, settings, said, written);
}

}  // namespace indexprep
