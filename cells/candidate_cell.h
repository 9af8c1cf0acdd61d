// A cell an indexing program proposes, as its listing gives it, whoever proposed it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cells/unit_cell.h"

namespace indexprep {

enum class CrystalSystem {
  cubic,
  hexagonal,
  rhombohedral,
  tetragonal,
  orthorhombic,
  monoclinic,
  triclinic
};

/// The system's name as the JSON gives it: "cubic", "hexagonal", ... "triclinic".
const char* system_name(CrystalSystem system);

struct CandidateCell {
  std::string program;  ///< "DICVOL91", "McMaille", "Conograph", or "typed"
  CrystalSystem system = CrystalSystem::triclinic;
  Centring centring = Centring::P;
  UnitCell cell;  ///< as the program gave it: a rhombohedral one in hexagonal axes
  /// The program's own figure of merit where it prints one, and its name ("M(25)", "F(20)").
  std::optional<double> figure;
  std::string figure_name;
  int line_number = 0;  ///< of the listing, where the cell stands; a typed one's count
};

/// The cells a listing proposes, or why it cannot be read (naming the line).
struct ListingRead {
  std::vector<CandidateCell> cells;
  std::string problem;
  /// The 2θ of the lines the program was given, as its listing echoes them (DICVOL91's
  /// INPUT DATA, McMaille's table of lines), to tell a listing of another peak list.
  std::vector<double> lines;
  /// The wavelength in Å the program was given, where its listing states it (DICVOL91's,
  /// McMaille's).
  std::optional<double> wavelength;
};

/// `listing` with each line end one LF: a CR LF, or a CR alone (a listing kept by an old Mac
/// editor), so that the readers cut and count its lines alike whichever ends it has.
std::string with_line_feeds(std::string_view listing);

/// The system a cell's edges and angles show (a = b = c with right angles is cubic, ...),
/// for listings that give the cell alone.
CrystalSystem system_of_metric(const UnitCell& cell);

}  // namespace indexprep
