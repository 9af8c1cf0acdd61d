#include "run/command_line.h"

#include <cmath>
#include <string_view>

#include "base/padded_text.h"
#include "indexing/peak_conditioning.h"
#include "run/command_line_options.h"
#include "run/option_values.h"

namespace indexprep {

namespace {

// Windows' own way to ask for help, which would otherwise name a file at the drive's root.
bool is_slash_help(std::string_view argument) {
  return argument == "/?" || equal_in_any_case(argument, "/h") ||
         equal_in_any_case(argument, "/help");
}

// With --export, -c may name a column or count beyond nine: "T" or "T,I", each a name or a
// number from 1, the two different.
bool valid_export_columns(std::string_view text) {
  const std::size_t comma = text.find(',');
  const std::string_view first = strip_blanks(text.substr(0, comma));
  const std::string_view second =
      comma == std::string_view::npos ? "x" : strip_blanks(text.substr(comma + 1));
  return !first.empty() && !second.empty() && first != second &&
         second.find(',') == std::string_view::npos && first != "0" && second != "0";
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
  const auto take = [&](const OptionRow& option, std::string_view shown,
                        std::optional<std::string_view> inline_value) {
    if (option.ends != CommandLine::Request::run) {
      ending = CommandLine();
      ending->request = option.ends;
      return false;
    }
    std::string_view value;
    if (option.takes_value()) {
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
    wavelength_given |= option.long_name == "wavelength";
    anode_given |= option.long_name == "anode";
    if (const std::optional<std::string> wrong = apply_option(option, value, line)) {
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
      const OptionRow* option = long_option(name);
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
      const OptionRow* option = at < argument.size() ? short_option(argument[at]) : nullptr;
      if (option == nullptr) {
        ending = usage_error("unrecognized option '" + argument + "'");
        break;
      }
      std::optional<std::string_view> rest;
      if (option->takes_value() && at + 1 < argument.size()) {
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
  if (line.pattern && line.habits.export_file) {
    return usage_error("--pattern and --export read a file two ways; give one");
  }
  // A pattern's columns may hold the esd as a third field.
  if (line.pattern && line.columns_text) {
    if (!pattern_columns(*line.columns_text)) {
      return usage_error("invalid columns '" + *line.columns_text +
                         "' (different fields from 1: T,I or T,I,E)");
    }
    line.columns.reset();
  }
  if (line.columns_text && !line.columns && !line.pattern &&
      (!line.habits.export_file || !valid_export_columns(*line.columns_text))) {
    return usage_error("invalid columns '" + *line.columns_text +
                       "' (two different fields 1 to 9: T or T,I)");
  }
  if (!line.habits.export_file && !line.pattern) {
    line.columns_text.reset();
  }
  if (wavelength_given && anode_given) {
    return usage_error("--wavelength and --anode both give the wavelength; give one");
  }
  // The angle moves by cos θ times this offset; one that is not finite leaves no angle at all.
  if (line.shift && !std::isfinite(shift_offset(*line.shift, line.settings.radius))) {
    return usage_error("the shift and the radius give no finite angle; check --shift and --radius");
  }
  if (line.cells && line.names.empty()) {
    return usage_error("--cells needs the peak file, and the listings to check if any");
  }
  if (line.index && line.cells) {
    return usage_error("--index checks the cells itself; give --index or --cells");
  }
  if (line.index && line.names.empty()) {
    return usage_error("--index needs at least one file to index");
  }
  if (line.batch && line.names.empty()) {
    return usage_error("--batch needs at least one peak file");
  }
  if (line.quiet && !line.is_batch_run()) {
    return usage_error("--quiet is for batch runs (--batch, or --shift and --columns)");
  }
  if (line.names.size() > 1 && !line.is_batch_run() && !line.cells && !line.index) {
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
