// What the cell check advises from its first row: converting again with a zero or fewer
// lines where the files were not written at their best, or what to try where no row answers
// the lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cells/lattice_choice.h"

namespace indexprep {

/// What to convert again with, where the first row shows the files were not written at their
/// best: its zero (added to `zero_given`) where it lies beyond DICVOL91's tolerance and its own
/// uncertainty and `displacement` is false, or `-n 20` where DICVOL91 was given more than 20
/// lines (`dicvol_lines`) and did not propose this lattice or the files are written again
/// anyway; the conversion's `recalled_options` after it, its "-z" left to the zero advised.
/// Empty where there is nothing to advise or the first row does not answer the lines.
std::string advice_to_convert_again(const CheckedLattice& first, bool displacement,
                                    double zero_given,
                                    const std::vector<std::string>& recalled_options,
                                    std::size_t dicvol_lines);

/// Where the first row does not answer the lines, no row does: what it lacks, and what to try
/// ("no row answers the lines: ...; try ...").
std::string no_answer_said(const CheckedLattice& first);

}  // namespace indexprep
