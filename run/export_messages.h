// What a run says about an export it read: the columns it took, the rows the file left out
// and those it could not read, the widths, the wavelength and whence it came, and what the
// indexing programs will make of the lines.
#pragma once

#include <string>

#include "peaks/export_reader.h"

namespace indexprep {

/// What the run adds to the reading's own report.
struct ExportSaid {
  std::string wavelength;  ///< "wavelength 1.540600 from the file"; nothing where empty
  std::string implied;     ///< "the file's d column implies 1.54187 A; 1.54056 used (...)"
  std::string widths;      ///< what became of the file's widths, where Conograph is written
  int negative_intensities = 0;
  int lines = 0;              ///< the lines the files hold
  bool dialogue = false;      ///< the dialogue's line: the peaks left out said in full
  std::string files_written;  ///< the dialogue's line: " -> a.tre a.ito a.dic"
};

/// "2theta 'Pos. [°2Th.]', intensity 'Height [cts]'; 2 excluded; 1 refused; 1 header line
/// skipped; wavelength 1.540600 from the file": the parts that apply, in that order, with the
/// run's in `said`.
std::string export_taken(const ExportRead& read, const ExportSaid& said);

/// "line 12 refused (2theta not a number): 1\tx\t\t7".
std::string refused_row(const ExportRow& row);

}  // namespace indexprep
