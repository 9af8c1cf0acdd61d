#include "run/command_line.h"

#include <algorithm>
#include <string_view>

#include "base/padded_text.h"
#include "records/output_fields.h"
#include "run/option_values.h"

namespace indexprep {

namespace {

enum class Option {
  help,
  version,
  shift,
  columns,
  batch,
  quiet,
  wavelength,
  anode,
  d_spacing,
  zero,
  radius,
  lines,
  max_volume,
  max_edge,
  max_beta,
  triclinic,
  tolerance,
  export_file,
  decimal_comma,
  mcmaille,
};

struct OptionName {
  std::string_view long_name;
  char short_name;  ///< 0 when there is none
  bool takes_value;
  Option option;
};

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
    {"tolerance", 0, true, Option::tolerance},
    {"export", 0, false, Option::export_file},
    {"decimal-comma", 0, false, Option::decimal_comma},
    {"mcmaille", 0, false, Option::mcmaille},
};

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

// Windows' own way to ask for help, which would otherwise name a file at the drive's root.
bool is_slash_help(std::string_view argument) {
  std::string lower(argument);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower == "/?" || lower == "/h" || lower == "/help";
}

std::optional<double> decimal_within(std::string_view text, double lowest, double highest) {
  const std::optional<double> value = plain_decimal(text);
  if (!value || *value < lowest || *value > highest) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> decimal_above(std::string_view text, double bound, double highest) {
  const std::optional<double> value = decimal_within(text, bound, highest);
  if (!value || *value <= bound) {
    return std::nullopt;
  }
  return value;
}

// Takes `value` for `option`; the text of what is wrong with it otherwise.
std::optional<std::string> apply(Option option, std::string_view value, CommandLine& line) {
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
      line.columns = column_pair(value);
      if (line.columns) {
        return std::nullopt;
      }
      return "invalid columns" + quoted + " (two different fields 1 to 9: T or T,I)";
    case Option::batch:
      line.batch = true;
      return std::nullopt;
    case Option::quiet:
      line.quiet = true;
      return std::nullopt;
    case Option::wavelength: {
      const std::optional<double> wavelength = decimal_within(value, 0.1, 9.99999);
      if (!wavelength) {
        return "invalid wavelength" + quoted + " (0.1 to 9.99999 Angstrom)";
      }
      settings.wavelength = *wavelength;
      settings.wavelength_text = shortest_decimal(*wavelength);
      settings.ito_wavelength_text = fixed_decimal(*wavelength, 5);
      return std::nullopt;
    }
    case Option::anode: {
      const std::optional<AnodeLine> anode = anode_line(value);
      if (!anode) {
        return "invalid anode" + quoted + " (Cu, Co, Fe, Cr, Mo or Ag)";
      }
      settings.wavelength = anode->wavelength;
      settings.wavelength_text = anode->text;
      settings.ito_wavelength_text = anode->ito_text;
      return std::nullopt;
    }
    case Option::d_spacing:
      line.d_spacing = true;
      return std::nullopt;
    case Option::zero: {
      const std::optional<double> zero = decimal_within(value, -10, 10);
      settings.zero_error = zero.value_or(0);
      return zero ? std::nullopt : std::optional("invalid zero error" + quoted + " (-10 to 10 degrees)");
    }
    case Option::radius: {
      const std::optional<double> radius = decimal_above(value, 0, 10000);
      settings.radius = radius.value_or(250);
      return radius ? std::nullopt
                    : std::optional("invalid radius" + quoted + " (more than 0, at most 10000 mm)");
    }
    case Option::lines: {
      const std::optional<int> lines = whole_number(value);
      if (!lines || *lines < 1 || *lines > PeakTable::kCapacity) {
        return "invalid number of lines" + quoted + " (1 to 256)";
      }
      line.line_cap = *lines;
      return std::nullopt;
    }
    case Option::max_volume: {
      const std::optional<double> volume = decimal_above(value, 10, 1e6);
      settings.max_volume = volume.value_or(0);
      return volume ? std::nullopt
                    : std::optional("invalid largest volume" + quoted +
                                    " (more than 10, at most 1000000 cubic Angstrom)");
    }
    case Option::max_edge: {
      const std::optional<double> edge = decimal_above(value, 2, 1000);
      settings.max_edge = edge.value_or(0);
      return edge ? std::nullopt
                  : std::optional("invalid largest edge" + quoted +
                                  " (more than 2, at most 1000 Angstrom)");
    }
    case Option::max_beta: {
      const std::optional<double> beta = decimal_within(value, 90, 150);
      settings.max_beta = beta.value_or(0);
      return beta ? std::nullopt
                  : std::optional("invalid largest beta" + quoted + " (90 to 150 degrees)");
    }
    case Option::triclinic:
      settings.triclinic = true;
      return std::nullopt;
    case Option::tolerance: {
      const std::optional<double> tolerance = decimal_above(value, 0, 1);
      settings.tolerance = tolerance.value_or(0);
      return tolerance ? std::nullopt
                       : std::optional("invalid tolerance" + quoted +
                                       " (more than 0, at most 1 degree)");
    }
    case Option::export_file:
      line.habits.export_file = true;
      return std::nullopt;
    case Option::decimal_comma:
      line.habits.decimal_comma = true;
      return std::nullopt;
    case Option::mcmaille:
      line.mcmaille = true;
      return std::nullopt;
  }
  return std::nullopt;
}

CommandLine usage_error(std::string message) {
  CommandLine line;
  line.request = CommandLine::Request::usage_error;
  line.usage_error = {"indexprep: " + std::move(message),
                      "Try 'indexprep --help' for more information."};
  return line;
}

}  // namespace

