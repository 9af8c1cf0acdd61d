#include "search/searched_settings.h"

#include "base/text_numbers.h"
#include "patterns/xye_records.h"
#include "records/output_fields.h"
#include "search/pattern_search.h"
#include "search/point_noise.h"

namespace indexprep {

namespace {

constexpr std::string_view kAxial = ", axial divergence ";
constexpr std::string_view kDoublet = "Ka1/Ka2 ";
constexpr std::string_view kSingle = " A";

// `text` begun by `word`, taken off it.
bool take_word(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) {
    return false;
  }
  text.remove_prefix(word.size());
  return true;
}

// The radiation as `radiation_said` says it, after an anode's name where one is named.
std::optional<StatedWavelengths> read_radiation(std::string_view said) {
  StatedWavelengths radiation;
  if (said == "no wavelength stated") {
    return radiation;
  }
  if (const std::size_t doublet = said.find(kDoublet); doublet != std::string_view::npos) {
    said.remove_prefix(doublet + kDoublet.size());
    const std::optional<double> alpha1 = leading_number<double>(said);
    const std::optional<double> alpha2 =
        alpha1 && take_word(said, "/") ? leading_number<double>(said) : std::nullopt;
    if (!alpha2) {
      return std::nullopt;
    }
    radiation.alpha1 = *alpha1;
    radiation.alpha2 = *alpha2;
  } else {
    const std::optional<double> single = leading_number<double>(said);
    if (!single || !take_word(said, kSingle)) {
      return std::nullopt;
    }
    radiation.alpha1 = *single;
  }
  if (take_word(said, " ")) {
    radiation.probe = std::string(said);
  } else if (!said.empty()) {
    return std::nullopt;
  }
  return radiation;
}

}  // namespace

std::string search_settings_said(const FoundPeaks& found) {
  std::string said = "threshold " + shortest_decimal(found.threshold) + " sigma, smoothing " +
                     std::to_string(found.smoothing_points) + " points, " +
                     fixed_decimal(found.from, 2) + "-" + fixed_decimal(found.to, 2) + " deg";
  if (found.axial_fitted) {
    said += std::string(kAxial) + fixed_decimal(found.axial_divergence, 4);
  }
  return said;
}

std::string searched_with_said(const FoundPeaks& found, const StatedWavelengths& radiation) {
  return search_settings_said(found) + ", " + radiation_said(radiation);
}

std::optional<SearchedWith> read_searched_with(std::string_view said) {
  SearchedWith searched;
  SearchSettings& settings = searched.settings;
  const std::optional<double> threshold =
      take_word(said, "threshold ") ? leading_number<double>(said) : std::nullopt;
  const std::optional<double> smoothing = threshold && take_word(said, " sigma, smoothing ")
                                              ? leading_number<double>(said)
                                              : std::nullopt;
  const std::optional<double> from =
      smoothing && take_word(said, " points, ") ? leading_number<double>(said) : std::nullopt;
  const std::optional<double> to =
      from && take_word(said, "-") ? leading_number<double>(said) : std::nullopt;
  if (!to || !take_word(said, " deg")) {
    return std::nullopt;
  }
  settings.threshold = *threshold;
  settings.smoothing_points = static_cast<int>(*smoothing);
  settings.from = *from;
  settings.to = *to;
  // The divergence said is what the fit found, not a setting: a search again fits it again.
  if (take_word(said, kAxial)) {
    settings.fit_axial_divergence = true;
    leading_number<double>(said);
  }
  // A radiation the words do not hold (edited) leaves the file's own to search with.
  std::optional<StatedWavelengths> radiation =
      take_word(said, ", ") ? read_radiation(said) : std::nullopt;
  searched.radiation = std::move(radiation).value_or(StatedWavelengths{});
  return searched;
}

FoundPeaks search_again(Pattern& pattern, const SearchedWith& searched) {
  SearchSettings settings = searched.settings;
  // The range said of a search over the whole pattern is its ends to two decimals, which may
  // leave an end point outside.
  if (!pattern.two_theta.empty() &&
      fixed_decimal(pattern.two_theta.front(), 2) == fixed_decimal(settings.from, 2) &&
      fixed_decimal(pattern.two_theta.back(), 2) == fixed_decimal(settings.to, 2)) {
    settings.from = 0;
    settings.to = 0;
  }
  const StatedWavelengths& said = searched.radiation;
  StatedWavelengths& beam = pattern.wavelengths;
  // An anode named, or an instrument's file, for a file that states none; the file's own
  // numbers (and ratio) where the words are those of its lines.
  if (said.any() && radiation_said(beam) != radiation_said(said)) {
    if (said.alpha2 == 0 && beam.alpha2 > 0) {
      // As --kalpha1-only leaves a beam: a monochromator that stops Kα2 stops Kβ too.
      beam.alpha2 = 0;
      beam.ratio = 0;
      beam.ratio_stated = true;
    } else {
      beam = said;
    }
  }
  PointNoise noise = point_noise(pattern);
  if (!noise.problem.empty()) {
    FoundPeaks refused;
    refused.problem = noise.problem;
    return refused;
  }
  pattern.esd = std::move(noise.esd);
  return find_peaks(pattern, settings);
}

}  // namespace indexprep
