// The cell check as a run: the peaks read as a conversion reads them, the listings read, and
// the ranked table told and kept beside the peak file.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

#include "cells/cell_report.h"
#include "cells/conograph_listing.h"
#include "cells/dicvol_listing.h"
#include "cells/mcmaille_listing.h"
#include "indexing/conograph_files.h"
#include "indexing/peak_conditioning.h"
#include "indexing/title_record.h"
#include "records/line_end.h"
#include "records/output_fields.h"
#include "records/text_file.h"
#include "run/batch_messages.h"
#include "run/conversion_run.h"
#include "run/option_values.h"

namespace indexprep {

namespace {

constexpr std::size_t kLargestListing = 64u << 20;  // Conograph's XML runs to a few MB
// Each lattice is compared with every other: a listing holds hundreds of cells, not this.
constexpr std::size_t kMostCandidates = 10000;

// The wavelength Conograph's parameter file beside its listing states (`<stem>.inp.xml`, its
// `<WaveLength>`); nothing where there is none to read.
std::optional<double> conograph_wavelength(platform::System& system, const std::string& listing) {
  constexpr std::string_view kListingEnd = ".index.xml";
  if (!listing.ends_with(kListingEnd)) {
    return std::nullopt;
  }
  const std::string parameters =
      listing.substr(0, listing.size() - kListingEnd.size()) + ".inp.xml";
  const std::optional<std::string> path = text_file_path(system, parameters);
  const platform::OpenedFile opened =
      path ? system.open_file(*path, platform::FileRole::regular_input) : platform::OpenedFile();
  if (!opened.opened) {
    return std::nullopt;
  }
  std::string text(1 << 16, '\0');  // the parameter file is a few hundred bytes
  const platform::BlockRead read = system.read_file(opened.handle, text.data(), text.size());
  system.close_file(opened.handle);
  if (read.code != platform::kSuccess) {
    return std::nullopt;
  }
  text.resize(read.count);
  const std::size_t tag = text.find("<WaveLength>");
  if (tag == std::string::npos) {
    return std::nullopt;
  }
  const std::size_t first = text.find_first_not_of(" \t\r\n", tag + 12);
  double wavelength = 0;
  if (first == std::string::npos ||
      std::from_chars(text.data() + first, text.data() + text.size(), wavelength).ec !=
          std::errc() ||
      !(wavelength > 0)) {
    return std::nullopt;
  }
  return wavelength;
}

}  // namespace

bool ConversionRun::read_listing(const std::string& name, const std::vector<double>& observed,
                                 double wavelength, std::vector<CandidateCell>& candidates) {
  const std::optional<std::string> path = text_file_path(system_, name);
  const platform::OpenedFile opened =
      path ? system_.open_file(*path, platform::FileRole::regular_input) : platform::OpenedFile();
  if (!opened.opened) {
    tell_problem(shown_name(name) + ": " + unopened_peak_file(system_, opened.failure));
    return false;
  }
  std::string text;
  std::string block(65536, '\0');
  platform::BlockRead block_read;
  do {
    block_read = system_.read_file(opened.handle, block.data(), block.size());
    if (block_read.code == platform::kSuccess) {
      text.append(block, 0, block_read.count);
    }
  } while (block_read.code == platform::kSuccess && block_read.count > 0 &&
           text.size() <= kLargestListing);
  system_.close_file(opened.handle);
  if (block_read.code != platform::kSuccess) {
    tell_problem(shown_name(name) + ": cannot be read: " + system_.error_text(block_read.code));
    return false;
  }
  if (text.size() > kLargestListing) {
    tell_problem(shown_name(name) + ": longer than any listing (64 MB): left out");
    return false;
  }
  ListingRead read;
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    tell_problem(shown_name(name) + ": empty");
    return false;
  }
  const char* program = "DICVOL91";
  if (text.find("<ConographOutput>") != std::string::npos) {
    read = read_conograph_listing(text);
    read.wavelength = path ? conograph_wavelength(system_, *path) : std::nullopt;
    program = "Conograph";
  } else if (text.find("FINAL LIST OF CELL PROPOSALS") != std::string::npos ||
             text.find("McMaille") != std::string::npos) {
    read = read_mcmaille_listing(text);
  } else if (text.find("S Y S T E M") != std::string::npos ||
             text.find("DICVOL") != std::string::npos) {
    read = read_dicvol_listing(text);
  } else {
    tell_problem(shown_name(name) + ": not a listing of DICVOL91, McMaille or Conograph");
    return false;
  }
  if (!read.problem.empty()) {
    tell_problem(shown_name(name) + ": " + read.problem);
  }
  // A listing of the lines at another wavelength: the conversion's options were others.
  if (read.wavelength && std::abs(*read.wavelength - wavelength) > 5e-6) {
    tell_problem(shown_name(name) + ": " + program + " was given the lines at " +
                 fixed_decimal(*read.wavelength, 5) + " A, these are checked at " +
                 fixed_decimal(wavelength, 5) + " A: left out (give -w " +
                 fixed_decimal(*read.wavelength, 5) + " and the conversion's options)");
    return false;
  }
  // A listing the program wrote for other lines checks nothing about these.
  for (std::size_t at = 0; at < read.lines.size() && at < observed.size(); ++at) {
    if (std::abs(read.lines[at] - observed[at]) > 0.0015) {
      tell_problem(shown_name(name) + ": a listing of other lines (line " + std::to_string(at + 1) +
                   " is " + fixed_decimal(read.lines[at], 3) + ", not " +
                   fixed_decimal(observed[at], 3) + "): left out");
      return false;
    }
  }
  candidates.insert(candidates.end(), read.cells.begin(), read.cells.end());
  return read.problem.empty();
}

