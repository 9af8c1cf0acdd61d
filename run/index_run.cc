// `--index`: each file converted as a batch run converts it, the indexing programs installed
// run side by side on its files, their cells checked, and where the check finds no answer the
// next rung of the ladder tried, until an answer or the ladder's end.
#include <algorithm>
#include <cmath>

#include "cells/cell_report.h"
#include "cells/conograph_listing.h"
#include "cells/dicvol_listing.h"
#include "cells/mcmaille_listing.h"
#include "cells/row_order.h"
#include "indexing/conograph_files.h"
#include "indexing/title_record.h"
#include "patterns/unread_files.h"
#include "records/output_fields.h"
#include "records/text_file.h"
#include "records/whole_file.h"
#include "run/batch_messages.h"
#include "run/conversion_run.h"
#include "run/index_ladder.h"
#include "run/index_words.h"
#include "run/pattern_messages.h"
#include "run/program_runs.h"

namespace indexprep {

namespace {

// The cells a kept listing proposes, as the cell check reads it.
std::size_t listed_cells(platform::System& system, const ProgramAdapter& adapter,
                         const std::string& listing) {
  // A listing that cannot be opened or read to its end counts as no cells, so one bad file never
  // stops the ladder.
  const WholeFile file = read_whole_file(system, listing, kLargestKeptListing);
  if (!file.opened || file.failure != platform::kSuccess) {
    return 0;
  }
  switch (adapter.program) {
    case IndexingProgram::dicvol:
      return read_dicvol_listing(file.bytes).cells.size();
    case IndexingProgram::mcmaille:
      return read_mcmaille_listing(file.bytes).cells.size();
    case IndexingProgram::conograph:
      return read_conograph_listing(file.bytes).cells.size();
    // These two have no reader here, so they count 0 whatever their listings hold. Their JSON run
    // therefore carries "cells": 0 even where a listing was kept.
    case IndexingProgram::treor:
    case IndexingProgram::ito:
      break;
  }
  return 0;
}

// The programs of `found` that `rung` runs, each called on the files of `base` with `seconds`
// to take.
std::vector<ProgramJob> rung_jobs(const std::vector<FoundProgram>& found, const Rung& rung,
                                  const std::string& base, const std::string& stem, int seconds) {
  // Jobs follow the order of `found`, not that of the rung's own list. A program the rung names
  // but `found` lacks gets no job.
  std::vector<ProgramJob> jobs;
  for (const FoundProgram& program : found) {
    if (std::find(rung.programs.begin(), rung.programs.end(), program.adapter->program) !=
        rung.programs.end()) {
      jobs.push_back(
          {program.adapter, program.path, program_call(*program.adapter, base, stem, seconds)});
    }
  }
  return jobs;
}

// How one program's run went, as the line `--index` says of it.
std::string result_said(const std::string& shown, const ProgramResult& result,
                        const ProgramJob& job, std::size_t cells, int seconds) {
  const ProgramAdapter& adapter = *result.adapter;
  // A problem takes the place of the ending only where the program never started. Where it did
  // run, the ending stands here and the problem follows at the end after a semicolon, so it is
  // said once either way.
  std::string said =
      shown + ": " + std::string(adapter.said) + " " +
      (result.problem.empty() || result.outcome.ending != platform::ProgramEnding::not_started
           ? ending_said(result, seconds)
           : result.problem);
  if (!result.listing_kept) {
    said += ", no listing";
  } else if (!adapter.checked) {
    said += ", listing kept as " + shown_name(job.call.listing_beside) + " (not checked)";
  } else {
    said += ", " + std::to_string(cells) + (cells == 1 ? " cell" : " cells");
  }
  if (!result.problem.empty() && result.outcome.ending != platform::ProgramEnding::not_started) {
    said += "; " + result.problem;
  }
  return said;
}

// How one program's run went, as an object of the JSON's "runs".
std::string result_json(const ProgramResult& result, int tried, std::size_t cells) {
  // `rung` counts from 0 here, while "rungs" in the file's object is a count: three rungs tried
  // give runs numbered 0 to 2 and "rungs": 3. Seconds come from milliseconds to one decimal, 1500
  // giving 1.5.
  return "{\"program\": " + json_string(result.adapter->said) +
         ", \"rung\": " + std::to_string(tried) + ", \"seconds\": " +
         fixed_decimal(static_cast<double>(result.outcome.elapsed.count()) / 1000, 1) +
         ", \"listing\": " + (result.listing_kept ? "true" : "false") +
         ", \"cells\": " + std::to_string(cells) + "}";
}

// The cell check of the peaks the programs were given: a pattern's are those its search
// listed.
CommandLine check_line_of(const CommandLine& rung_line, const std::string& name,
                          const std::string& base, bool pattern) {
  // Starting from the rung's line keeps its widened options in force for the check. For a pattern
  // the peaks come from the conversion's own list, `p.pks` for base `p.`, so the pattern flag and
  // the column choice, which describe the measured file, must be dropped.
  CommandLine check_line = rung_line;
  check_line.index = false;
  check_line.cells = true;
  check_line.names = {pattern ? base + "pks" : name};
  if (pattern) {
    check_line.pattern = false;
    check_line.columns.reset();
    check_line.columns_text.reset();
  }
  return check_line;
}

}  // namespace

// Looks for each program by its option, then its environment variable, then its usual names on
// PATH. A path given by option or variable settles it: if nothing is there, PATH is not tried and
// the message says where it looked. The result keeps pointers to the adapters, so the table behind
// `indexing_programs()` must outlive it.
std::vector<FoundProgram> ConversionRun::find_indexing_programs() {
  std::vector<FoundProgram> found;
  for (const ProgramAdapter& adapter : indexing_programs()) {
    // The enum's value is the index into `program_paths`, so the two must keep the same order.
    const std::string& named =
        command_line_.program_paths[static_cast<std::size_t>(adapter.program)];
    const std::optional<std::string> variable =
        named.empty() ? system_.environment_value(std::string(adapter.environment)) : std::nullopt;
    std::optional<std::string> path;
    std::string looked;
    if (!named.empty() || variable) {
      path = system_.find_program(named.empty() ? *variable : named);
      looked =
          " at " + shown_name(named.empty() ? *variable : named) + " (" +
          (named.empty() ? std::string(adapter.environment) : "--" + std::string(adapter.option)) +
          ")";
    } else {
      // The first name found wins. Until then each name tried is gathered for the message:
      // `mcmaille` and `McMaille` both missing give " (no mcmaille or McMaille on PATH; ...".
      for (const std::string_view name : adapter.names) {
        if (!name.empty() && !path) {
          path = system_.find_program(std::string(name));
          looked += (looked.empty() ? " (no " : " or ") + std::string(name);
        }
      }
      looked += " on PATH; --" + std::string(adapter.option) + " or " +
                std::string(adapter.environment) + " names it)";
    }
    if (path) {
      found.push_back({&adapter, *path});
    } else {
      console_.write_text_line(
          platform::ConsoleStream::error,
          terminal_safe("indexprep: " + std::string(adapter.said) + " not found" + looked));
    }
  }
  return found;
}

// Plans all the names together before converting any, then takes them in order. The status is 0
// only if no file went without an answer and no step passed over was marked as failed by
// `takes_step`.
void ConversionRun::run_index() {
  const std::vector<FoundProgram> found = find_indexing_programs();
  if (found.empty()) {
    console_.write_text_line(platform::ConsoleStream::error,
                             "indexprep: no indexing program found: nothing to index with");
    console_.end_run(1);
  }
  const OutputNames outputs_of = [this](const std::string& peak_file) {
    const bool pattern = takes_pattern(peak_file);
    const std::string base = output_base_name(peak_file, system_.folder_separators(),
                                              pattern || command_line_.habits.export_file);
    return pattern ? pattern_outputs(base) : peak_outputs(base);
  };
  const std::vector<BatchStep> steps = plan_batch(system_, command_line_.names, outputs_of);
  bool all_answered = true;
  for (std::size_t at = 0; at < steps.size(); ++at) {
    bool planned = true;
    if (takes_step(command_line_.names[at], steps[at], planned)) {
      // `&=` does not short-circuit, so the files after one without an answer are still indexed.
      all_answered &= index_file(command_line_.names[at], found);
    } else {
      all_answered &= planned;
    }
  }
  console_.end_run(all_answered ? 0 : 1);
}

void ConversionRun::say_index_line(const std::string& line) {
  // With --json standard output holds the JSON alone.
  console_.write_text_line(
      command_line_.json ? platform::ConsoleStream::error : platform::ConsoleStream::output,
      terminal_safe(line));
}

// Climbs the ladder for one file: convert, run the rung's programs, check their cells, ask for the
// next rung. It stops at a conversion that fails, an answer, less than a second left, or no
// further rung, and returns whether there was an answer.
bool ConversionRun::index_file(const std::string& name, const std::vector<FoundProgram>& found) {
  const std::string shown = shown_name(strip_blanks(name));
  // The whole ladder of one file is bounded: six times what one program may take.
  const std::chrono::milliseconds limit(std::int64_t{command_line_.time_limit} * 1000);
  // With a time limit of 5 s the file's programs have 30 s over all rungs. The 64-bit product
  // keeps a large limit from overflowing an int.
  std::chrono::milliseconds left = 6 * limit;
  Rung rung{"the options given", command_line_, {}};
  // To index a file is to find the cell of its lines: plain columns of a measured pattern's
  // points (hundreds of rows a constant step apart), which a conversion refuses as a peak list,
  // are searched as the pattern they are, and said to be.
  const std::optional<std::string> path = text_file_path(system_, name);
  // Rows are looked at only where the options leave the kind of file open. The path must be a
  // regular file because it is read here and again by the conversion, which a pipe would not
  // allow.
  if (!rung.line.pattern && !rung.line.habits.export_file && !rung.line.columns &&
      !rung.line.columns_text && path && system_.is_regular_file(*path)) {
    const WholeFile head = read_whole_file(system_, name, std::size_t{64} << 10);
    const std::optional<EvenRows> rows =
        head.opened && head.failure == platform::kSuccess ? pattern_rows(head.bytes) : std::nullopt;
    if (rows) {
      // Set on the rung's line and not on `command_line_`, so that the next file is judged by its
      // own rows.
      rung.line.pattern = true;
      say_index_line(shown + ": read as a measured pattern: " + pattern_rows_said(*rows) +
                     " are its points");
    }
  }
  for (const FoundProgram& program : found) {
    rung.programs.push_back(program.adapter->program);
  }
  // Outlives the loop: it holds the last check made, and stays empty if the first conversion
  // fails, which is then told as no cell checked.
  CellCheck check;
  std::string programs_json;
  int tried = 0;
  // `tried` counts the rungs run, while `step` is the ladder's own place, moved by `next_rung`,
  // which may pass over rungs that do not apply. A `break` skips the increment, so `tried` ends as
  // the index of the last rung.
  for (int step = 0;; ++tried) {
    if (tried > 0) {
      say_index_line(shown + ": no answer yet; trying " + rung.said);
    }
    CommandLine conversion_line = rung.line;
    // From the second rung on the same file is converted again, so the conversion is quietened and
    // its messages are not repeated for each rung.
    conversion_line.quiet = tried > 0;
    ConversionRun conversion(system_, console_, conversion_line);
    conversion.hushed_ = tried > 0;
    if (command_line_.json) {
      conversion.summary_stream_ = platform::ConsoleStream::error;
    }
    if (conversion.convert_named(name) != Outcome::converted) {
      break;
    }
    const std::string base(conversion.settings_.base_name.trimmed());
    const std::string stem = conograph_stem(base, system_.folder_separators());
    // A rung may take no more than what is left for the file. With a limit of 5 s and 3700 ms
    // left, the runner gets 3700 ms and the programs' calls 3 whole seconds.
    const std::chrono::milliseconds bound = std::min(limit, left);
    const int seconds = static_cast<int>(bound.count() / 1000);
    const std::vector<ProgramJob> jobs = rung_jobs(found, rung, base, stem, seconds);
    // The programs' working folders go in the folder of the converted files: `/lab/p.dic` gives
    // `/lab`, and the current folder serves where no path is found.
    const std::optional<std::string> dicvol_path = text_file_path(system_, base + "dic");
    const std::string parent =
        dicvol_path ? dicvol_path->substr(0, dicvol_path->find_last_of(system_.folder_separators()))
                    : std::string(".");
    const unsigned cores = system_.processor_count();
    // Without -j as many programs run at once as there are processors, 64 at most; a number given
    // with -j is not capped here.
    const ProgramRuns runs = run_side_by_side(
        system_, jobs, command_line_.jobs.value_or(static_cast<int>(std::min(cores, 64u))), bound,
        parent, [&](std::string_view text) {
          console_.show_progress(text.empty() ? std::string()
                                              : terminal_safe(shown + ": " + std::string(text)));
        });
    // Only the time of the program runs is charged to the file, not that of converting and
    // checking.
    left -= runs.elapsed;
    // Results are matched to jobs by position, so `run_side_by_side` must return them in the order
    // of `jobs`.
    for (std::size_t at = 0; at < runs.results.size(); ++at) {
      const ProgramResult& result = runs.results[at];
      const std::size_t cells =
          result.listing_kept ? listed_cells(system_, *result.adapter, jobs[at].call.listing_beside)
                              : 0;
      say_index_line(result_said(shown, result, jobs[at], cells, seconds));
      programs_json +=
          std::string(programs_json.empty() ? "" : ", ") + result_json(result, tried, cells);
    }
    const CommandLine check_line = check_line_of(rung.line, name, base, conversion.pattern_file_);
    ConversionRun checker(system_, console_, check_line);
    checker.hushed_ = true;
    check = checker.check_cells(false);
    const bool answered = check.ranking && check.ranking->answer;
    // With less than a second left, say 900 ms, the next call's whole seconds would come to 0, so
    // the ladder ends here.
    if (answered || left < std::chrono::milliseconds(1000)) {
      break;
    }
    std::optional<Rung> next =
        next_rung(command_line_, rung.line, step, check, conversion.pattern_file_);
    if (!next) {
      break;
    }
    // Replaced only once the next rung is certain to be tried, so after the loop `rung.said` names
    // the last one tried.
    rung = std::move(*next);
  }
  return tell_index_answer(shown, rung.said, tried, check, programs_json);
}

bool ConversionRun::tell_index_answer(const std::string& shown, const std::string& rung, int tried,
                                      const CellCheck& check, const std::string& programs_json) {
  // An answer needs at least one row, since the text below takes the ranking's first row as the
  // answer.
  const bool rows = check.ranking && !check.ranking->rows.empty();
  const bool answered = rows && check.ranking->answer;
  const std::string rungs_said =
      std::to_string(tried + 1) + (tried == 0 ? " rung" : " rungs") + " tried";
  if (command_line_.json) {
    // `json_string` writes a newline within a text as an escape, so dropping raw newlines
    // afterwards leaves those texts whole.
    std::string json =
        "{\"file\": " + json_string(shown) + ", \"answer\": " + (answered ? "true" : "false") +
        ", \"rung\": " + json_string(rung) + ", \"rungs\": " + std::to_string(tried + 1) +
        ", \"runs\": [" + programs_json +
        "], \"rows\": " + (rows ? ranking_json(*check.ranking, check.displacement) : "[]") + "}";
    // The rows' JSON is an array over lines: one object per file is one line.
    json.erase(std::remove(json.begin(), json.end(), '\n'), json.end());
    console_.write_line_for_reader(json);
    return answered;
  }
  if (rows) {
    // The best rows, as the cell check shows them; the kept table holds them all.
    constexpr std::size_t kShownRows = 10;
    for (const std::string& line :
         shown_table(*check.ranking, check.displacement, kShownRows, shown_name(check.kept))) {
      console_.write_line_for_reader(line);
    }
  }
  if (answered) {
    say_index_line(shown +
                   ": answer: " + answer_said(check.ranking->rows.front(), check.displacement) +
                   ", with " + rung + " (" + rungs_said + ")");
  } else {
    say_index_line(shown + ": no answer (" + rungs_said +
                   (rows ? "): the best rows above" : "): no cell could be checked"));
  }
  return answered;
}

}  // namespace indexprep
