// DICVOL91's listing: the cells of each "DIRECT PARAMETERS" block under the heading of its
// crystal system, with the figures of merit the block ends with.
#pragma once

#include <string_view>

#include "cells/candidate_cell.h"

namespace indexprep {

ListingRead read_dicvol_listing(std::string_view listing);

}  // namespace indexprep
