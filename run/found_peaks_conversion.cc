// The peaks found in a measured pattern as a run writes them: the search, its peak list beside
// the pattern, read back as any peak list is, and the program files from it.
#include <string>

#include "base/padded_text.h"
#include "indexing/output_file.h"
#include "indexing/peak_conditioning.h"
#include "indexing/title_record.h"
#include "patterns/xye_records.h"
#include "records/output_fields.h"
#include "records/whole_file.h"
#include "run/batch_messages.h"
#include "run/conversion_run.h"
#include "run/pattern_messages.h"
#include "search/found_peak_list.h"
#include "search/pattern_picture.h"
#include "search/pattern_search.h"
#include "search/searched_settings.h"

namespace indexprep {

namespace {

// The lines of lowest angle a search gives the indexing programs unless -n says otherwise:
// 20 for de Wolff's M20, a few more for a line an impurity or an overlap took or left, and
// within what DICVOL91 (at most 50 here) and TREOR take by default. The found list keeps
// every line; weak lines at high angle only slow an indexing and add to its errors.
constexpr int kPatternIndexingLines = 25;

}  // namespace

SearchSettings ConversionRun::pattern_search_settings() const {
  SearchSettings search;
  search.threshold = command_line_.threshold;
  search.smoothing_points = command_line_.smoothing_points.value_or(0);
  search.fit_axial_divergence = command_line_.asymmetry;
  if (command_line_.search_range) {
    search.from = command_line_.search_range->first;
    search.to = command_line_.search_range->second;
  }
  return search;
}

ConversionRun::Outcome ConversionRun::convert_found_peaks(bool dialogue, const Pattern& pattern,
                                                          const IndexingSettings& settings,
                                                          std::string said, std::string written) {
  const FoundPeaks found = find_peaks(pattern, pattern_search_settings());
  if (!found.problem.empty()) {
    const std::string problem = "no peaks searched: " + found.problem;
    return pattern_refused(dialogue, problem, true);
  }
  const PeakTable found_table = peak_table_of(found);
  if (!dialogue && found_table.count == 0) {
    // As for a list that gives none: no list of no line, no programs' files.
    return pattern_without_peaks(
        pattern, said + "; " + found_peaks_said(found, 0) + ", " + search_settings_said(found),
        written);
  }
  const std::string base(settings_.base_name.trimmed());
  const std::string peak_list = base + "pks";
  const std::string search_said = search_settings_said(found);
  const std::string source_line =
      found_peak_source_line(shown_name(strip_blanks(settings_.input_name.view())),
                             searched_with_said(found, pattern.wavelengths));
  OutputRefusal refusal;
  // Written whole or not at all, as the picture and the columns are: a list cut short would
  // read as a list of fewer peaks.
  if (!write_whole_output(
          system_, peak_list, settings_.input_name.view(),
          [&](RecordDestination& destination) {
            for (const std::string& line :
                 found_peak_lines(found_table, source_line, artefacts_said(found))) {
              destination.take_record(line, true);
            }
          },
          &refusal)) {
    return pattern_refused(dialogue, unwritten_output(system_, shown_name(peak_list), refusal),
                           true);
  }
  written.append(" ").append(shown_name(peak_list));
  said += "; " + found_peaks_said(found, found_table.count) + ", " + search_said;
  const int indexing_lines =
      command_line_.line_cap_given ? command_line_.line_cap : kPatternIndexingLines;
  if (found_table.count > indexing_lines) {
    said += "; the first " + std::to_string(indexing_lines) + " to the programs' files";
  }
  if (dialogue) {
    write_message_line(console_, terminal_safe(said));
    for (const std::string& left : pattern.not_taken) {
      write_message_line(console_, terminal_safe("not taken: " + left));
    }
    for (const std::string& note : pattern.reading_notes) {
      write_message_line(console_, terminal_safe(note));
    }
  }

  // The files come from the list as written, read back as a conversion of it would read it,
  // so that converting it again (after looking at it, or editing it) gives the same files.
  const PeakReading reading = {{3, 1}, ExportHabits{}, 0.0, true};
  values_.slots.fill(0.0f);
  DiscardedRecords no_echo;
  const PeakListRead read =
      read_peak_list(system_, dialogue ? static_cast<RecordDestination&>(console_) : no_echo,
                     peak_list, reading, values_, line_, table_);
  if (!read.opened || read.end == PeakListRead::End::refused_line ||
      table_.count != found_table.count) {
    const std::string problem = "cannot read back " + shown_name(peak_list);
    return pattern_refused(dialogue, problem, true);
  }
  // Conograph's widths are the fit's, which the plain list does not carry back.
  table_.width = found_table.width;
  if (dialogue) {
    console_.pause_run();
  }
  sort_peaks(table_);
  keep_first_peaks(table_, indexing_lines);
  // The files are titled with the list they come from, blank-padded as a typed name is.
  LongText title_name;
  title_name.assign(peak_list);
  if (!write_peak_files(dialogue, settings, title_name.view(), written)) {
    return Outcome::failed;
  }
  // The picture to look at before indexing, last: the files above do not depend on it.
  const std::string picture = base + "svg";
  if (!write_whole_output(
          system_, picture, settings_.input_name.view(),
          [&](RecordDestination& destination) {
            write_text_records(destination, pattern_picture(pattern, found, {}));
          },
          &refusal)) {
    return pattern_refused(dialogue, unwritten_output(system_, shown_name(picture), refusal), true);
  }
  written.append(" ").append(shown_name(picture));
  if (dialogue) {
    // The titles name the programs' files; the list and the picture are named here.
    write_message_line(console_, terminal_safe("written:" + written));
    return Outcome::converted;
  }
  for (const std::string& left : pattern.not_taken) {
    tell_problem("not taken: " + left);
  }
  for (const std::string& note : pattern.reading_notes) {
    tell_problem(note);
  }
  if (!command_line_.quiet) {
    console_.write_text_line(
        summary_stream_,
        terminal_safe(shown_input_name() + ": " + said + ", shift " +
                      std::string(strip_blanks(format_real(settings_.sample_shift, 16, 3))) +
                      " mm ->" + written));
  }
  return table_.count > 0 ? Outcome::converted : Outcome::no_peaks;
}

ConversionRun::Outcome ConversionRun::pattern_without_peaks(const Pattern& pattern,
                                                            const std::string& said,
                                                            const std::string& written) {
  for (const std::string& left : pattern.not_taken) {
    tell_problem("not taken: " + left);
  }
  for (const std::string& note : pattern.reading_notes) {
    tell_problem(note);
  }
  tell_problem("no peaks");
  if (!command_line_.quiet) {
    console_.write_text_line(
        summary_stream_,
        terminal_safe(shown_input_name() + ": " + said + ", shift " +
                      std::string(strip_blanks(format_real(settings_.sample_shift, 16, 3))) +
                      " mm ->" + (written.empty() ? std::string(" nothing written") : written)));
  }
  return Outcome::no_peaks;
}

}  // namespace indexprep