void ConversionRun::run_cell_check() {
  settings_.input_name.assign(command_line_.names.front());
  derive_base_name();
  settings_.sample_shift = command_line_.shift.value_or(0.0f);
  values_.slots.fill(0.0f);
  if (command_line_.columns) {
    take_columns_option();
  }
  IndexingSettings settings = command_line_.settings;
  settings.sample_shift = settings_.sample_shift;
  std::string detail;
  const bool read = command_line_.habits.export_file ? read_export_peaks(false, settings, detail)
                                                     : read_plain_peaks(false, settings, detail);
  if (!read) {
    console_.end_run(1);
  }
  sort_peaks(table_);
  keep_first_peaks(table_, command_line_.line_cap);
  // The angles as the files carry them: corrected for the zero error and the displacement.
  ObservedLines lines;
  lines.wavelength = settings.wavelength;
  const float offset = shift_offset(settings.sample_shift, settings.radius);
  for (int peak = 0; peak < table_.count; ++peak) {
    lines.two_theta.push_back(corrected_two_theta(table_.two_theta[static_cast<std::size_t>(peak)],
                                                  offset, settings.zero_error));
  }
  if (lines.two_theta.size() < 5) {
    tell_problem("fewer than 5 lines (" + std::to_string(lines.two_theta.size()) +
                 "): no cell can be checked");
    console_.end_run(1);
  }
  std::vector<CandidateCell> candidates;
  std::vector<std::string> listings_read;
  // A listing named that cannot be used is a problem of the run, the rest still checked.
  bool named_unused = false;
  for (std::size_t at = 1; at < command_line_.names.size(); ++at) {
    named_unused |=
        !read_listing(command_line_.names[at], lines.two_theta, lines.wavelength, candidates);
    listings_read.push_back(command_line_.names[at]);
  }
  // The listings our files lead to, where they lie beside the peak file and were not named.
  const std::string base(settings_.base_name.trimmed());
  const std::string beside[] = {base + "dvo", base + "mcm.imp",
                                conograph_folder(base) + "/" +
                                    conograph_stem(base, system_.folder_separators()) +
                                    ".index.xml"};
  for (const std::string& name : beside) {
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
      read_listing(name, lines.two_theta, lines.wavelength, candidates);
      listings_read.push_back(name);
    }
  }
  // The listings' cells, so many at most; the typed ones whatever their number.
  if (candidates.size() > kMostCandidates) {
    tell_problem(std::to_string(candidates.size()) + " candidate cells: the first " +
                 std::to_string(kMostCandidates) + " checked");
    candidates.resize(kMostCandidates);
  }
  int typed_count = 0;
  for (const std::string& typed : command_line_.typed_cells) {
    const std::array<double, 6> v = *typed_cell(typed);
    CandidateCell cell;
    cell.program = "typed";
    cell.line_number = ++typed_count;
    cell.cell = {v[0], v[1], v[2], v[3], v[4], v[5]};
    cell.system = system_of_metric(cell.cell);
    candidates.push_back(cell);
  }
  if (candidates.empty()) {
    tell_problem("no candidate cells: name the listings, or give --cell");
    console_.end_run(1);
  }
  const OffsetModel model = {command_line_.radius_given ? std::optional(settings.radius)
                                                        : std::nullopt};
  const Ranking ranking = rank_lattices(lines, candidates, model);
  // A listing of hundreds of candidates holds many that fit nothing: the first few are named.
  constexpr std::size_t kNamedProblems = 5;
  for (std::size_t at = 0; at < ranking.problems.size() && at < kNamedProblems; ++at) {
    tell_problem(ranking.problems[at]);
  }
  if (ranking.problems.size() > kNamedProblems) {
    tell_problem(std::to_string(ranking.problems.size() - kNamedProblems) +
                 " more candidates could not be checked");
  }
  const bool displacement = command_line_.radius_given;
  // A zero the first row's refinement finds beyond DICVOL91's tolerance (and beyond its
  // uncertainty) is the instrument's: the files are best written again with it corrected.
  constexpr double kZeroTolerance = 0.03;
  if (!ranking.rows.empty() && !displacement) {
    const RefinedCell& first = ranking.rows.front().refined;
    if (std::abs(first.offset) > kZeroTolerance && std::abs(first.offset) > 3 * first.offset_esd) {
      tell_problem("the first row's zero is " + fixed_decimal(first.offset, 3) +
                   " deg: convert again with -z " +
                   fixed_decimal(settings.zero_error + first.offset, 3));
    }
  }
  const std::vector<std::string> table = ranking_table(ranking, displacement);
  if (command_line_.json) {
    console_.write_text_line(platform::ConsoleStream::output, ranking_json(ranking, displacement));
  } else {
    // The best rows, a row's super-cells folded under it; the file beside the peak file keeps
    // them all.
    constexpr std::size_t kShownRows = 20;
    for (const std::string& line :
         shown_table(ranking, displacement, kShownRows, shown_name(base + "cells.txt"))) {
      console_.write_text_line(platform::ConsoleStream::output, line);
    }
  }
  // Where nothing could be checked there is no table to keep, as where there was no candidate.
  if (ranking.rows.empty()) {
    console_.end_run(1);
  }
  // The table and the first row's indexing kept beside the peak file, never over what this
  // run read (a link or another spelling may make it the peak file or a listing).
  const std::string kept = base + "cells.txt";
  const auto is_kept = [&](std::string_view name) { return same_text_file(system_, kept, name); };
  const char* const read_here =
      is_kept(settings_.input_name.trimmed()) ? "it is the peak file itself"
      : std::any_of(listings_read.begin(), listings_read.end(), is_kept) ? "it is a listing read"
                                                                         : nullptr;
  if (read_here != nullptr) {
    tell_problem("cannot write " + shown_name(kept) + ": " + read_here);
    console_.end_run(1);
  }
  platform::SystemCode failure = platform::kSuccess;
  std::optional<TextFile> file =
      open_text_file(system_, 2, kept, platform::FileRole::writable_output, &failure);
  if (file) {
    file->keep_failures();
    static constexpr Layout kLine("A");
    std::vector<std::string> lines_kept = table;
    const std::vector<std::string> details =
        first_row_details(ranking, lines.wavelength, displacement);
    lines_kept.emplace_back("");
    lines_kept.insert(lines_kept.end(), details.begin(), details.end());
    // What was checked, so that the table says how it was made.
    std::string what = "checked at " + fixed_decimal(lines.wavelength, 5) + " A, zero " +
                       fixed_decimal(settings.zero_error, 3) + ", shift " +
                       fixed_decimal(settings.sample_shift, 3) + " mm, " +
                       std::to_string(lines.two_theta.size()) + " lines; listings:";
    for (const std::string& listing : listings_read) {
      what += " " + shown_name(listing);
    }
    what += listings_read.empty() ? " none" : "";
    what += "; cells typed: " + std::to_string(typed_count);
    lines_kept.emplace_back("");
    lines_kept.push_back(what);
    // The types a crystallographer would weigh for the best few lattices.
    constexpr std::size_t kRowsWithTypes = 5;
    const std::vector<std::string> types = types_tried(ranking, kRowsWithTypes);
    if (!types.empty()) {
      lines_kept.emplace_back("");
      lines_kept.insert(lines_kept.end(), types.begin(), types.end());
    }
    for (const std::string& line : lines_kept) {
      const RecordValue text[] = {std::string_view(line)};
      write_records(*file, kLine, text);
    }
    close_text_file(*file);
    failure = file->failure();
  }
  const bool unwritten = failure != platform::kSuccess || !file;
  if (unwritten) {
    tell_problem(unwritten_output(system_, shown_name(kept), {false, failure}));
  }
  const std::string picture =
      write_indexed_picture(ranking.rows.front(), lines.wavelength, settings.zero_error);
  if (!picture.empty() && !command_line_.json) {
    console_.write_text_line(
        platform::ConsoleStream::output,
        terminal_safe(shown_name(picture) + ": the pattern, with the first row's lines under it"));
  }
  // A script reading the kept table must not take an older one for this run's.
  console_.end_run(ranking.rows.empty() || unwritten || named_unused ? 1 : 0);
}

}  // namespace indexprep
