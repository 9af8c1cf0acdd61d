// The powder CIF: a loop of the measured intensities (`_pd_meas_counts_total`, else
// `_pd_meas_intensity_total`, each value with its uncertainty in parentheses where given) and
// their positions, either a column of the same loop (`_pd_meas_2theta_scan`,
// `_pd_meas_angle_2theta`) or the range `_pd_meas_2theta_range_min`, `_max`, `_inc`; the
// radiation from `_diffrn_radiation_wavelength` (a value or a loop with the weights) and
// `_diffrn_radiation_probe`. Only the columns and values the pattern needs are kept, so a CIF
// of any size costs little more than its bytes. The first block holding a pattern is taken.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "patterns/cif_content.h"
#include "patterns/cif_tokens.h"
#include "patterns/pattern_checks.h"
#include "patterns/pattern_readers.h"
#include "patterns/pattern_text.h"

namespace indexprep {

namespace {

constexpr std::string_view kFormat = "powder CIF";

constexpr std::array<std::string_view, 2> kPositionTags = {"_pd_meas_2theta_scan",
                                                           "_pd_meas_angle_2theta"};
constexpr std::array<std::string_view, 2> kIntensityTags = {"_pd_meas_counts_total",
                                                            "_pd_meas_intensity_total"};
constexpr std::array<std::string_view, 6> kKeptLoopTags = {
    "_pd_meas_2theta_scan",     "_pd_meas_angle_2theta",        "_pd_meas_counts_total",
    "_pd_meas_intensity_total", "_diffrn_radiation_wavelength", "_diffrn_radiation_wavelength_wt"};
// Tags of a pattern measured against time or energy rather than 2θ.
constexpr std::array<std::string_view, 3> kTimeOrEnergyTags = {
    "_pd_meas_time_of_flight", "_pd_proc_energy_detection", "_pd_proc_energy_incident"};

// The single values the pattern may want.
constexpr std::array<std::string_view, 8> kKeptScalars = {
    "_pd_meas_2theta_range_min",    "_pd_meas_2theta_range_max", "_pd_meas_2theta_range_inc",
    "_pd_meas_number_of_points",    "_pd_meas_step_count_time",  "_pd_spec_id",
    "_diffrn_radiation_wavelength", "_diffrn_radiation_probe"};

// The scalar of `block`, else of any block (the radiation is often stated once for all).
const CifToken* scalar(const CifContent& cif, std::size_t block, std::string_view tag) {
  const CifToken* anywhere = nullptr;
  for (const CifScalar& s : cif.scalars) {
    if (same_tag(s.tag, tag)) {
      if (s.block == block) {
        return &s.value;
      }
      anywhere = anywhere ? anywhere : &s.value;
    }
  }
  return anywhere;
}

std::optional<double> scalar_number(const CifContent& cif, std::size_t block,
                                    std::string_view tag) {
  const CifToken* token = scalar(cif, block, tag);
  const auto value =
      token && !token->no_value() ? value_with_uncertainty(token->text) : std::nullopt;
  return value ? std::optional<double>(value->value) : std::nullopt;
}

void take_radiation(const CifContent& cif, std::size_t block, Pattern& pattern) {
  // A loop of the wavelengths: the pattern's block's own, else the first of another block.
  const CifLoop* radiation = nullptr;
  for (const CifLoop& loop : cif.loops) {
    const std::vector<CifToken>* lines = loop.column("_diffrn_radiation_wavelength");
    if (lines && !lines->empty() &&
        (!radiation || (loop.block == block && radiation->block != block))) {
      radiation = &loop;
    }
  }
  if (radiation) {
    const CifLoop& loop = *radiation;
    const std::vector<CifToken>* lines = loop.column("_diffrn_radiation_wavelength");
    const std::vector<CifToken>* weights = loop.column("_diffrn_radiation_wavelength_wt");
    const auto number = [](const CifToken& t) {
      const auto v = t.no_value() ? std::nullopt : value_with_uncertainty(t.text);
      return v ? v->value : 0.0;
    };
    pattern.wavelengths.alpha1 = number((*lines)[0]);
    if (lines->size() > 1) {
      pattern.wavelengths.alpha2 = number((*lines)[1]);
      if (weights && weights->size() > 1 && number((*weights)[0]) > 0) {
        pattern.wavelengths.ratio = number((*weights)[1]) / number((*weights)[0]);
        pattern.wavelengths.ratio_stated = true;
      }
    }
  }
  if (!pattern.wavelengths.any()) {
    pattern.wavelengths.alpha1 =
        scalar_number(cif, block, "_diffrn_radiation_wavelength").value_or(0);
  }
  if (const CifToken* probe = scalar(cif, block, "_diffrn_radiation_probe")) {
    if (starts_with_nocase(probe->text, "neutron")) {
      pattern.wavelengths.probe = "neutrons";
    } else if (starts_with_nocase(probe->text, "electron")) {
      pattern.wavelengths.probe = "electrons";
    }
  }
}

// The intensities (and positions where the loop lists them) of the pattern's loop.
std::string take_points(const std::vector<CifToken>& intensities,
                        const std::vector<CifToken>* positions, Pattern& pattern) {
  bool every_esd = true;
  for (std::size_t i = 0; i < intensities.size(); ++i) {
    const std::string point =
        "point " + std::to_string(i + 1) + " (line " + std::to_string(intensities[i].line) + ")";
    if (intensities[i].no_value() || (positions && (*positions)[i].no_value())) {
      return "no value ('?' or '.') where the data of " + point + " stand";
    }
    const auto value = value_with_uncertainty(intensities[i].text);
    if (!value) {
      return "an intensity that is no number at " + point;
    }
    if (positions) {
      const auto position = value_with_uncertainty((*positions)[i].text);
      if (!position) {
        return "a 2theta that is no number at " + point;
      }
      pattern.two_theta.push_back(position->value);
    }
    pattern.intensity.push_back(value->value);
    every_esd = every_esd && value->uncertainty.has_value();
    pattern.esd.push_back(value->uncertainty.value_or(0));
  }
  if (!every_esd) {
    pattern.esd.clear();
  }
  pattern.esd_from_file = every_esd;
  return {};
}

}  // namespace

PatternRead read_powder_cif(std::string_view bytes) {
  const CifContent cif =
      gather_cif(bytes, {kKeptLoopTags, kKeptScalars, kTimeOrEnergyTags, Pattern::kMostPoints});
  if (!cif.problem.empty()) {
    return refused(kFormat, cif.problem);
  }
  if (!cif.first_watched.empty()) {
    return refused(kFormat,
                   (cif.first_watched == "_pd_meas_time_of_flight" ? "a time-of-flight"
                                                                   : "an energy-dispersive") +
                       std::string(" pattern (") + cif.first_watched + "), not one in 2theta");
  }
  Pattern pattern;
  pattern.format = std::string(kFormat);
  const CifLoop* taken = nullptr;
  const std::vector<CifToken>* intensities = nullptr;
  std::size_t more = 0;
  for (const CifLoop& loop : cif.loops) {
    for (const std::string_view tag : kIntensityTags) {
      if (loop.column(tag) && !intensities) {
        taken = &loop;
        intensities = loop.column(tag);
        pattern.counts = tag == kIntensityTags[0];
      }
    }
    more += taken != &loop && (loop.column(kIntensityTags[0]) || loop.column(kIntensityTags[1]));
  }
  if (!taken) {
    return refused(kFormat, "no loop of _pd_meas_counts_total or _pd_meas_intensity_total");
  }
  const std::vector<CifToken>* positions = nullptr;
  for (const std::string_view tag : kPositionTags) {
    positions = positions ? positions : taken->column(tag);
  }
  const std::size_t block = taken->block;
  if (std::string problem = take_points(*intensities, positions, pattern); !problem.empty()) {
    return refused(kFormat, problem);
  }
  if (positions) {
    pattern.step = even_step(pattern.two_theta);
  } else {
    const auto first = scalar_number(cif, block, "_pd_meas_2theta_range_min");
    const auto last = scalar_number(cif, block, "_pd_meas_2theta_range_max");
    const auto step = scalar_number(cif, block, "_pd_meas_2theta_range_inc");
    if (!first || !last || !step) {
      return refused(
          kFormat,
          "no 2theta: neither a column of 2theta nor _pd_meas_2theta_range_min, _max and _inc");
    }
    if (std::string problem = stepped_positions(pattern, *first, *step, intensities->size());
        !problem.empty()) {
      return refused(kFormat, problem);
    }
    const double steps = std::round((*last - *first) / *step);
    if (!(steps >= 0) || steps > Pattern::kMostPoints) {
      return refused(kFormat, "the range's maximum lies before its minimum");
    }
    if (std::string problem =
            declared_points(static_cast<std::size_t>(steps) + 1, intensities->size());
        !problem.empty()) {
      return refused(kFormat, "the 2theta range " + problem);
    }
  }
  if (const auto declared = scalar_number(cif, block, "_pd_meas_number_of_points")) {
    const double shown = *declared >= 0 && *declared <= 1e9 ? std::round(*declared) : 1e9;
    if (std::string problem = declared_points(static_cast<std::size_t>(shown), intensities->size());
        !problem.empty()) {
      return refused(kFormat, problem);
    }
  }
  take_radiation(cif, block, pattern);
  pattern.counting_time = scalar_number(cif, block, "_pd_meas_step_count_time").value_or(0);
  if (const CifToken* id = scalar(cif, block, "_pd_spec_id"); id && !id->no_value()) {
    pattern.sample_name = std::string(id->text);
  }
  if (more > 0) {
    pattern.not_taken.push_back(more_of(more, "pattern"));
  }
  return finished(std::move(pattern));
}

}  // namespace indexprep
