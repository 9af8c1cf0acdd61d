// The wavelength of a measured pattern whose file states none, looked for where the
// instrument states it: a comment of the file's own, then the instrument parameter file of
// the pattern's stem beside it.
#pragma once

#include <string>
#include <string_view>

#include "patterns/pattern.h"
#include "platform/system.h"

namespace indexprep {

/// The radiation found, and where, as the run says it ("lab6.instprm", "the file's
/// 'Calibrated wavelength'").
struct InstrumentWavelengths {
  StatedWavelengths wavelengths;  ///< `any()` false where none was found
  std::string source;
};

/// The radiation of a pattern whose file (`bytes`) states none: a "Calibrated wavelength" its
/// comments name, else that of the first of `<base>instprm`, `prm`, `inst`, `iparm` (and the
/// same in capitals) that is a regular file and states one.
InstrumentWavelengths unstated_wavelengths(platform::System& system, std::string_view bytes,
                                           std::string_view base);

}  // namespace indexprep
