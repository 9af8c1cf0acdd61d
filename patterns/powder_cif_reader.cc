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

template <std::size_t N>
int index_in(const std::array<std::string_view, N>& names, std::string_view tag) {
  for (std::size_t i = 0; i < N; ++i) {
    if (same_tag(tag, names[i])) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

struct Loop {
  std::size_t block = 0;
  std::size_t line = 0;
  std::vector<std::string_view> tags;
  std::vector<std::vector<CifToken>> kept;  // by tag; empty for a column not kept
  std::size_t values = 0;
  const std::vector<CifToken>* column(std::string_view name) const {
    for (std::size_t i = 0; i < tags.size(); ++i) {
      if (same_tag(tags[i], name)) {
        return &kept[i];
      }
    }
    return nullptr;
  }
};

struct Scalar {
  std::size_t block = 0;
  std::string_view tag;
  CifToken value;
};

struct Cif {
  std::vector<Loop> loops;
  std::vector<Scalar> scalars;
  std::string problem;
  std::string time_or_energy;  // the first such tag seen
};

bool kept_scalar(std::string_view tag) {
  return tag.size() > 4 &&
         (same_tag(tag.substr(0, 4), "_pd_") || same_tag(tag.substr(0, 8), "_diffrn_"));
}

// Every loop holding a tag the pattern may want, and the scalars of `_pd_` and `_diffrn_`.
Cif read_cif(std::string_view text) {
  Cif cif;
  CifTokens tokens(text);
  std::size_t block = 0;
  CifToken token = tokens.next();
  while (token.kind != CifToken::Kind::end) {
    if (token.kind == CifToken::Kind::broken) {
      cif.problem = "line " + std::to_string(token.line) + ": " + std::string(token.text);
      return cif;
    }
    if (token.kind == CifToken::Kind::tag && index_in(kTimeOrEnergyTags, token.text) >= 0 &&
        cif.time_or_energy.empty()) {
      cif.time_or_energy = std::string(token.text);
    }
    if (token.kind == CifToken::Kind::block) {
      ++block;
      token = tokens.next();
    } else if (token.kind == CifToken::Kind::loop) {
      Loop loop{.block = block, .line = token.line, .tags = {}, .kept = {}, .values = 0};
      bool kept_any = false;
      for (token = tokens.next(); token.kind == CifToken::Kind::tag; token = tokens.next()) {
        if (index_in(kTimeOrEnergyTags, token.text) >= 0 && cif.time_or_energy.empty()) {
          cif.time_or_energy = std::string(token.text);
        }
        loop.tags.push_back(token.text);
        kept_any = kept_any || index_in(kKeptLoopTags, token.text) >= 0;
      }
      loop.kept.resize(loop.tags.size());
      for (; token.kind == CifToken::Kind::value; token = tokens.next()) {
        if (kept_any && index_in(kKeptLoopTags, loop.tags[loop.values % loop.tags.size()]) >= 0) {
          std::vector<CifToken>& column = loop.kept[loop.values % loop.tags.size()];
          if (column.size() == Pattern::kMostPoints) {
            cif.problem = "the loop of line " + std::to_string(loop.line) + ": " +
                          too_many_points(Pattern::kMostPoints + 1);
            return cif;
          }
          column.push_back(token);
        }
        ++loop.values;
      }
      if (!loop.tags.empty() && loop.values % loop.tags.size() != 0) {
        cif.problem = "the loop of line " + std::to_string(loop.line) + " ends within a row";
        return cif;
      }
      if (kept_any) {
        cif.loops.push_back(std::move(loop));
      }
    } else if (token.kind == CifToken::Kind::tag) {
      const std::string_view tag = token.text;
      token = tokens.next();
      if (token.kind == CifToken::Kind::value) {
        if (kept_scalar(tag)) {
          cif.scalars.push_back({block, tag, token});
        }
        token = tokens.next();
      }
    } else {
      token = tokens.next();
    }
  }
  return cif;
}

// The scalar of `block`, else of any block (the radiation is often stated once for all).
const CifToken* scalar(const Cif& cif, std::size_t block, std::string_view tag) {
  const CifToken* anywhere = nullptr;
  for (const Scalar& s : cif.scalars) {
    if (same_tag(s.tag, tag)) {
      if (s.block == block) {
        return &s.value;
      }
      anywhere = anywhere ? anywhere : &s.value;
    }
  }
  return anywhere;
}

std::optional<double> scalar_number(const Cif& cif, std::size_t block, std::string_view tag) {
  const CifToken* token = scalar(cif, block, tag);
  const auto value =
      token && !token->no_value() ? value_with_uncertainty(token->text) : std::nullopt;
  return value ? std::optional<double>(value->value) : std::nullopt;
}

void take_radiation(const Cif& cif, std::size_t block, Pattern& pattern) {
  // A loop of the wavelengths: the pattern's block's own, else the first of another block.
  const Loop* radiation = nullptr;
  for (const Loop& loop : cif.loops) {
    const std::vector<CifToken>* lines = loop.column("_diffrn_radiation_wavelength");
    if (lines && !lines->empty() &&
        (!radiation || (loop.block == block && radiation->block != block))) {
      radiation = &loop;
    }
  }
  if (radiation) {
    const Loop& loop = *radiation;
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
        return "a 2θ that is no number at " + point;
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
  const Cif cif = read_cif(bytes);
  if (!cif.problem.empty()) {
    return refused(kFormat, cif.problem);
  }
  if (!cif.time_or_energy.empty()) {
    return refused(kFormat,
                   (cif.time_or_energy == "_pd_meas_time_of_flight" ? "a time-of-flight"
                                                                    : "an energy-dispersive") +
                       std::string(" pattern (") + cif.time_or_energy + "), not one in 2θ");
  }
  Pattern pattern;
  pattern.format = std::string(kFormat);
  const Loop* taken = nullptr;
  const std::vector<CifToken>* intensities = nullptr;
  std::size_t more = 0;
  for (const Loop& loop : cif.loops) {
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
      return refused(kFormat,
                     "no 2θ: neither a column of 2θ nor _pd_meas_2theta_range_min, _max and _inc");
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
      return refused(kFormat, "the 2θ range " + problem);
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
