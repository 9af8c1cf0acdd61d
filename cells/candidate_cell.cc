#include "cells/candidate_cell.h"

#include <cmath>

#include "cells/crystal_systems.h"

namespace indexprep {

const char* system_name(CrystalSystem system) {
  return facts_of(system).name;
}

std::string with_line_feeds(std::string_view listing) {
  std::string text;
  text.reserve(listing.size());
  for (std::size_t at = 0; at < listing.size(); ++at) {
    if (listing[at] != '\r') {
      text += listing[at];
    } else if (at + 1 == listing.size() || listing[at + 1] != '\n') {
      text += '\n';
    }
  }
  return text;
}

CrystalSystem system_of_metric(const UnitCell& cell) {
  const auto equal = [](double x, double y) { return std::abs(x - y) <= 2e-3 * std::max(x, y); };
  const auto right = [](double angle) { return std::abs(angle - 90) <= 0.02; };
  const int right_angles =
      (right(cell.alpha) ? 1 : 0) + (right(cell.beta) ? 1 : 0) + (right(cell.gamma) ? 1 : 0);
  if (right_angles == 3) {
    if (equal(cell.a, cell.b) && equal(cell.b, cell.c)) {
      return CrystalSystem::cubic;
    }
    return equal(cell.a, cell.b) ? CrystalSystem::tetragonal : CrystalSystem::orthorhombic;
  }
  if (right(cell.alpha) && right(cell.beta) && std::abs(cell.gamma - 120) <= 0.02 &&
      equal(cell.a, cell.b)) {
    return CrystalSystem::hexagonal;
  }
  return right_angles == 2 ? CrystalSystem::monoclinic : CrystalSystem::triclinic;
}

}  // namespace indexprep
