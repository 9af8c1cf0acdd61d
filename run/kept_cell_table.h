// The cell check's table as the file beside the peak file keeps it: every row, the first
// row's indexing, how the lines were checked and the types tried for the best rows.
#pragma once

#include <string>
#include <vector>

#include "cells/lattice_ranking.h"
#include "platform/system.h"

namespace indexprep {

/// The kept table's lines: `table` (the ranked rows), the first row's uncertainties and hkl
/// table, `what` saying how the lines were checked, and the types a crystallographer would
/// weigh for the first five lattices.
std::vector<std::string> kept_table_lines(const Ranking& ranking,
                                          const std::vector<std::string>& table, double wavelength,
                                          bool displacement, const std::string& what);

/// `lines` written as the file `kept`: true where it was written whole; otherwise the system's
/// reason, where it gave one, in `failure`.
bool write_kept_table(platform::System& system, const std::string& kept,
                      const std::vector<std::string>& lines, platform::SystemCode& failure);

}  // namespace indexprep
