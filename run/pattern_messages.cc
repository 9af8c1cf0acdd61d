#include "run/pattern_messages.h"

#include "patterns/xye_records.h"
#include "records/output_fields.h"
#include "run/option_values.h"

namespace indexprep {

std::string pattern_summary(const Pattern& pattern) {
  std::string said = std::to_string(pattern.two_theta.size()) + " points";
  if (!pattern.two_theta.empty()) {
    said += " " + fixed_decimal(pattern.two_theta.front(), 2) + "-" +
            fixed_decimal(pattern.two_theta.back(), 2) + " deg";
  }
  said += ", " + radiation_said(pattern.wavelengths) + " (" + pattern.format + ")";
  return said;
}

std::string take_pattern_wavelength(const Pattern& pattern, bool given,
                                    IndexingSettings& settings) {
  if (!pattern.wavelengths.any()) {
    return "wavelength " + settings.wavelength_text + (given ? " given" : " (Cu Ka1, assumed)");
  }
  const std::string stated = wavelength_text(pattern.wavelengths.alpha1);
  if (given) {
    return "wavelength " + settings.wavelength_text + " given, not the file's " + stated;
  }
  const std::optional<WavelengthTexts> taken = typed_wavelength(stated);
  if (!taken) {
    return "the file's wavelength " + stated + " left (not 0.1 to 9.99999 A): wavelength " +
           settings.wavelength_text;
  }
  settings.wavelength = taken->wavelength;
  settings.wavelength_text = taken->text;
  settings.ito_wavelength_text = taken->ito_text;
  return "wavelength " + stated + " from the file";
}

}  // namespace indexprep
