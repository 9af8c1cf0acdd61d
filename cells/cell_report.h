// The ranked table of checked cells as the user reads it, the hkl table of the first row, and
// the same table as JSON for scripts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cells/lattice_ranking.h"

namespace indexprep {

/// The start of the table's heading, the kept table's first line: a batch run over the peak
/// files' folder knows the kept table by it.
constexpr std::string_view kTableHeading = "rank lattice        a        b        c    alpha";

/// "mP", "oC", "hR", "aP": the lattice's system and centring in the usual two letters.
std::string lattice_symbol(const CandidateCell& cell);

/// The table's lines: a heading, then one row per lattice (rank, lattice, refined a b c α β γ
/// and V, M20, F20, lines indexed, zero or displacement, who found it). A figure of 10000 or
/// more is written whole, of a million or more in powers of ten, so that the columns stay in
/// line.
std::vector<std::string> ranking_table(const Ranking& ranking, bool displacement);

/// The table as the console shows it: the super-cells of a row (derivative cells of its
/// lattice, a listing's dozens) folded under it as their count, the rows shown numbered 1, 2, 3
/// as shown (a sub-cell naming its row by that number), at most `rows` rows, and where rows are
/// left out, the name of the file that keeps them.
std::vector<std::string> shown_table(const Ranking& ranking, bool displacement, std::size_t rows,
                                     const std::string& kept_name);

/// The first row's uncertainties, its hkl table (h k l, 2θ obs, 2θ calc, Δ2θ, d obs, d calc)
/// and the lines it leaves unexplained.
std::vector<std::string> first_row_details(const Ranking& ranking, double wavelength,
                                           bool displacement);

/// The same for `row`, named in its first line as `named` ("rank 1").
std::vector<std::string> row_details(const CheckedLattice& row, const std::string& named,
                                     double wavelength, bool displacement);

/// For the first `rows` rows, the Bravais types tried for the lattice: each with its refined
/// conventional cell, lines indexed and M20, the type taken marked.
std::vector<std::string> types_tried(const Ranking& ranking, std::size_t rows);

/// The table as one JSON array in rank order.
std::string ranking_json(const Ranking& ranking, bool displacement);

}  // namespace indexprep
