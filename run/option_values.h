// The values that options take, read from their text: plain decimals, the column pair and the
// anodes' wavelengths. Each gives nothing for a text that is not such a value.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "indexing/indexing_settings.h"
#include "patterns/pattern_readers.h"
#include "peaks/peak_list_reader.h"

namespace indexprep {

/// A number written as plain decimals, with an optional sign and exponent ("5", "-0.1", ".05",
/// "1e-2", "+3"); no expression, nothing before or after it, nothing infinite or not a number.
std::optional<double> plain_decimal(std::string_view text);

/// `text`, a plain decimal, rounded to `places` from its typed digits, then taken when it lies
/// in [lowest, highest] (above `lowest` only, when `above`).
std::optional<double> rounded_within(std::string_view text, int places, double lowest,
                                     double highest, bool above = false);

/// A plain decimal that the shift reply could also give: rounded to double from its exact
/// decimal value, then to single precision, as the reply is, and finite there.
std::optional<float> shift_value(std::string_view text);

/// A whole number written in decimal digits only ("25").
std::optional<int> whole_number(std::string_view text);

/// "T" or "T,I": the 2θ field and the intensity field, whole numbers 1 to 9; "T" alone reads
/// no intensities (intensity field 0), as the column reply does. Two equal fields are no pair:
/// the angle would be read as its own intensity.
std::optional<PeakColumns> column_pair(std::string_view text);

/// "T,I" or "T,I,E": a measured pattern's 2θ, intensity and esd fields, whole numbers from 1
/// and all different; "T,I" takes no esd from the file.
std::optional<PlainColumns> pattern_columns(std::string_view text);

/// A cell typed as "a b c" (right angles) or "a b c alpha beta gamma", in Å and degrees,
/// blanks or commas between: six numbers, or nothing when they close no cell.
std::optional<std::array<double, 6>> typed_cell(std::string_view text);

/// A wavelength as a run writes it: its value, its text in the TREOR and DICVOL files and its
/// text on the ITO card.
struct WavelengthTexts {
  double wavelength;
  std::string text;
  std::string ito_text;
};

/// The wavelengths a run takes, in Å, whoever states them.
constexpr double kShortestWavelength = 0.1;
constexpr double kLongestWavelength = 9.99999;

/// A wavelength typed with -w or stated by an export, 0.1 to 9.99999 Å: rounded half up from
/// the digits written, to six places for its value and the TREOR and DICVOL files and to five
/// for the ITO card (1.196175 gives 1.19618 there); nothing for any other text.
std::optional<WavelengthTexts> typed_wavelength(std::string_view text);

/// An anode's Kα1 line: the wavelength, its text in the TREOR and DICVOL files and on the ITO
/// card; and its Kα2 line, which a measured pattern's peak search sets apart.
struct AnodeLine {
  double wavelength;
  std::string_view text;
  std::string_view ito_text;
  double alpha2;
};

/// The Kα1 line of the anode named `name` (Cu, Co, Fe, Cr, Mo or Ag, in any letter case).
std::optional<AnodeLine> anode_line(std::string_view name);

/// The systems named, each once or more, split by commas ("cubic,hexagonal"): those searched,
/// the others not; nothing for an empty name or one of no system.
std::optional<IndexingSettings::SearchedSystems> typed_systems(std::string_view names);

/// A range "FROM:TO" in degrees 2θ, both plain decimals in [0, 180] and FROM below TO.
std::optional<std::pair<double, double>> typed_range(std::string_view text);

}  // namespace indexprep
