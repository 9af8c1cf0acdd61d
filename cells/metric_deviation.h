// How far a cell is from the metric of a crystal system, as Le Page measures a twofold axis:
// the tolerance within which a lattice is tried as a Bravais type.
#pragma once

#include "cells/candidate_cell.h"

namespace indexprep {

/// The largest δ of the system's axes (the angle between an edge and the normal of the other
/// two), the hexagonal γ off 120°, and 100 times the relative difference of edges meant equal,
/// in degrees; `cell` is left with the system's metric made exact (equal edges averaged, the
/// angles set).
double metric_deviation(CrystalSystem system, UnitCell& cell);

}  // namespace indexprep
