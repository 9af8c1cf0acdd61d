// McMaille's listing (.imp): the table under "FINAL LIST OF CELL PROPOSALS, sorted by F(20)",
// each row a cell with its Bravais lattice letter, the lines and the wavelength it was given;
// its lines ended by LF, CR LF or a CR alone.
#pragma once

#include <string_view>

#include "cells/candidate_cell.h"

namespace indexprep {

ListingRead read_mcmaille_listing(std::string_view listing);

}  // namespace indexprep
