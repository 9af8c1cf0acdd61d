// The indexing programs run side by side on one peak file's files, each in a private folder
// of its own: its inputs copied in, its listing copied back beside the peak file.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "indexing/program_adapters.h"
#include "platform/system.h"

namespace indexprep {

/// A program to run: which it is, its path, and its call.
struct ProgramJob {
  const ProgramAdapter* adapter = nullptr;
  std::string path;
  ProgramCall call;
};

/// How one run went.
struct ProgramResult {
  const ProgramAdapter* adapter = nullptr;
  platform::ProgramOutcome outcome;
  bool listing_kept = false;  ///< its listing now stands beside the peak file
  std::string problem;        ///< what went wrong around the run, or empty
};

struct ProgramRuns {
  std::vector<ProgramResult> results;    ///< in the jobs' order
  std::chrono::milliseconds elapsed{0};  ///< from the first start to the last end
};

/// The largest listing kept: Conograph's XML runs to a few MB.
constexpr std::uint64_t kLargestKeptListing = std::uint64_t{64} << 20;

/// Runs `jobs`, at most `at_once` at a time, each bounded by `time_limit` and in a private
/// folder made in `parent` and removed after. A listing is copied back over the one a run
/// before left, which is removed first, so that no listing stands for a run that left none.
/// While they run, `progress` is told, some five times a second, which are running and for how
/// long ("DICVOL91, Conograph running, 12 s"), and an empty text once the last has ended.
ProgramRuns run_side_by_side(platform::System& system, const std::vector<ProgramJob>& jobs,
                             int at_once, std::chrono::milliseconds time_limit,
                             const std::string& parent,
                             const std::function<void(std::string_view)>& progress = {});

}  // namespace indexprep
