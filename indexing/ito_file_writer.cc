#include "indexing/ito_file_writer.h"

#include "indexing/output_file.h"
#include "indexing/peak_conditioning.h"

namespace indexprep {

void write_ito_records(RecordDestination& file, const PeakTable& table,
                       const IndexingSettings& settings) {
  // The first control card is one 80-column card, the wavelength in its columns 24 to 30.
  static constexpr Layout kControlCard(
      R"("9018 0 0 0  3.0  3.5   ", A7, " 011 3 6 6", " 6 0 0 1 0               4.0            ")");
  static constexpr Layout kSecondControlCard(R"("     0.000        4.0       14")");
  // The intensity stands flush against the angle, as the card columns want it.
  static constexpr Layout kPeaks("8(F7.3, I2, 1X)");
  static constexpr Layout kZero(R"("0")");
  static constexpr Layout kEnd(R"("END")");
  PeakValues storage;
  const RecordValue wavelength[] = {std::string_view(settings.ito_wavelength_text)};
  write_records(file, kControlCard, wavelength);
  write_records(file, kSecondControlCard);
  write_records(file, kPeaks, peak_values(table, settings, ito_intensity, storage));
  write_records(file, kZero);
  write_records(file, kEnd);
}

}  // namespace indexprep