CommandLine read_command_line(platform::System& system) {
  const std::vector<std::string> arguments = system.command_arguments();
  CommandLine line;
  bool options_ended = false;
  bool wavelength_given = false;
  bool anode_given = false;
  std::optional<CommandLine> ending;  // set by the argument that ends the reading
  std::size_t index = 0;
  // Takes one option, its value from `inline_value` or the next argument; false when the
  // reading ends with it.
  const auto take = [&](const OptionName& option, std::string_view shown,
                        std::optional<std::string_view> inline_value) {
    if (option.option == Option::help || option.option == Option::version) {
      ending = CommandLine();
      ending->request =
          option.option == Option::help ? CommandLine::Request::help : CommandLine::Request::version;
      return false;
    }
    std::string_view value;
    if (option.takes_value) {
      if (inline_value) {
        value = *inline_value;
      } else if (index + 1 < arguments.size()) {
        value = arguments[++index];
      } else {
        ending = usage_error("option '" + std::string(shown) + "' needs a value");
        return false;
      }
    } else if (inline_value) {
      ending = usage_error("option '" + std::string(shown) + "' takes no value");
      return false;
    }
    wavelength_given |= option.option == Option::wavelength;
    anode_given |= option.option == Option::anode;
    if (const std::optional<std::string> wrong = apply(option.option, value, line)) {
      ending = usage_error(*wrong);
      return false;
    }
    return true;
  };
  for (; index < arguments.size() && !ending; ++index) {
    const std::string& argument = arguments[index];
    if (!options_ended && system.takes_slash_options() && is_slash_help(argument)) {
      ending = CommandLine();
      ending->request = CommandLine::Request::help;
      break;
    }
    if (options_ended || argument.empty() || argument.front() != '-') {
      if (!all_blanks(argument)) {
        const std::vector<std::string> names = system.matching_names(argument);
        line.names.insert(line.names.end(), names.begin(), names.end());
      }
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    if (argument.starts_with("--")) {
      const std::size_t equals = argument.find('=');
      const std::string_view name = std::string_view(argument).substr(2, equals - 2);
      const OptionName* option = long_option(name);
      if (option == nullptr) {
        ending = usage_error("unrecognized option '" + argument + "'");
        break;
      }
      std::optional<std::string_view> inline_value;
      if (equals != std::string::npos) {
        inline_value = std::string_view(argument).substr(equals + 1);
      }
      take(*option, "--" + std::string(name), inline_value);
      continue;
    }
    // Short options, bundled: each letter a flag until one takes the rest as its value.
    for (std::size_t at = 1; at < argument.size() || at == 1; ++at) {
      const OptionName* option = at < argument.size() ? short_option(argument[at]) : nullptr;
      if (option == nullptr) {
        ending = usage_error("unrecognized option '" + argument + "'");
        break;
      }
      std::optional<std::string_view> rest;
      if (option->takes_value && at + 1 < argument.size()) {
        rest = std::string_view(argument).substr(at + 1);
      }
      if (!take(*option, std::string("-") + argument[at], rest) || rest) {
        break;
      }
    }
  }
  if (ending) {
    return *ending;
  }
  if (wavelength_given && anode_given) {
    return usage_error("--wavelength and --anode both give the wavelength; give one");
  }
  if (line.batch && line.names.empty()) {
    return usage_error("--batch needs at least one peak file");
  }
  if (line.quiet && !line.is_batch_run()) {
    return usage_error("--quiet is for batch runs (--batch, or --shift and --columns)");
  }
  if (line.names.size() > 1 && !line.is_batch_run()) {
    CommandLine refused;
    refused.request = CommandLine::Request::usage_error;
    refused.usage_error = {
        "indexprep: one peak file at a time in the dialogue; several need --batch (see BATCH "
        "USE in the manual)"};
    return refused;
  }
  return line;
}

}  // namespace indexprep
