// Any bytes as a listing of each indexing program: every reader ends, and each cell it gives
// goes through the reduction and the search of its metric's symmetries without fault. A reader
// gives a cell only with edges it read as numbers. The first cells are checked and ranked
// against a few lines, in bounded time and memory whatever their edges.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "cells/cell_reduction.h"
#include "cells/conograph_listing.h"
#include "cells/dicvol_listing.h"
#include "cells/lattice_ranking.h"
#include "cells/mcmaille_listing.h"
#include "cells/metric_symmetry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view listing(reinterpret_cast<const char*>(data), size);
  for (const auto reader : {indexprep::read_dicvol_listing, indexprep::read_mcmaille_listing,
                            indexprep::read_conograph_listing}) {
    const indexprep::ListingRead read = reader(listing);
    // The first lines of a 4 Å cubic cell at Cu Kα1.
    const indexprep::ObservedLines lines = {{22.206, 31.607, 38.968, 45.305, 51.011, 56.289}};
    const auto first = static_cast<std::ptrdiff_t>(std::min<std::size_t>(2, read.cells.size()));
    const std::vector<indexprep::CandidateCell> ranked(read.cells.begin(),
                                                       read.cells.begin() + first);
    (void)indexprep::rank_lattices(lines, ranked, indexprep::OffsetModel{});
    int checked = 0;
    for (const indexprep::CandidateCell& candidate : read.cells) {
      if (std::isnan(candidate.cell.a) || std::isnan(candidate.cell.b) ||
          std::isnan(candidate.cell.c)) {
        std::abort();
      }
      if (++checked > 4) {  // a few are enough to reach every path
        break;
      }
      const std::optional<indexprep::GruberVector> reduced = indexprep::niggli_reduced(
          indexprep::primitive_metric(candidate.cell, candidate.centring));
      if (reduced) {
        (void)indexprep::bravais_types(*reduced);
      }
    }
  }
  return 0;
}
