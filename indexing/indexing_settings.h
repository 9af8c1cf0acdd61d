// What the indexing files are written with besides the peaks: the instrument, the search
// limits and the number of lines the user chose; by default Cu Kα1, a 250 mm goniometer and
// the limits every file has always carried.
#pragma once

#include <string>

#include "base/anode_lines.h"

namespace indexprep {

struct IndexingSettings {
  float sample_shift = 0;  ///< the displacement in mm, as typed
  double zero_error = 0;   ///< degrees, taken from every 2θ before the displacement correction
  double radius = 250;     ///< the goniometer radius in mm
  double wavelength = kCopper.named_alpha1;
  /// The wavelength as TREOR's WAVE= and DICVOL's card show it, and in the ITO card's five
  /// decimals, where Cu Kα1 has always stood as 1.54060.
  std::string wavelength_text = std::string(kCopper.named_text);
  std::string ito_wavelength_text = std::string(kCopper.named_ito_text);
  double max_volume = 1500;  ///< Å³
  double max_edge = 25;      ///< Å
  double max_beta = 130;     ///< degrees
  double tolerance = 0.03;   ///< DICVOL's 2θ tolerance in degrees
  /// The systems DICVOL and McMaille search: all but triclinic unless the user names some
  /// (DICVOL's own advice for a rhombohedral lattice is the hexagonal alone, as a smaller
  /// pseudo-cell of another system found first ends its search).
  struct SearchedSystems {
    bool cubic = true;
    bool tetragonal = true;
    bool hexagonal = true;
    bool orthorhombic = true;
    bool monoclinic = true;
    bool triclinic = false;
  };
  SearchedSystems systems;
  bool triclinic = false;  ///< --triclinic: triclinic too, whatever the systems named
  /// Whether DICVOL and McMaille search triclinic cells.
  bool searches_triclinic() const { return triclinic || systems.triclinic; }
  /// Whether the user gave the volume and the edge; Conograph sets its own limits otherwise.
  bool max_volume_given = false;
  bool max_edge_given = false;
  double fwhm = 0.08;       ///< each peak's width in degrees 2θ for Conograph
  bool fwhm_given = false;  ///< --fwhm: the width stands for an export's own widths too
  /// The name of Conograph's parameter, peak and output files in its folder, without their
  /// endings.
  std::string conograph_stem = "peaks";
};

}  // namespace indexprep
