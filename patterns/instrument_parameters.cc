#include "patterns/instrument_parameters.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "patterns/pattern_text.h"

namespace indexprep {

namespace {

constexpr std::size_t kLookedAt = std::size_t{64} << 10;

std::optional<double> column_number(std::string_view line, std::size_t from, std::size_t width) {
  if (from >= line.size()) {
    return std::nullopt;
  }
  return number_value(strip_blanks_and_tabs(line.substr(from, width)));
}

// GSAS reads its records by column: after the 12 characters of the record's name, fields of
// ten (λ1, λ2, the zero, ...), the ratio of Kα2 to Kα1 at the 56th to 65th of them. A record
// written with the fields out of their columns is taken by its blank-split fields instead, so
// long as the wavelengths come first.
StatedWavelengths gsas_wavelengths(std::string_view icons) {
  StatedWavelengths stated;
  std::optional<double> first = column_number(icons, 0, 10);
  std::optional<double> second = column_number(icons, 10, 10);
  if (!first || !second) {
    const std::vector<std::string_view> fields = blank_fields(icons, false);
    first = fields.size() > 1 ? number_value(fields[0]) : std::nullopt;
    second = fields.size() > 1 ? number_value(fields[1]) : std::nullopt;
  }
  if (!first || !second || !(*first > 0)) {
    return stated;
  }
  stated.alpha1 = *first;
  if (*second > 0) {
    stated.alpha2 = *second;
    if (const std::optional<double> ratio = column_number(icons, 55, 10); ratio && *ratio >= 0) {
      stated.ratio = *ratio;
      stated.ratio_stated = true;
    }
  }
  return stated;
}

struct Gsas2Items {
  std::optional<double> lam, lam1, lam2, ratio;
  std::string_view type;
};

// GSAS-II's items are `name:value`; of a file of several banks the first bank's come first.
void take_gsas2_item(std::string_view item, Gsas2Items& items) {
  const std::size_t colon = item.find(':');
  if (colon == std::string_view::npos) {
    return;
  }
  const std::string_view name = strip_blanks_and_tabs(item.substr(0, colon));
  const std::string_view value = strip_blanks_and_tabs(item.substr(colon + 1));
  const auto take = [&](std::string_view key, std::optional<double>& slot) {
    if (name == key && !slot) {
      slot = number_value(value);
    }
  };
  take("Lam", items.lam);
  take("Lam1", items.lam1);
  take("Lam2", items.lam2);
  take("I(L2)/I(L1)", items.ratio);
  if (name == "Type" && items.type.empty()) {
    items.type = value;
  }
}

StatedWavelengths gsas2_wavelengths(const Gsas2Items& items) {
  StatedWavelengths stated;
  // The type's last letter tells the scan: C a constant wavelength, T time of flight.
  if (items.type.size() >= 3 && items.type[2] != 'C') {
    return stated;
  }
  if (items.lam && *items.lam > 0) {
    stated.alpha1 = *items.lam;
  } else if (items.lam1 && *items.lam1 > 0) {
    stated.alpha1 = *items.lam1;
    if (items.lam2 && *items.lam2 > 0) {
      stated.alpha2 = *items.lam2;
      if (items.ratio && *items.ratio >= 0) {
        stated.ratio = *items.ratio;
        stated.ratio_stated = true;
      }
    }
  }
  if (stated.any() && items.type.starts_with("PN")) {
    stated.probe = "neutrons";
  }
  return stated;
}

}  // namespace

StatedWavelengths instrument_file_wavelengths(std::string_view text) {
  TextLines lines(text.substr(0, std::min(text.size(), kLookedAt)), false);
  std::string_view line;
  std::optional<std::string_view> icons;
  std::string_view gsas_type;
  Gsas2Items items;
  while (lines.next(line)) {
    if (line.starts_with("INS   HTYPE")) {
      gsas_type = strip_blanks_and_tabs(line.substr(11));
    } else if (line.starts_with("INS  1 ICONS") && !icons) {
      icons = line.substr(12);
    } else if (!line.starts_with("#") && !line.starts_with("INS")) {
      std::size_t from = 0;
      while (from <= line.size()) {
        const std::size_t semicolon = std::min(line.find(';', from), line.size());
        take_gsas2_item(line.substr(from, semicolon - from), items);
        from = semicolon + 1;
      }
    }
  }
  if (icons) {
    // HTYPE names the histogram: P, X or N for the probe, C or T for the scan, as GSAS-II's.
    if (gsas_type.size() >= 3 && gsas_type[2] != 'C') {
      return {};
    }
    StatedWavelengths stated = gsas_wavelengths(*icons);
    if (stated.any() && gsas_type.starts_with("PN")) {
      stated.probe = "neutrons";
    }
    return stated;
  }
  return gsas2_wavelengths(items);
}

double calibrated_wavelength_comment(std::string_view bytes) {
  static constexpr std::string_view kName = "calibrated wavelength";
  const std::string_view head = bytes.substr(0, std::min(bytes.size(), kLookedAt));
  for (std::size_t at = 0; at + kName.size() <= head.size(); ++at) {
    if (!starts_with_nocase(head.substr(at), kName)) {
      continue;
    }
    std::size_t from = at + kName.size();
    // "Calibrated wavelength: 0.413263 A", "= 0.413263", "(A) 0.413263"
    while (from < head.size() && head[from] != '\n' &&
           std::isdigit(static_cast<unsigned char>(head[from])) == 0) {
      ++from;
    }
    std::size_t to = from;
    while (to < head.size() &&
           (std::isdigit(static_cast<unsigned char>(head[to])) != 0 || head[to] == '.')) {
      ++to;
    }
    if (const std::optional<double> value = number_value(head.substr(from, to - from));
        value && *value > 0) {
      return *value;
    }
  }
  return 0;
}

}  // namespace indexprep
