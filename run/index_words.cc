/*
 * Turns the results of a run into the words and JSON strings that `--index` prints. The functions
 * keep no state and write nothing themselves: each builds a string from its arguments and hands it
 * back. A program's ending is worded from its outcome and elapsed time, and an answer's lattice
 * from its refined cell, leaving out the edges and angles its crystal system already settles.
 */
#include "run/index_words.h"

#include <algorithm>
#include <cmath>

#include "cells/cell_report.h"
#include "cells/crystal_systems.h"
#include "records/output_fields.h"

namespace indexprep {

namespace {

// "a 4.9134(2)": a refined parameter with its esd in the last place written.
std::string with_esd(std::string_view name, double value, double esd, int places) {
  std::string said = std::string(name) + " " + fixed_decimal(value, places);
  // The esd is counted in units of the last place written: 0.00021 at 4 places is 2.1, rounded to
  // 2, giving "4.9134(2)". One of 0.00004 rounds to 0 and is left out, as is one too large or not
  // a number, which also keeps the cast to long in range.
  const double digits = std::round(esd * std::pow(10, places));
  if (esd > 0 && digits >= 1 && digits < 1e6) {
    said += "(" + std::to_string(static_cast<long>(digits)) + ")";
  }
  return said;
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      json += "\\u00";
      json += kHex[(c >> 4) & 0xf];
      json += kHex[c & 0xf];
    } else {
      json += c;
    }
  }
  return json + "\"";
}

std::string seconds_said(std::chrono::milliseconds elapsed) {
  return fixed_decimal(static_cast<double>(elapsed.count()) / 1000, 1) + " s";
}

std::string ending_said(const ProgramResult& result, int seconds) {
  const platform::ProgramOutcome& outcome = result.outcome;
  // `status` is the exit status for `exited` but the signal's number for `signal`.
  switch (outcome.ending) {
    case platform::ProgramEnding::exited:
      return outcome.status == 0 ? "ran " + seconds_said(outcome.elapsed)
                                 : "ended with status " + std::to_string(outcome.status) +
                                       " after " + seconds_said(outcome.elapsed);
    case platform::ProgramEnding::time_limit:
      return "ended at its time limit (" + std::to_string(seconds) + " s)";
    case platform::ProgramEnding::stopped:
      return "stopped after " + seconds_said(outcome.elapsed);
    case platform::ProgramEnding::signal:
      return "ended by signal " + std::to_string(outcome.status) + " after " +
             seconds_said(outcome.elapsed);
    case platform::ProgramEnding::not_started:
      return "could not be started";
  }
  return {};
}

std::string answer_said(const CheckedLattice& row, bool displacement) {
  const RefinedCell& refined = row.refined;
  const UnitCell& cell = refined.cell;
  std::string said = std::string(system_name(row.chosen.system)) + " " +
                     lattice_symbol(row.chosen) + ", " + with_esd("a", cell.a, refined.esd[0], 4);
  // The edges and angles the system leaves apart and free: a cubic cell says a alone.
  const SystemFacts& facts = facts_of(row.chosen.system);
  const char* const edge_names[] = {"b", "c"};
  const double edges[] = {cell.b, cell.c};
  // Starts at 1 because a is already said; the name and value arrays hold only b and c, hence `at
  // - 1`. In `esd` the edges take places 0 to 2 and the angles 3 to 5.
  for (std::size_t at = 1; at < 3; ++at) {
    if (first_of_equal_edges(facts, at)) {
      said += " " + with_esd(edge_names[at - 1], edges[at - 1], refined.esd[at], 4);
    }
  }
  const char* const angle_names[] = {"alpha", "beta", "gamma"};
  const double angles[] = {cell.alpha, cell.beta, cell.gamma};
  for (std::size_t at = 0; at < 3; ++at) {
    // A 0 in `fixed_angles` marks an angle the system leaves free.
    if (facts.fixed_angles[at] == 0) {
      said += " " + with_esd(angle_names[at], angles[at], refined.esd[3 + at], 3);
    }
  }
  said += " A, V " + fixed_decimal(refined.volume, 2) + ", " +
          with_esd(displacement ? "displacement" : "zero", refined.offset, refined.offset_esd, 3) +
          ", M20 " + fixed_decimal(row.merits.m, 1) + ", " + std::to_string(row.indexed) + " of " +
          std::to_string(refined.lines.size()) + " lines";
  // One program may have proposed the cell several times. Each is named once, in order of first
  // finding: DICVOL91, McMaille, DICVOL91 gives "found by DICVOL91, McMaille".
  std::vector<std::string> programs;
  for (const CandidateCell& found : row.found_by) {
    if (std::find(programs.begin(), programs.end(), found.program) == programs.end()) {
      programs.push_back(found.program);
    }
  }
  said += ", found by";
  for (std::size_t at = 0; at < programs.size(); ++at) {
    said += (at == 0 ? " " : ", ") + programs[at];
  }
  return said;
}

}  // namespace indexprep
