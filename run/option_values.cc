#include "run/option_values.h"

#include <algorithm>
#include <cmath>

#include "base/anode_lines.h"
#include "base/conversions.h"
#include "base/decimal_rounding.h"
#include "base/padded_text.h"
#include "base/text_numbers.h"
#include "cells/unit_cell.h"
#include "records/output_fields.h"

namespace indexprep {

std::optional<double> plain_decimal(std::string_view text) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) {
      return std::nullopt;
    }
  }
  // from_chars reads "inf" and "nan" too, and any digits at all.
  if (text.empty() || text.find_first_of("0123456789") == std::string_view::npos ||
      text.find_first_not_of("0123456789+-.eE") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<double> value = whole_text_number<double>(text);
  if (!value || !std::isfinite(*value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<float> shift_value(std::string_view text) {
  const std::optional<double> value = plain_decimal(text);
  if (!value) {
    return std::nullopt;
  }
  const float single = round_to_single(*value);
  return std::isinf(single) ? std::nullopt : std::optional<float>(single);
}

std::optional<int> whole_number(std::string_view text) {
  if (text.starts_with('-')) {
    return std::nullopt;
  }
  return whole_text_number<int>(text);
}

std::optional<PeakColumns> column_pair(std::string_view text) {
  const std::size_t comma = text.find(',');
  const std::optional<int> two_theta = whole_number(text.substr(0, comma));
  std::optional<int> intensity = 0;
  if (comma != std::string_view::npos) {
    intensity = whole_number(text.substr(comma + 1));
  }
  const auto in_range = [](int field, int lowest) { return field >= lowest && field <= 9; };
  if (!two_theta || !intensity || !in_range(*two_theta, 1) ||
      !in_range(*intensity, comma == std::string_view::npos ? 0 : 1) || *two_theta == *intensity) {
    return std::nullopt;
  }
  return PeakColumns{*two_theta, *intensity};
}

namespace {

// "12,25 12,25 12,25" is three edges with decimal commas, or six numbers: a comma between
// digits where blanks alone separate numbers too is not guessed at.
bool comma_may_be_decimal(std::string_view text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  bool comma_in_number = false;
  bool blank_between = false;
  for (std::size_t at = 1; at + 1 < text.size(); ++at) {
    comma_in_number |= text[at] == ',' && digit(text[at - 1]) && digit(text[at + 1]);
  }
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != ' ') {
      continue;
    }
    const std::size_t before = text.find_last_not_of(' ', at);
    const std::size_t after = text.find_first_not_of(' ', at);
    blank_between |= before != std::string_view::npos && after != std::string_view::npos &&
                     text[before] != ',' && text[after] != ',';
  }
  return comma_in_number && blank_between;
}

}  // namespace

std::optional<std::array<double, 6>> typed_cell(std::string_view text) {
  if (comma_may_be_decimal(text)) {
    return std::nullopt;
  }
  std::array<double, 6> values = {0, 0, 0, 90, 90, 90};
  std::size_t count = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == ',')) {
      ++at;
    }
    const std::size_t end = text.find_first_of(" ,", at);
    const std::string_view word = text.substr(at, end == std::string_view::npos ? end : end - at);
    if (word.empty()) {
      break;
    }
    const std::optional<double> value = plain_decimal(word);
    if (!value || count == values.size()) {
      return std::nullopt;
    }
    values[count++] = *value;
    at = end == std::string_view::npos ? text.size() : end;
  }
  if (count != 3 && count != 6) {
    return std::nullopt;
  }
  // Edges above 0 and angles that close a cell: a volume.
  if (!cell_volume({values[0], values[1], values[2], values[3], values[4], values[5]})) {
    return std::nullopt;
  }
  return values;
}

std::optional<double> rounded_within(std::string_view text, int places, double lowest,
                                     double highest, bool above) {
  if (!plain_decimal(text)) {
    return std::nullopt;
  }
  const std::optional<std::string> rounded = decimal_rounded(text, places);
  const std::optional<double> value = rounded ? plain_decimal(*rounded) : std::nullopt;
  if (!value || *value < lowest || *value > highest || (above && *value <= lowest)) {
    return std::nullopt;
  }
  return value;
}

std::optional<WavelengthTexts> typed_wavelength(std::string_view text) {
  const std::optional<double> value =
      rounded_within(text, 6, kShortestWavelength, kLongestWavelength);
  const std::optional<std::string> five = value ? decimal_rounded(text, 5) : std::nullopt;
  if (!five) {
    return std::nullopt;
  }
  return WavelengthTexts{*value, shortest_decimal(*value), *five};
}

std::optional<AnodeLine> anode_line(std::string_view name) {
  for (const AnodeLines& anode : kAnodeLines) {
    if (equal_in_any_case(name, anode.name)) {
      return AnodeLine{anode.named_alpha1, anode.named_text, anode.named_ito_text,
                       anode.named_alpha2};
    }
  }
  return std::nullopt;
}

std::optional<PlainColumns> pattern_columns(std::string_view text) {
  int fields[3] = {0, 0, 0};
  std::size_t count = 0;
  for (std::size_t begin = 0; begin <= text.size();) {
    const std::size_t comma = std::min(text.find(',', begin), text.size());
    const std::optional<int> field = whole_number(strip_blanks(text.substr(begin, comma - begin)));
    if (count == 3 || !field || *field < 1 || *field > 999) {
      return std::nullopt;
    }
    fields[count++] = *field;
    begin = comma + 1;
  }
  if (count < 2 || fields[0] == fields[1] || fields[0] == fields[2] || fields[1] == fields[2]) {
    return std::nullopt;
  }
  return PlainColumns{fields[0], fields[1], fields[2]};
}

std::optional<IndexingSettings::SearchedSystems> typed_systems(std::string_view names) {
  IndexingSettings::SearchedSystems systems{false, false, false, false, false, false};
  struct SystemName {
    std::string_view name;
    bool IndexingSettings::SearchedSystems::*searched;
  };
  static constexpr SystemName kSystems[] = {
      {"cubic", &IndexingSettings::SearchedSystems::cubic},
      {"tetragonal", &IndexingSettings::SearchedSystems::tetragonal},
      {"hexagonal", &IndexingSettings::SearchedSystems::hexagonal},
      {"orthorhombic", &IndexingSettings::SearchedSystems::orthorhombic},
      {"monoclinic", &IndexingSettings::SearchedSystems::monoclinic},
      {"triclinic", &IndexingSettings::SearchedSystems::triclinic},
  };
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = names.find(',', from);
    const std::string_view name = names.substr(from, comma - from);
    const SystemName* named = nullptr;
    for (const SystemName& system : kSystems) {
      named = system.name == name ? &system : named;
    }
    if (named == nullptr) {
      return std::nullopt;
    }
    systems.*(named->searched) = true;
    if (comma == std::string_view::npos) {
      break;
    }
    from = comma + 1;
  }
  return systems;
}

std::optional<std::pair<double, double>> typed_range(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  const auto degrees = [](std::string_view part) {
    const std::optional<double> value = plain_decimal(part);
    return value && *value >= 0 && *value <= 180 ? value : std::nullopt;
  };
  const std::optional<double> from = degrees(text.substr(0, colon));
  const std::optional<double> to = degrees(text.substr(colon + 1));
  if (!from || !to || *from >= *to) {
    return std::nullopt;
  }
  return std::pair(*from, *to);
}

}  // namespace indexprep
