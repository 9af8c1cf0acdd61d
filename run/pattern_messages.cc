#include "run/pattern_messages.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "patterns/pattern_checks.h"
#include "patterns/xye_records.h"
#include "records/output_fields.h"
#include "run/option_values.h"

namespace indexprep {

namespace {

std::string counted(std::size_t count, std::string_view thing) {
  return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

}  // namespace

std::string pattern_summary(const Pattern& pattern) {
  std::string said = grouped_count(pattern.two_theta.size()) + " points";
  if (!pattern.two_theta.empty()) {
    said += " " + fixed_decimal(pattern.two_theta.front(), 2) + "-" +
            fixed_decimal(pattern.two_theta.back(), 2) + " deg";
  }
  said += ", " + radiation_said(pattern.wavelengths) + " (" + pattern.format + ")";
  return said;
}

std::string found_peaks_said(const FoundPeaks& found, int listed) {
  std::string said = counted(static_cast<std::size_t>(listed), "peak");
  std::string notes;
  if (found.peaks.size() > static_cast<std::size_t>(listed)) {
    notes = "of " + std::to_string(found.peaks.size()) + " found";
  }
  if (found.doubled) {
    notes +=
        (notes.empty() ? "" : ", ") + std::to_string(found.set_apart.size()) + " Ka2 set apart";
  }
  if (!found.kbeta_set_apart.empty()) {
    notes += ", " + std::to_string(found.kbeta_set_apart.size()) + " Kb set apart";
  }
  if (!found.edges_set_apart.empty()) {
    notes += ", " + counted(found.edges_set_apart.size(), "filter edge") + " set apart";
  }
  if (!found.spikes_set_apart.empty()) {
    notes += (notes.empty() ? "" : ", ") + counted(found.spikes_set_apart.size(), "spike") +
             " set apart";
  }
  const auto unfitted = static_cast<std::size_t>(std::count_if(
      found.peaks.begin(), found.peaks.end(), [](const FoundPeak& peak) { return !peak.fitted; }));
  if (unfitted > 0) {
    notes += (notes.empty() ? "" : ", ") + std::to_string(unfitted) + " not fitted";
  }
  return notes.empty() ? said : said + " (" + notes + ")";
}

std::vector<std::string> artefacts_said(const FoundPeaks& found) {
  std::vector<std::string> said;
  for (const SetApartArtefact& spike : found.spikes_set_apart) {
    said.push_back("# set apart: a spike at " + fixed_decimal(spike.two_theta, 4) +
                   " deg, one point above its neighbours, narrower than a line");
  }
  for (const SetApartCompanion& edge : found.edges_set_apart) {
    said.push_back("# set apart: a step at " + fixed_decimal(edge.two_theta, 4) +
                   " deg, where the line at " + fixed_decimal(found.peaks[edge.line].two_theta, 4) +
                   " deg meets the K edge of the tube's filter");
  }
  return said;
}

std::string doublets_recognised_said(const AnodeLines& anode, int doublets, int resolved) {
  return "wavelength " + std::string(anode.named_text) + " (" + std::string(anode.name) +
         " Ka1/Ka2 recognised from " + std::to_string(doublets) + " doublets of " +
         std::to_string(resolved) + " strong lines; the file states none)";
}

std::string take_pattern_wavelength(const Pattern& pattern, bool given, IndexingSettings& settings,
                                    std::string_view source) {
  if (!pattern.wavelengths.any()) {
    return "wavelength " + settings.wavelength_text +
           (given ? " given"
                  : " (Cu Ka1, assumed); neither the file nor an instrument file beside it "
                    "states one: give it with -w");
  }
  const std::string stated = wavelength_text(pattern.wavelengths.alpha1);
  const std::optional<WavelengthTexts> taken = typed_wavelength(stated);
  if (given) {
    // -w 1.5406 on a file stating 1.540600 is the same wavelength.
    return taken && taken->wavelength == settings.wavelength
               ? "wavelength " + settings.wavelength_text + " given, as the file states"
               : "wavelength " + settings.wavelength_text + " given, not the file's " + stated;
  }
  if (!taken) {
    return (source.empty() ? "the file's wavelength "
                           : "the wavelength of " + std::string(source) + " ") +
           stated + " left (not 0.1 to 9.99999 A): wavelength " + settings.wavelength_text;
  }
  settings.wavelength = taken->wavelength;
  settings.wavelength_text = taken->text;
  settings.ito_wavelength_text = taken->ito_text;
  return "wavelength " + stated + " from " + (source.empty() ? "the file" : std::string(source));
}

std::string pattern_rows_said(const EvenRows& rows) {
  return "rows from " + fixed_decimal(rows.first, 2) + " deg a constant " +
         shortest_decimal(std::round(rows.step * 1e6) / 1e6) + " deg apart";
}

bool looks_like_pattern(const PeakTable& table) {
  // A peak list of a few hundred lines exists, but its lines are never a constant step apart.
  constexpr int kPatternRows = 200;
  if (table.count < kPatternRows) {
    return false;
  }
  std::vector<double> steps;
  for (std::size_t at = 1; at < static_cast<std::size_t>(table.count); ++at) {
    steps.push_back(static_cast<double>(table.two_theta[at]) - table.two_theta[at - 1]);
  }
  std::sort(steps.begin(), steps.end());
  const double median = steps[steps.size() / 2];
  // Single precision holds a 2θ of 100° to some 1e-5°: a step of 0.01° varies by a few in 1e3.
  const auto even = [median](double step) { return std::abs(step - median) <= 0.01 * median; };
  return median > 0 && std::count_if(steps.begin(), steps.end(), even) >=
                           static_cast<std::ptrdiff_t>(steps.size() * 9 / 10);
}

}  // namespace indexprep
