#include "indexing/mcmaille_file_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/anode_lines.h"
#include "base/conversions.h"
#include "base/padded_text.h"
#include "indexing/output_file.h"
#include "indexing/peak_conditioning.h"
#include "records/output_fields.h"
#include "records/text_file.h"

namespace indexprep {

std::int32_t mcmaille_intensity(std::int32_t intensity, std::int32_t largest) {
  if (largest <= 0) {
    return 100;
  }
  // In whole numbers, exactly: 21474836 of 21474837 is 99, not the 100 a float makes it.
  const std::int64_t scaled = std::int64_t{intensity} * 100 / largest;
  return static_cast<std::int32_t>(std::max<std::int64_t>(1, scaled));
}

namespace {

// The comment after the title, which McMaille skips: it marks the file as this program's.
constexpr std::string_view kWavelengthComment = "! Wavelength, zero point, 0 = Monte Carlo search";
constexpr int kCheckedFileUnit = 3;

}  // namespace

bool is_own_mcmaille_file(platform::System& system, std::string_view name) {
  std::optional<TextFile> file =
      open_text_file(system, kCheckedFileUnit, name, platform::FileRole::regular_input);
  if (!file) {
    return false;
  }
  std::array<char, 80> record{};
  const bool own =
      read_record(*file, record.size(), record) == RecordRead::record &&
      read_record(*file, record.size(), record) == RecordRead::record &&
      strip_blanks(std::string_view(record.data(), record.size())) == kWavelengthComment;
  file->keep_failures();  // a failed close of a file only read changes nothing
  close_text_file(*file);
  return own;
}

void write_mcmaille_records(RecordDestination& file, const PeakTable& table,
                            const IndexingSettings& settings) {
  static constexpr Layout kWavelength(
      R"x("! Wavelength, zero point, 0 = Monte Carlo search", /, A, " 0.0 0")x");
  static constexpr Layout kSystems(
      R"x("! Cubic, hexagonal, tetragonal, orthorhombic, monoclinic, triclinic (1 = search)", /,)x"
      R"x(I1, I2, I2, I2, I2, I2)x");
  static constexpr Layout kTolerance(
      R"x("! 2-theta tolerance, number of lines allowed unindexed", /, A, " 3")x");
  static constexpr Layout kLimits(
      R"x("! Smallest and largest edge and volume, Rp min, max, max refined", /,)x"
      R"x("2. ", A, " 10. ", A, " 0.05 0.15 0.40")x");
  static constexpr Layout kTrials(
      R"x("! Monte Carlo trials (negative: scaled per system), number of runs", /, "-100 10")x");
  static constexpr Layout kPeakComment(R"("! 2-theta and intensity")");
  static constexpr Layout kPeak("F8.3, I4");

  const RecordValue wavelength[] = {std::string_view(settings.wavelength_text)};
  write_records(file, kWavelength, wavelength);
  // McMaille's order: cubic, hexagonal, tetragonal, orthorhombic, monoclinic, triclinic.
  const IndexingSettings::SearchedSystems& systems = settings.systems;
  const RecordValue searched[] = {
      systems.cubic ? 1 : 0,      systems.hexagonal ? 1 : 0,
      systems.tetragonal ? 1 : 0, systems.orthorhombic ? 1 : 0,
      systems.monoclinic ? 1 : 0, settings.searches_triclinic() ? 1 : 0};
  write_records(file, kSystems, searched);
  // McMaille's own automatic tolerance: 0.30° at Cu Kα1, in proportion to the wavelength.
  const std::string tolerance = fixed_decimal(0.30 * settings.wavelength / kCopper.named_alpha1, 3);
  const RecordValue unindexed[] = {std::string_view(tolerance)};
  write_records(file, kTolerance, unindexed);
  const std::string edge = real_with_point(settings.max_edge);
  const std::string volume = real_with_point(settings.max_volume);
  const RecordValue limits[] = {std::string_view(edge), std::string_view(volume)};
  write_records(file, kLimits, limits);
  write_records(file, kTrials);
  write_records(file, kPeakComment);
  // A formatted write without values still gives one empty record, which McMaille would read
  // as the start of a peak record; no peaks, no record.
  if (table.count > 0) {
    PeakTable first = table;
    keep_first_peaks(first, kMcMailleMostPeaks);
    PeakValues storage;
    write_records(file, kPeak, peak_values(first, settings, mcmaille_intensity, storage));
  }
}

}  // namespace indexprep
