/*
 * Answers with the first radiation found for a pattern that states none, trying the pattern's own
 * bytes before the files beside it, so a wavelength in the pattern's comments overrides any
 * instrument file.
 */
#include "run/instrument_file.h"

#include "indexing/title_record.h"
#include "patterns/instrument_parameters.h"
#include "records/whole_file.h"

namespace indexprep {

namespace {

// An instrument parameter file is a page of records; one far larger is no such file.
constexpr std::size_t kLargestInstrumentFile = std::size_t{1} << 20;

}  // namespace

InstrumentWavelengths unstated_wavelengths(platform::System& system, std::string_view bytes,
                                           std::string_view base) {
  InstrumentWavelengths found;
  if (const double calibrated = calibrated_wavelength_comment(bytes); calibrated > 0) {
    found.wavelengths.alpha1 = calibrated;
    found.source = "the file's 'Calibrated wavelength'";
    return found;
  }
  for (const std::string_view extension :
       {"instprm", "prm", "inst", "iparm", "INSTPRM", "PRM", "INST", "IPARM"}) {
    // The base brings its own dot: "lab6." and "prm" make "lab6.prm".
    const std::string name = std::string(base) + std::string(extension);
    const WholeFile file = read_whole_file(system, name, kLargestInstrumentFile);
    // A file absent, broken off by an error or over the limit only moves the search on to the next
    // extension.
    if (!file.opened || file.failure != platform::kSuccess || file.longer_than_limit) {
      continue;
    }
    found.wavelengths = instrument_file_wavelengths(file.bytes);
    if (found.wavelengths.any()) {
      found.source = shown_name(name);
      return found;
    }
  }
  return {};
}

}  // namespace indexprep
