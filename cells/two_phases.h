// Where no one lattice explains the lines: two that explain them together, a second phase
// beside the first.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cells/lattice_ranking.h"

namespace indexprep {

/// The lattices a list of two phases shows, as places in the ranking (0 the first row).
struct TwoPhases {
  std::size_t first = 0;   ///< the lattice of the better row
  std::size_t second = 0;  ///< the one explaining the lines the first leaves over
  /// The second refined on those lines alone, where its row's fit on all the lines left more
  /// of them over (it took some of the first's lines, and an offset to fit them).
  std::optional<CheckedLattice> second_on_its_lines;
  std::vector<double> neither;  ///< 2θ of the lines neither explains
};

/// Nothing where the first row answers the lines (see `answers_the_lines`). Otherwise the first
/// two rows in rank order that explain the lines together: each of M20 10 or more, fitted on
/// lines of its own (that the other leaves over) enough to test it, three for each parameter,
/// neither a sub- or super-cell of the other, together leaving no more lines over than an answer
/// may, the second refined again on the lines the first leaves over where its row leaves more;
/// nothing where no two do.
std::optional<TwoPhases> two_phases(const ObservedLines& lines, const Ranking& ranking,
                                    const OffsetModel& model);

/// What the check says of them: each lattice with the count of lines it explains, the lines
/// neither explains, and that `kept_name` gives each one's lines.
std::string two_phases_said(const Ranking& ranking, const TwoPhases& phases,
                            const std::string& kept_name);

/// The lines the kept table adds for them: a heading, each lattice's uncertainties and hkl
/// table, and the lines neither explains.
std::vector<std::string> two_phases_details(const Ranking& ranking, const TwoPhases& phases,
                                            double wavelength, bool displacement);

}  // namespace indexprep
