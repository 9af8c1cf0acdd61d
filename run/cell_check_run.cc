// The cell check as a run: the peaks read as a conversion reads them, the listings read, and
// the ranked table told and kept beside the peak file.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "cells/cell_report.h"
#include "cells/check_advice.h"
#include "cells/two_phases.h"
#include "indexing/conograph_files.h"
#include "indexing/peak_conditioning.h"
#include "indexing/title_record.h"
#include "records/line_end.h"
#include "records/output_fields.h"
#include "records/text_file.h"
#include "run/batch_messages.h"
#include "run/cell_check_words.h"
#include "run/conversion_run.h"
#include "run/kept_cell_table.h"
#include "run/option_values.h"

namespace indexprep {

namespace {

// Each lattice is compared with every other: a listing holds hundreds of cells, not this.
constexpr std::size_t kMostCandidates = 10000;

// The listings the program files of the base name `base` lead the indexing programs to write
// beside the peak file (DICVOL's, McMaille's, Conograph's), which the check reads unnamed.
std::vector<std::string> listings_beside(const std::string& base,
                                         std::string_view folder_separators) {
  return {base + "dvo", base + "mcm.imp",
          conograph_folder(base) + "/" + conograph_stem(base, folder_separators) + ".index.xml"};
}

// The cells typed with --cell, each a candidate of its own numbered in order.
void add_typed_cells(const std::vector<std::string>& typed_cells,
                     std::vector<CandidateCell>& candidates) {
  int typed_count = 0;
  for (const std::string& typed : typed_cells) {
    const std::array<double, 6> v = *typed_cell(typed);
    CandidateCell cell;
    cell.program = "typed";
    cell.line_number = ++typed_count;
    cell.cell = {v[0], v[1], v[2], v[3], v[4], v[5]};
    cell.system = system_of_metric(cell.cell);
    candidates.push_back(cell);
  }
}

}  // namespace

void ConversionRun::run_cell_check() {
  console_.end_run(check_cells(true).status);
}

std::optional<ObservedLines> ConversionRun::read_checked_lines(IndexingSettings& settings,
                                                               ConversionRecall& recall,
                                                               bool& export_reading) {
  settings_.input_name.assign(command_line_.names.front());
  derive_base_name();
  settings_.sample_shift = command_line_.shift.value_or(0.0f);
  values_.slots.fill(0.0f);
  if (command_line_.columns) {
    take_columns_option();
  }
  settings.sample_shift = settings_.sample_shift;
  recall = recall_wavelength(settings);
  export_reading = command_line_.habits.export_file || recall_export(recall, settings);
  std::string detail;
  const bool read = export_reading ? read_export_peaks(false, settings, detail)
                                   : read_plain_peaks(false, settings, detail);
  if (!read) {
    return std::nullopt;
  }
  sort_peaks(table_);
  keep_first_peaks(table_, command_line_.line_cap);
  // The angles as the files carry them: corrected for the zero error and the displacement.
  ObservedLines lines;
  lines.wavelength = settings.wavelength;
  const float offset = shift_offset(settings.sample_shift, settings.radius);
  // Each line's width where the export gives one: its window follows it.
  bool widths = false;
  for (int peak = 0; peak < table_.count; ++peak) {
    const auto at = static_cast<std::size_t>(peak);
    lines.two_theta.push_back(
        corrected_two_theta(table_.two_theta[at], offset, settings.zero_error));
    lines.fwhm.push_back(table_.width[at]);
    widths |= table_.width[at] > 0;
  }
  if (!widths) {
    lines.fwhm.clear();
  }
  recall_lines(recall, lines, settings);
  if (lines.fwhm.size() != lines.two_theta.size()) {
    lines.fwhm.clear();
  }
  if (recall.other_lines) {
    tell_problem(shown_name(recall.file) +
                 " holds other lines than these (the peak file edited, or converted with other "
                 "columns or radius): its lines not taken");
  }
  return lines;
}

bool ConversionRun::read_listings(const ObservedLines& lines, ListingCells& listings,
                                  std::vector<std::string>& listings_read) {
  // A listing named that cannot be used is a problem of the run, the rest still checked.
  bool named_unused = false;
  for (std::size_t at = 1; at < command_line_.names.size(); ++at) {
    named_unused |=
        !read_listing(command_line_.names[at], lines.two_theta, lines.wavelength, listings);
    listings_read.push_back(command_line_.names[at]);
  }
  // The listings our files lead to, where they lie beside the peak file and were not named.
  for (const std::string& name :
       listings_beside(std::string(settings_.base_name.trimmed()), system_.folder_separators())) {
    const std::optional<std::string> path = text_file_path(system_, name);
    bool named = false;
    for (std::size_t at = 1; at < command_line_.names.size(); ++at) {
      named |= same_text_file(system_, name, command_line_.names[at]);
    }
    const platform::OpenedFile probe =
        path && !named ? system_.open_file(*path, platform::FileRole::regular_input)
                       : platform::OpenedFile();
    if (probe.opened) {
      system_.close_file(probe.handle);
      read_listing(name, lines.two_theta, lines.wavelength, listings);
      listings_read.push_back(name);
    }
  }
  return named_unused;
}

void ConversionRun::tell_checked_table(const CellCheck& check, const ConversionRecall& recall,
                                       const ObservedLines& lines, const std::string& picture) {
  if (command_line_.json) {
    console_.write_line_for_reader(ranking_json(*check.ranking, check.displacement));
  } else {
    // The best rows, a row's super-cells folded under it; the file beside the peak file keeps
    // them all.
    constexpr std::size_t kShownRows = 20;
    for (const std::string& line :
         shown_table(*check.ranking, check.displacement, kShownRows, shown_name(check.kept))) {
      console_.write_line_for_reader(line);
    }
    if (recall.wavelength || recall.lines) {
      console_.write_line_for_reader(
          terminal_safe(shown_input_name() + ": " + recalled_said(recall, lines)));
    }
    if (!picture.empty()) {
      console_.write_line_for_reader(terminal_safe(
          shown_name(picture) + ": the pattern, with the first row's lines under it"));
    }
  }
}

CellCheck ConversionRun::check_cells(bool shown) {
  CellCheck check;
  IndexingSettings settings = command_line_.settings;
  ConversionRecall recall;
  bool export_reading = false;
  const std::optional<ObservedLines> read = read_checked_lines(settings, recall, export_reading);
  if (!read) {
    return check;
  }
  const ObservedLines& lines = *read;
  if (lines.two_theta.size() < 5) {
    tell_problem("fewer than 5 lines (" + std::to_string(lines.two_theta.size()) +
                 "): no cell can be checked");
    if (!export_reading && looks_like_export(system_, settings_.input_name.view())) {
      tell_problem("looks like a peak-search export: try --export");
    }
    if (shown && command_line_.json) {
      console_.write_line_for_reader("[]");
    }
    return check;
  }
  ListingCells listings;
  std::vector<CandidateCell>& candidates = listings.candidates;
  std::vector<std::string> listings_read;
  const bool named_unused = read_listings(lines, listings, listings_read);
  const std::string base(settings_.base_name.trimmed());
  // The listings' cells, so many at most; the typed ones whatever their number.
  if (candidates.size() > kMostCandidates) {
    tell_problem(std::to_string(candidates.size()) + " candidate cells: the first " +
                 std::to_string(kMostCandidates) + " checked");
    candidates.resize(kMostCandidates);
  }
  const int typed_count = static_cast<int>(command_line_.typed_cells.size());
  add_typed_cells(command_line_.typed_cells, candidates);
  if (candidates.empty()) {
    tell_problem("no candidate cells: name the listings, or give --cell");
    if (shown && command_line_.json) {
      console_.write_line_for_reader("[]");
    }
    return check;
  }
  const OffsetModel model = {command_line_.radius_given ? std::optional(settings.radius)
                                                        : std::nullopt};
  const Ranking ranking = rank_lattices(lines, candidates, model);
  for (const std::string& problem : ranking_problems_said(ranking)) {
    tell_problem(problem);
  }
  const bool displacement = command_line_.radius_given;
  // Where nothing could be checked there is no table to show or keep, as where there was no
  // candidate; a script reading the JSON still reads an array.
  if (ranking.rows.empty()) {
    if (shown && command_line_.json) {
      console_.write_line_for_reader("[]");
    }
    return check;
  }
  const std::string kept = base + "cells.txt";
  const std::optional<TwoPhases> phases = tell_check_advice(
      lines, ranking, model, settings, recalled_options(recall, settings), listings, kept);
  std::string picture;
  const bool unwritten = !keep_checked_table(
      kept, ranking, phases, lines, settings,
      checked_said(lines, settings, recall, listings_read, typed_count), listings_read, picture);
  check.ranking = ranking;
  check.displacement = displacement;
  check.zero_error = settings.zero_error;
  check.lines = lines.two_theta.size();
  check.kept = kept;
  check.status = unwritten || named_unused ? 1 : 0;
  if (!shown) {
    return check;
  }
  tell_checked_table(check, recall, lines, picture);
  // A script reading the kept table must not take an older one for this run's. A reader that
  // closed the output after the rows it wanted (`| head`) took what it asked for: the table is
  // kept whole, and the status is the check's own.
  return check;
}

std::optional<TwoPhases> ConversionRun::tell_check_advice(
    const ObservedLines& lines, const Ranking& ranking, const OffsetModel& model,
    const IndexingSettings& settings, const std::vector<std::string>& recalled,
    const ListingCells& listings, const std::string& kept) {
  const bool displacement = command_line_.radius_given;
  const std::string advice = advice_to_convert_again(
      ranking.rows.front(), displacement, settings.zero_error, recalled, listings.dicvol_lines);
  if (!advice.empty()) {
    tell_problem(advice);
  }
  // Where no lattice answers the lines, two may together, or one most of them.
  std::optional<TwoPhases> phases = two_phases(lines, ranking, model);
  if (phases) {
    tell_problem(two_phases_said(ranking, *phases, shown_name(kept)));
  } else if (advice.empty() && !answers_the_lines(ranking.rows.front())) {
    tell_problem(no_answer_said(ranking.rows.front()));
  }
  return phases;
}

bool ConversionRun::keep_checked_table(const std::string& kept, const Ranking& ranking,
                                       const std::optional<TwoPhases>& phases,
                                       const ObservedLines& lines, const IndexingSettings& settings,
                                       const std::string& what,
                                       const std::vector<std::string>& listings_read,
                                       std::string& picture) {
  const bool displacement = command_line_.radius_given;
  // The table and the first row's indexing kept beside the peak file before any of it is shown
  // (a reader of the output may close it after a few rows), never over what this run read (a
  // link or another spelling may make it the peak file or a listing).
  const auto is_kept = [&](std::string_view name) { return same_text_file(system_, kept, name); };
  const char* const read_here =
      is_kept(settings_.input_name.trimmed()) ? "it is the peak file itself"
      : std::any_of(listings_read.begin(), listings_read.end(), is_kept) ? "it is a listing read"
                                                                         : nullptr;
  bool unwritten = read_here != nullptr;
  if (read_here != nullptr) {
    tell_problem("cannot write " + shown_name(kept) + ": " + read_here);
  } else {
    platform::SystemCode failure = platform::kSuccess;
    std::vector<std::string> kept_lines = kept_table_lines(
        ranking, ranking_table(ranking, displacement), lines.wavelength, displacement, what);
    if (phases) {
      const std::vector<std::string> details =
          two_phases_details(ranking, *phases, lines.wavelength, displacement);
      kept_lines.emplace_back("");
      kept_lines.insert(kept_lines.end(), details.begin(), details.end());
    }
    unwritten = !write_kept_table(system_, kept, kept_lines, failure);
    if (unwritten) {
      tell_problem(unwritten_output(system_, shown_name(kept), {false, failure}));
    }
    picture = write_indexed_picture(ranking.rows.front(), lines.wavelength, settings.zero_error);
  }
  return !unwritten;
}

}  // namespace indexprep
