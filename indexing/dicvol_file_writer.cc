#include "indexing/dicvol_file_writer.h"

#include <string>

#include "indexing/output_file.h"
#include "records/output_fields.h"

namespace indexprep {

void write_dicvol_records(RecordDestination& file, const PeakTable& table,
                          const IndexingSettings& settings) {
  static constexpr Layout kCountAndSystems(R"(I3, " 2", I2, I2, I2, I2, I2, I2)");
  static constexpr Layout kCellLimits(R"(A, " ", A, " ", A, " 10. ", A, " 90. ", A)");
  static constexpr Layout kWavelength(R"(A, " 0. 0. 0.")");
  static constexpr Layout kPositionErrorAndMerit(R"(A, " 0.")");
  static constexpr Layout kPeak("F7.3");
  static constexpr Layout kClosing(R"(" ")");
  PeakValues storage;
  // The count, 2θ data, then one flag for each system: cubic, tetragonal, hexagonal,
  // orthorhombic, monoclinic, triclinic.
  const IndexingSettings::SearchedSystems& systems = settings.systems;
  const RecordValue count[] = {table.count,
                               systems.cubic ? 1 : 0,
                               systems.tetragonal ? 1 : 0,
                               systems.hexagonal ? 1 : 0,
                               systems.orthorhombic ? 1 : 0,
                               systems.monoclinic ? 1 : 0,
                               settings.searches_triclinic() ? 1 : 0};
  write_records(file, kCountAndSystems, count);
  // DICVOL's cards read reals: a whole number keeps its point ("1500.").
  const std::string edge = real_with_point(settings.max_edge);
  const std::string volume = real_with_point(settings.max_volume);
  const std::string beta = real_with_point(settings.max_beta);
  const RecordValue limits[] = {std::string_view(edge), std::string_view(edge),
                                std::string_view(edge), std::string_view(volume),
                                std::string_view(beta)};
  write_records(file, kCellLimits, limits);
  const RecordValue wavelength[] = {std::string_view(settings.wavelength_text)};
  write_records(file, kWavelength, wavelength);
  const std::string tolerance = real_with_point(settings.tolerance);
  const RecordValue position_error[] = {std::string_view(tolerance)};
  write_records(file, kPositionErrorAndMerit, position_error);
  write_records(file, kPeak, peak_values(table, settings, nullptr, storage));
  write_records(file, kClosing);
}

}  // namespace indexprep
