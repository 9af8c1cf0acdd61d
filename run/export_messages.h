// What a run says about an export it read: the columns it took, the rows the file left out
// and those it could not read, and the wavelength and whence it came.
#pragma once

#include <string>

#include "peaks/export_reader.h"

namespace indexprep {

/// "2theta 'Pos. [°2Th.]', intensity 'Height [cts]'; 2 excluded; 1 refused; 1 header line
/// skipped; wavelength 1.540600 from the file": the parts that apply, in that order, the
/// wavelength as `wavelength_said` says it (nothing where it is empty).
std::string export_taken(const ExportRead& read, const std::string& wavelength_said);

/// "line 12 refused (2theta not a number): 1\tx\t\t7".
std::string refused_row(const ExportRow& row);

}  // namespace indexprep
