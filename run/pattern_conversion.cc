// A measured pattern as a run reads it: told by its content (or by --pattern), read whole by
// its format's reader, said, and written back as plain columns on request.
#include <optional>
#include <string>

#include "indexing/conograph_files.h"
#include "indexing/output_file.h"
#include "indexing/title_record.h"
#include "patterns/pattern_format.h"
#include "patterns/unread_files.h"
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
#include "search/recognised_doublet.h"

namespace indexprep {

namespace {

constexpr std::size_t kLargestPattern = Pattern::kLargestFile;
// The formats are told from the beginning of a file, and a peak list looked at costs no more
// memory than its reading does; a file whose beginning cannot tell (a zip archive, IGOR text,
// a CIF) is looked at whole, as its reader will read it.
constexpr std::size_t kLookedAtForFormat = std::size_t{64} << 10;

// The lock of one pattern's run, held from before its found list is looked at until its last
// output is written: a second run on the same pattern waits, so that it never reads the
// first one's list half-written, nor mixes its picture with the other's files.
class PatternLock {
 public:
  PatternLock(platform::System& system, std::string_view name) : system_(system) {
    // A FIFO or a file that cannot be opened is read without a lock, or refused by the reading.
    if (const std::optional<std::string> path = text_file_path(system, name)) {
      if (const platform::OpenedFile opened = system.lock_file(*path); opened.opened) {
        handle_ = opened.handle;
      }
    }
  }
  PatternLock(const PatternLock&) = delete;
  PatternLock& operator=(const PatternLock&) = delete;
  ~PatternLock() {
    if (handle_) {
      system_.close_file(*handle_);
    }
  }

 private:
  platform::System& system_;
  std::optional<platform::FileHandle> handle_;
};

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
  if (head.opened && head.longer_than_limit && format_needs_whole_file(head.bytes)) {
    head = read_whole_file(system_, name, kLargestPattern);
  }
  return head.opened && head.failure == platform::kSuccess &&
         (pattern_format(head.bytes) != PatternFormat::none || markup_or_archive(head.bytes));
}

bool ConversionRun::pattern_read_as_peaks() {
  // A pattern in the peak list's own 2θ column is read, and said to look like one.
  if (settings_.two_theta_column == 1) {
    return false;
  }
  const WholeFile head = read_whole_file(system_, settings_.input_name.view(), kLookedAtForFormat);
  const std::optional<EvenRows> rows =
      head.opened && head.failure == platform::kSuccess ? pattern_rows(head.bytes) : std::nullopt;
  if (!rows) {
    return false;
  }
  tell_problem("not read as a peak list: " + pattern_rows_said(*rows) +
               " are a measured pattern's points");
  tell_problem("looks like a measured pattern: try --pattern");
  return true;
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

std::optional<std::string> ConversionRun::unwritable_pattern_output(const std::string& base) const {
  OutputRefusal refusal;
  for (const std::string& name : pattern_outputs(base)) {
    if (!output_may_be_written(system_, name, &refusal)) {
      return unwritten_output(system_, shown_name(name), refusal);
    }
  }
  if (command_line_.conograph) {
    const std::string folder = conograph_folder(base);
    const std::optional<std::string> path = text_file_path(system_, folder);
    const platform::PathKind kind = path ? system_.path_kind(*path) : platform::PathKind::nothing;
    if (kind != platform::PathKind::nothing && kind != platform::PathKind::folder) {
      return unwritten_output(system_, shown_name(folder) + "/", {false, platform::kNotAFolder});
    }
  }
  return std::nullopt;
}

std::string ConversionRun::recognised_radiation(const Pattern& pattern, IndexingSettings& settings,
                                                double& anode_alpha2) const {
  if (pattern.wavelengths.any() || command_line_.wavelength_given || command_line_.kalpha1_only) {
    return "";
  }
  const RecognisedDoublet recognised = recognised_doublet(pattern, pattern_search_settings());
  if (recognised.anode == nullptr) {
    return "";
  }
  const AnodeLines& anode = *recognised.anode;
  settings.wavelength = anode.named_alpha1;
  settings.wavelength_text = std::string(anode.named_text);
  settings.ito_wavelength_text = std::string(anode.named_ito_text);
  anode_alpha2 = anode.named_alpha2;
  return doublets_recognised_said(anode, recognised.doublets, recognised.resolved);
}

ConversionRun::Outcome ConversionRun::convert_pattern(bool dialogue, IndexingSettings& settings) {
  const PatternLock lock(system_, settings_.input_name.view());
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
  const FoundListState list_state =
      peak_list.opened ? found_list_state(peak_list.bytes) : FoundListState::as_written;
  if (list_state == FoundListState::not_found) {
    // A list of the user's own, perhaps picked by hand, is never replaced by a search.
    const std::string refusal =
        "not searched: " + shown_name(base + "pks") + " is a peak list this program did not write";
    return pattern_refused(dialogue, refusal, true);
  }
  if (list_state == FoundListState::edited) {
    // Lines taken out or put in by hand are the user's work as much as a list of their own.
    const std::string refusal = "not searched: " + shown_name(base + "pks") +
                                " was changed since the search wrote it; rename or remove it to "
                                "search again";
    return pattern_refused(dialogue, refusal, true);
  }
  // Every output checked before the first is written: a link or a folder at the name of
  // the last would otherwise leave the run half done.
  if (const std::optional<std::string> unwritable = unwritable_pattern_output(base)) {
    return pattern_refused(dialogue, *unwritable, true);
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
  double anode_alpha2 = command_line_.anode_alpha2;
  const std::string recognised_said = recognised_radiation(pattern, settings, anode_alpha2);
  said += !recognised_said.empty()
              ? recognised_said
              : take_pattern_wavelength(pattern, command_line_.wavelength_given, settings,
                                        wavelength_source);
  if (!noise.said.empty()) {
    said += "; " + noise.said;
  }
  std::string written;
  const std::string xye = base + "xye";
  if (command_line_.xy && same_text_file(system_, settings_.input_name.view(), xye)) {
    // The pattern is already these columns: the rest of the run is still worth doing.
    const std::string note = shown_name(xye) + " not written: it is the pattern itself";
    if (dialogue) {
      write_message_line(console_, terminal_safe(note));
    } else {
      tell_problem(note);
    }
  } else if (command_line_.xy) {
    const std::string source(strip_blanks(settings_.input_name.view()));
    OutputRefusal refusal;
    const bool wrote = write_whole_output(
        system_, xye, settings_.input_name.view(),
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
        &refusal);
    if (!wrote) {
      return pattern_refused(dialogue, unwritten_output(system_, shown_name(xye), refusal), true);
    }
    written.append(" ").append(shown_name(xye));
  }
  // A file that states no radiation is searched with the anode's two lines where one is named
  // or its doublets showed one.
  if (!pattern.wavelengths.any() && anode_alpha2 > 0) {
    pattern.wavelengths.alpha1 = settings.wavelength;
    pattern.wavelengths.alpha2 = anode_alpha2;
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
