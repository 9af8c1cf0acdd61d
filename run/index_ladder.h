// The retry ladder of `--index`: where the cell check finds no answer, the next way to convert
// and run the programs again, and which programs it is for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "indexing/program_adapters.h"
#include "run/command_line.h"
#include "run/conversion_run.h"

namespace indexprep {

/// One rung: what it is called as it is tried, the command line it converts with, and the
/// programs run on it (the others' listings of the same lines are checked again).
struct Rung {
  std::string said;
  CommandLine line;
  std::vector<IndexingProgram> programs;
};

/// The rungs after the first, in order, each applied to the command line of the rung before
/// where it widens the search, so that a wider search keeps what was widened before it:
/// for a measured pattern (`measured_pattern`) searched without them, the lines' tails fitted;
/// the zero the check refined from its first row (where no -z or --radius was given and it
/// stands clear of its esd); a wider DICVOL tolerance; the first 20 lines; larger volume and
/// edge limits; the systems one by one for DICVOL91; the triclinic search. `step` is where
/// the ladder stands, moved past the rung given; `check` is the last check's finding. Nothing
/// once the ladder is climbed.
std::optional<Rung> next_rung(const CommandLine& first, const CommandLine& last, int& step,
                              const CellCheck& check, bool measured_pattern);

/// The number of rungs, the first included: the most a file is run.
constexpr int kMostRungs = 12;

}  // namespace indexprep
