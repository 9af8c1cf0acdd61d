// What the command line asks for: a run on peak files (or on a name typed at the prompt) with
// the answers and settings its options give, the help or the version, or nothing at all
// because an argument makes no sense.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "indexing/indexing_settings.h"
#include "indexing/program_adapters.h"
#include "peaks/peak_list_reader.h"
#include "peaks/peak_table.h"
#include "platform/system.h"

namespace indexprep {

struct CommandLine {
  enum class Request { run, help, version, usage_error };
  Request request = Request::run;
  /// The peak files named, in order, patterns expanded where the program expands them; a
  /// blank argument names none.
  std::vector<std::string> names;

  std::optional<float> shift;          ///< -s, --shift: answers the shift question
  std::optional<PeakColumns> columns;  ///< -c, --columns: answers the column question
  /// -c as typed: with --export its fields may be names, or count beyond 9.
  std::optional<std::string> columns_text;
  bool wavelength_given = false;  ///< -w or --anode: an export's own wavelength is not taken
  bool batch = false;             ///< -b, --batch: every unanswered question takes its default
  bool quiet = false;             ///< -q, --quiet: a batch run tells only its problems
  bool d_spacing = false;         ///< -d, --d-spacing: the 2θ column holds d
  ExportHabits habits;            ///< --export, --decimal-comma
  int line_cap = PeakTable::kCapacity;   ///< -n, --lines
  bool line_cap_given = false;           ///< -n was given (a pattern run has a cap of its own)
  bool mcmaille = false;                 ///< --mcmaille: a McMaille file after the other three
  bool conograph = false;                ///< --conograph: Conograph's folder after the others
  bool cells = false;                    ///< --cells: check the cells the listings propose
  std::vector<std::string> typed_cells;  ///< --cell, each "a b c [alpha beta gamma]"
  bool json = false;                     ///< --json: the checked cells as JSON
  /// --pattern: the file is a measured pattern, plain columns too (a pattern in one of the
  /// instruments' formats is taken as one without it).
  bool pattern = false;
  bool xy = false;  ///< --xy: a measured pattern written back as `<stem>.xye`
  /// --smoothing: the points of the peak search's smoothing; unset, chosen from the pattern.
  std::optional<int> smoothing_points;
  double threshold = 3;  ///< --threshold: a peak stands this many σ above the noise
  /// --range: the part of a pattern searched, in degrees 2θ; unset, all of it.
  std::optional<std::pair<double, double>> search_range;
  /// --asymmetry: the search fits the lines' axial-divergence tails, and their angles are the
  /// Bragg angles rather than the maxima.
  bool asymmetry = false;
  /// --kalpha1-only: the beam of a pattern is Kα1 alone (a primary monochromator), its lines
  /// fitted single whatever the file states of Kα2.
  bool kalpha1_only = false;
  /// --anode's Kα2 line, for a pattern whose file states no wavelength; 0 otherwise.
  double anode_alpha2 = 0;
  /// --index: each file converted, the indexing programs run on it and their cells checked.
  bool index = false;
  /// --treor-program and the like: each program's path, by `IndexingProgram`; empty unnamed.
  std::array<std::string, 5> program_paths;
  int time_limit = 60;        ///< --time-limit: the seconds each program may run
  std::optional<int> jobs;    ///< -j, --jobs: the programs run at once; unset, one per core
  bool radius_given = false;  ///< --radius: the check fits the displacement
  bool zero_given = false;    ///< -z, --zero: the check takes no zero from the conversion
  /// The instrument and the search limits; the shift is filled in when it is known.
  IndexingSettings settings;

  /// For a usage error, the lines that say what is wrong.
  std::vector<std::string> usage_error;

  /// True when the run asks nothing: every peak file is named and every answer given.
  bool is_batch_run() const {
    return !cells && !index && !names.empty() && (batch || (shift && (columns || columns_text)));
  }
};

/// Reads the command arguments of `system` from left to right, GNU style: long options as
/// "--name=value" or "--name value", short ones as "-s value" or "-svalue", flags bundled
/// ("-bq"); "-h", "--help" and "--version" answer at once, and where the system takes them so
/// do "/?", "/h" and "/help" in any letter case; after "--" every argument is a name. The first
/// argument that cannot be used (an unknown option, a missing or bad value) makes the whole
/// command line a usage error, as do more than one name outside a batch run and a batch run
/// without a name.
CommandLine read_command_line(platform::System& system);

}  // namespace indexprep
