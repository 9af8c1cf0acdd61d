#include "run/command_line_options.h"

#include "records/output_fields.h"
#include "run/option_values.h"

namespace indexprep {

namespace {

constexpr OptionName kOptions[] = {
    {"help", 'h', false, Option::help},
    {"version", 0, false, Option::version},
    {"shift", 's', true, Option::shift},
    {"columns", 'c', true, Option::columns},
    {"batch", 'b', false, Option::batch},
    {"quiet", 'q', false, Option::quiet},
    {"wavelength", 'w', true, Option::wavelength},
    {"anode", 0, true, Option::anode},
    {"d-spacing", 'd', false, Option::d_spacing},
    {"zero", 'z', true, Option::zero},
    {"radius", 0, true, Option::radius},
    {"lines", 'n', true, Option::lines},
    {"max-volume", 0, true, Option::max_volume},
    {"max-edge", 0, true, Option::max_edge},
    {"max-beta", 0, true, Option::max_beta},
    {"triclinic", 0, false, Option::triclinic},
    {"systems", 0, true, Option::systems},
    {"tolerance", 0, true, Option::tolerance},
    {"export", 0, false, Option::export_file},
    {"decimal-comma", 0, false, Option::decimal_comma},
    {"mcmaille", 0, false, Option::mcmaille},
    {"conograph", 0, false, Option::conograph},
    {"fwhm", 0, true, Option::fwhm},
    {"cells", 0, false, Option::cells},
    {"cell", 0, true, Option::cell},
    {"json", 0, false, Option::json},
    {"pattern", 0, false, Option::pattern},
    {"xy", 0, false, Option::xy},
    {"smoothing", 0, true, Option::smoothing},
    {"threshold", 0, true, Option::threshold},
    {"range", 0, true, Option::search_range},
    {"asymmetry", 0, false, Option::asymmetry},
    {"kalpha1-only", 0, false, Option::kalpha1_only},
    {"index", 0, false, Option::index},
    {"treor-program", 0, true, Option::program_path, IndexingProgram::treor},
    {"ito-program", 0, true, Option::program_path, IndexingProgram::ito},
    {"dicvol-program", 0, true, Option::program_path, IndexingProgram::dicvol},
    {"mcmaille-program", 0, true, Option::program_path, IndexingProgram::mcmaille},
    {"conograph-program", 0, true, Option::program_path, IndexingProgram::conograph},
    {"time-limit", 0, true, Option::time_limit},
    {"jobs", 'j', true, Option::jobs},
};

}  // namespace

std::span<const OptionName> every_option() {
  return kOptions;
}

const OptionName* long_option(std::string_view name) {
  for (const OptionName& option : kOptions) {
    if (option.long_name == name) {
      return &option;
    }
  }
  return nullptr;
}

const OptionName* short_option(char name) {
  for (const OptionName& option : kOptions) {
    if (option.short_name != 0 && option.short_name == name) {
      return &option;
    }
  }
  return nullptr;
}

namespace {

std::optional<double> decimal_within(std::string_view text, double lowest, double highest) {
  const std::optional<double> value = plain_decimal(text);
  if (!value || *value < lowest || *value > highest) {
    return std::nullopt;
  }
  return value;
}

// The places each value keeps in the files, so that every record stays within 80 columns
// ("VOL=1234.56789012345" would run TREOR's keyword record past it): more digits are rounded
// from the decimal typed.
constexpr int kLimitPlaces = 2;  // volume, edge and angle
constexpr int kTolerancePlaces = 3;
constexpr int kWidthPlaces = 4;  // the peak file's F9.4

// --systems: the systems named, each once or more, split by commas; the last --systems holds,
// and --triclinic adds triclinic to it. False, and nothing set, for an empty name or one of
// no system.
bool searched_systems(std::string_view names, IndexingSettings& settings) {
  IndexingSettings::SearchedSystems systems{false, false, false, false, false, false};
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = names.find(',', from);
    const std::string_view name = names.substr(from, comma - from);
    if (name == "cubic") {
      systems.cubic = true;
    } else if (name == "tetragonal") {
      systems.tetragonal = true;
    } else if (name == "hexagonal") {
      systems.hexagonal = true;
    } else if (name == "orthorhombic") {
      systems.orthorhombic = true;
    } else if (name == "monoclinic") {
      systems.monoclinic = true;
    } else if (name == "triclinic") {
      systems.triclinic = true;
    } else {
      return false;
    }
    if (comma == std::string_view::npos) {
      break;
    }
    from = comma + 1;
  }
  settings.systems = systems;
  return true;
}

// Puts `value` in `setting` when there is one; `refusal` otherwise.
std::optional<std::string> set_or_refuse(std::optional<double> value, double& setting,
                                         std::string refusal) {
  if (!value) {
    return refusal;
  }
  setting = *value;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> apply_option(const OptionName& named, std::string_view value,
                                        CommandLine& line) {
  const Option option = named.option;
  const std::string quoted = " '" + std::string(value) + "'";
  IndexingSettings& settings = line.settings;
  switch (option) {
    case Option::help:
    case Option::version:
      return std::nullopt;
    case Option::shift:
      line.shift = shift_value(value);
      return line.shift ? std::nullopt : std::optional("invalid shift" + quoted);
    case Option::columns:
      // An export's columns may be named, or lie beyond the ninth; whether this run reads
      // one is known once every option is read.
      line.columns = column_pair(value);
      line.columns_text = std::string(value);
      return std::nullopt;
    case Option::batch:
      line.batch = true;
      return std::nullopt;
    case Option::quiet:
      line.quiet = true;
      return std::nullopt;
    case Option::wavelength: {
      const std::optional<WavelengthTexts> wavelength = typed_wavelength(value);
      if (!wavelength) {
        return "invalid wavelength" + quoted + " (0.1 to 9.99999 Angstrom)";
      }
      line.wavelength_given = true;
      settings.wavelength = wavelength->wavelength;
      settings.wavelength_text = wavelength->text;
      settings.ito_wavelength_text = wavelength->ito_text;
      return std::nullopt;
    }
    case Option::anode: {
      const std::optional<AnodeLine> anode = anode_line(value);
      if (!anode) {
        return "invalid anode" + quoted + " (Cu, Co, Fe, Cr, Mo or Ag)";
      }
      line.wavelength_given = true;
      line.anode_alpha2 = anode->alpha2;
      settings.wavelength = anode->wavelength;
      settings.wavelength_text = anode->text;
      settings.ito_wavelength_text = anode->ito_text;
      return std::nullopt;
    }
    case Option::d_spacing:
      line.d_spacing = true;
      return std::nullopt;
    case Option::zero:
      line.zero_given = true;
      return set_or_refuse(decimal_within(value, -10, 10), settings.zero_error,
                           "invalid zero error" + quoted + " (-10 to 10 degrees)");
    case Option::radius:
      line.radius_given = true;
      // A goniometer is some 100 to 300 mm; below 10 mm a shift moves angles by degrees
      // beyond any instrument, and towards nothing finite.
      return set_or_refuse(decimal_within(value, 10, 10000), settings.radius,
                           "invalid radius" + quoted + " (10 to 10000 mm)");
    case Option::lines: {
      const std::optional<int> lines = whole_number(value);
      if (!lines || *lines < 1 || *lines > PeakTable::kCapacity) {
        return "invalid number of lines" + quoted + " (1 to 256)";
      }
      line.line_cap = *lines;
      line.line_cap_given = true;
      return std::nullopt;
    }
    case Option::max_volume:
      settings.max_volume_given = true;
      return set_or_refuse(
          rounded_within(value, kLimitPlaces, 10, 1e6, true), settings.max_volume,
          "invalid largest volume" + quoted + " (more than 10, at most 1000000 cubic Angstrom)");
    case Option::max_edge:
      settings.max_edge_given = true;
      return set_or_refuse(
          rounded_within(value, kLimitPlaces, 2, 1000, true), settings.max_edge,
          "invalid largest edge" + quoted + " (more than 2, at most 1000 Angstrom)");
    case Option::max_beta:
      return set_or_refuse(rounded_within(value, kLimitPlaces, 90, 150), settings.max_beta,
                           "invalid largest beta" + quoted + " (90 to 150 degrees)");
    case Option::triclinic:
      settings.triclinic = true;
      return std::nullopt;
    case Option::systems:
      return searched_systems(value, settings)
                 ? std::nullopt
                 : std::optional<std::string>(
                       "invalid systems" + quoted +
                       " (names from cubic, tetragonal, hexagonal, orthorhombic, monoclinic, "
                       "triclinic, split by commas)");
    case Option::tolerance:
      // DICVOL reads a tolerance of 1 as "each line carries its own error" and would take
      // every second angle for one; only values below it are tolerances.
      return set_or_refuse(rounded_within(value, kTolerancePlaces, 0, 0.999, true),
                           settings.tolerance,
                           "invalid tolerance" + quoted + " (0.001 to 0.999 degree)");
    case Option::export_file:
      line.habits.export_file = true;
      return std::nullopt;
    case Option::decimal_comma:
      line.habits.decimal_comma = true;
      return std::nullopt;
    case Option::mcmaille:
      line.mcmaille = true;
      return std::nullopt;
    case Option::conograph:
      line.conograph = true;
      return std::nullopt;
    case Option::cells:
      line.cells = true;
      return std::nullopt;
    case Option::cell:
      if (!typed_cell(value)) {
        return "invalid cell" + quoted + " (a b c, or a b c alpha beta gamma, of a cell)";
      }
      line.typed_cells.emplace_back(value);
      return std::nullopt;
    case Option::json:
      line.json = true;
      return std::nullopt;
    case Option::pattern:
      line.pattern = true;
      return std::nullopt;
    case Option::xy:
      line.xy = true;
      return std::nullopt;
    case Option::asymmetry:
      line.asymmetry = true;
      return std::nullopt;
    case Option::kalpha1_only:
      line.kalpha1_only = true;
      return std::nullopt;
    case Option::smoothing: {
      // A cubic needs five points to smooth anything; past a few hundred it flattens any peak.
      const std::optional<int> points = whole_number(value);
      if (!points || *points < 5 || *points > 501) {
        return "invalid smoothing" + quoted + " (5 to 501 points)";
      }
      line.smoothing_points = points;
      return std::nullopt;
    }
    case Option::threshold:
      return set_or_refuse(decimal_within(value, 0.5, 1000), line.threshold,
                           "invalid threshold" + quoted + " (0.5 to 1000 sigma)");
    case Option::search_range: {
      const std::size_t colon = value.find(':');
      const std::optional<double> from = colon == std::string_view::npos
                                             ? std::nullopt
                                             : decimal_within(value.substr(0, colon), 0, 180);
      const std::optional<double> to = colon == std::string_view::npos
                                           ? std::nullopt
                                           : decimal_within(value.substr(colon + 1), 0, 180);
      if (!from || !to || *from >= *to) {
        return "invalid range" + quoted + " (FROM:TO in degrees 2theta, 0 to 180, FROM below TO)";
      }
      line.search_range = std::pair(*from, *to);
      return std::nullopt;
    }
    case Option::index:
      line.index = true;
      return std::nullopt;
    case Option::program_path:
      if (value.empty()) {
        return "--" + std::string(named.long_name) + " needs the program's path";
      }
      line.program_paths[static_cast<std::size_t>(named.program)] = std::string(value);
      return std::nullopt;
    case Option::time_limit: {
      const std::optional<int> seconds = whole_number(value);
      if (!seconds || *seconds < 1 || *seconds > 86400) {
        return "invalid time limit" + quoted + " (1 to 86400 seconds)";
      }
      line.time_limit = *seconds;
      return std::nullopt;
    }
    case Option::jobs: {
      // The platform runs 64 programs at once at most.
      const std::optional<int> jobs = whole_number(value);
      if (!jobs || *jobs < 1 || *jobs > 64) {
        return "invalid number of jobs" + quoted + " (1 to 64)";
      }
      line.jobs = jobs;
      return std::nullopt;
    }
    case Option::fwhm:
      settings.fwhm_given = true;
      return set_or_refuse(rounded_within(value, kWidthPlaces, 0.001, 5), settings.fwhm,
                           "invalid width" + quoted + " (0.001 to 5 degrees)");
  }
  return std::nullopt;
}

}  // namespace indexprep
