// Conograph's output XML: every LatticeCandidate with its crystal system and centring, its
// optimized parameters and its de Wolff M20; its lines ended by LF, CR LF or a CR alone.
#pragma once

#include <string_view>

#include "cells/candidate_cell.h"

namespace indexprep {

ListingRead read_conograph_listing(std::string_view listing);

}  // namespace indexprep
