#include "indexing/conograph_files.h"

#include <array>
#include <charconv>
#include <string>

#include "indexing/peak_conditioning.h"
#include "records/output_fields.h"

namespace indexprep {

std::string conograph_folder(std::string_view base) {
  return std::string(base) + "conograph";
}

std::string conograph_stem(std::string_view base, std::string_view folder_separators) {
  const std::size_t last_separator = base.find_last_of(folder_separators);
  std::string_view stem =
      base.substr(last_separator == std::string_view::npos ? 0 : last_separator + 1);
  if (stem.ends_with('.')) {
    stem.remove_suffix(1);
  }
  return stem.empty() ? "peaks" : std::string(stem);
}

namespace {

// A line of an XML file, written as it stands.
void write_line(RecordDestination& file, std::string_view line) {
  static constexpr Layout kLine("A");
  const RecordValue text[] = {line};
  write_records(file, kLine, text);
}

// One tag of the parameter file on its line.
void write_tag(RecordDestination& file, std::string_view tag, std::string_view value) {
  write_line(file, "    <" + std::string(tag) + "> " + std::string(value) + " </" +
                       std::string(tag) + ">");
}

// A width in the fewest decimals that read back as the single-precision value: "0.00125".
std::string width_text(float width) {
  std::array<char, 32> digits{};
  const auto [end, error] =
      std::to_chars(digits.data(), digits.data() + digits.size(), width, std::chars_format::fixed);
  return error == std::errc() ? std::string(digits.data(), end) : std::string();
}

}  // namespace

void write_conograph_control(RecordDestination& file, const PeakTable& /*table*/,
                             const IndexingSettings& settings) {
  const std::string& stem = settings.conograph_stem;
  write_line(file, "<ZCodeParameters>");
  write_line(file, " <ConographInputFile>");
  write_line(file, "  <ControlParamFile> " + stem + ".inp.xml </ControlParamFile>");
  write_line(file, "  <PeakDataFile> " + stem + "_pks.histogramIgor </PeakDataFile>");
  write_line(file, "  <OutputFile> " + stem + ".index.xml </OutputFile>");
  write_line(file, " </ConographInputFile>");
  write_line(file, "</ZCodeParameters>");
}

void write_conograph_parameters(RecordDestination& file, const PeakTable& /*table*/,
                                const IndexingSettings& settings) {
  write_line(file, "<?xml version='1.0' encoding='UTF-8' ?>");
  write_line(file, "<ZCodeParameters>");
  write_line(file, "  <ConographParameters>");
  write_tag(file, "IsAngleDispersion", "1");
  write_tag(file, "ConversionParameters", "");
  write_tag(file, "ZeroPointShiftParameter", "0.0");
  write_tag(file, "WaveLength", settings.wavelength_text);
  write_tag(file, "SearchLevel", "1");  // the regular search, not the quick one
  write_tag(file, "MaxNumberOfPeaks", "AUTO");
  write_tag(file, "CriticalValueForLinearSum", "1.0");
  write_tag(file, "MinPrimitiveUnitCellVolume", "AUTO");
  // The largest volume bounds the primitive cell's too, which is no larger.
  write_tag(file, "MaxPrimitiveUnitCellVolume",
            settings.max_volume_given ? shortest_decimal(settings.max_volume) : "AUTO");
  write_tag(file, "MaxNumberOfTwoDimTopographs", "AUTO");
  write_tag(file, "MaxNumberOfLatticeCandidates", "AUTO");
  for (const std::string_view bravais :
       {"Triclinic", "MonoclinicP", "MonoclinicB", "OrthorhombicP", "OrthorhombicC",
        "OrthorhombicI", "OrthorhombicF", "TetragonalP", "TetragonalI", "Rhombohedral", "Hexagonal",
        "CubicP", "CubicI", "CubicF"}) {
    write_tag(file, "Output" + std::string(bravais), "1");
  }
  write_tag(file, "Resolution", "0.03");
  write_tag(file, "MaxNumberOfPeaksForFOM", "20");
  write_tag(file, "MinFOM", "3.0");
  write_tag(file, "MaxNumberOfMillerIndicesInRange", "AUTO");
  write_tag(file, "MinNumberOfMillerIndicesInRange", "AUTO");
  write_tag(file, "MaxUnitCellEdgeABC",
            settings.max_edge_given ? real_with_point(settings.max_edge) : "1000.0");
  write_tag(file, "MinUnitCellEdgeABC", "0.0");
  write_tag(file, "NumberOfThreadsToUse", "DEFAULT");
  write_tag(file, "AxisForRhombohedralSymmetry", "Hexagonal");
  write_tag(file, "AxisForMonoclinicSymmetry", "B");
  write_tag(file, "ThresholdOnNormM", "1.9");
  write_tag(file, "ThresholdOnRevM", "0.9");
  write_tag(file, "MinDistanceBetweenLatticePoints", "2.0");
  write_line(file, "  </ConographParameters>");
  write_line(file, "</ZCodeParameters>");
}

void write_conograph_peaks(RecordDestination& file, const PeakTable& table,
                           const IndexingSettings& settings) {
  // Conograph reads the first block as the profile, x, y and its error; here it is empty.
  static constexpr Layout kHead(R"("IGOR", /, "WAVES/O x, y, e", /, "BEGIN", /, "END", /,)"
                                R"("WAVES/O peak, peakpos, height, FWHM, Flag", /, "BEGIN")");
  static constexpr Layout kPeak(R"(I5, F12.4, I12, F9.4, " 1")");
  static constexpr Layout kFinePeak(R"(I5, F12.4, I12, A9, " 1")");
  static constexpr Layout kEnd(R"("END")");
  write_records(file, kHead);
  const float offset = shift_offset(settings.sample_shift, settings.radius);
  for (int peak = 0; peak < table.count; ++peak) {
    const auto at = static_cast<std::size_t>(peak);
    const std::int32_t height = table.largest > 0 ? table.intensity[at] : 100;
    const float two_theta = corrected_two_theta(table.two_theta[at], offset, settings.zero_error);
    // The export's own width where it gave one, in as many decimals as it was given: four
    // would round a width of 0.00004 to nothing, which Conograph ignores.
    const std::string fine = table.width[at] > 0 ? width_text(table.width[at]) : std::string();
    if (fine.size() > 6) {
      const std::string shown = " " + fine;
      const RecordValue row[] = {peak + 1, two_theta, height, std::string_view(shown)};
      write_records(file, kFinePeak, row);
      continue;
    }
    const float width = table.width[at] > 0 ? table.width[at] : static_cast<float>(settings.fwhm);
    const RecordValue row[] = {peak + 1, two_theta, height, width};
    write_records(file, kPeak, row);
  }
  write_records(file, kEnd);
}

}  // namespace indexprep
