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

// The options read, taken together: a usage error where they do not go together (or ask what
// no run can do); nothing otherwise, the columns settled as the run reads them.
std::optional<CommandLine> refused_combination(CommandLine& line, bool wavelength_and_anode) {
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
  if (wavelength_and_anode) {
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
  return std::nullopt;
}

// The reading of the arguments from left to right, one option or name at a time.
class ArgumentReading {
 public:
  explicit ArgumentReading(platform::System& system)
      : system_(system), arguments_(system.command_arguments()) {}

  /// The command line the arguments give, before their combinations are checked; or the one
  /// an argument ended the reading with (the help, the version, a usage error).
  CommandLine read() {
    for (; index_ < arguments_.size() && !ending_; ++index_) {
      const std::string& argument = arguments_[index_];
      if (!options_ended_ && system_.takes_slash_options() && is_slash_help(argument)) {
        ending_ = CommandLine();
        ending_->request = CommandLine::Request::help;
      } else if (options_ended_ || argument.empty() || argument.front() != '-') {
        if (!all_blanks(argument)) {
          const std::vector<std::string> names = system_.matching_names(argument);
          line_.names.insert(line_.names.end(), names.begin(), names.end());
        }
      } else if (argument == "--") {
        options_ended_ = true;
      } else if (argument.starts_with("--")) {
        read_long(argument);
      } else {
        read_short(argument);
      }
    }
    return ending_ ? *ending_ : line_;
  }

  /// Both -w and --anode were given.
  bool wavelength_and_anode() const { return wavelength_given_ && anode_given_; }

 private:
  // "--name" or "--name=value".
  void read_long(const std::string& argument) {
    const std::size_t equals = argument.find('=');
    const std::string_view name = std::string_view(argument).substr(2, equals - 2);
    const OptionRow* option = long_option(name);
    if (option == nullptr) {
      ending_ = usage_error("unrecognized option '" + argument + "'");
      return;
    }
    std::optional<std::string_view> inline_value;
    if (equals != std::string::npos) {
      inline_value = std::string_view(argument).substr(equals + 1);
    }
    take(*option, "--" + std::string(name), inline_value);
  }

  // Short options, bundled: each letter a flag until one takes the rest as its value.
  void read_short(const std::string& argument) {
    for (std::size_t at = 1; at < argument.size() || at == 1; ++at) {
      const OptionRow* option = at < argument.size() ? short_option(argument[at]) : nullptr;
      if (option == nullptr) {
        ending_ = usage_error("unrecognized option '" + argument + "'");
        return;
      }
      std::optional<std::string_view> rest;
      if (option->takes_value() && at + 1 < argument.size()) {
        rest = std::string_view(argument).substr(at + 1);
      }
      if (!take(*option, std::string("-") + argument[at], rest) || rest) {
        return;
      }
    }
  }

  // Takes one option, its value from `inline_value` or the next argument; false when the
  // reading ends with it.
  bool take(const OptionRow& option, std::string_view shown,
            std::optional<std::string_view> inline_value) {
    if (option.ends != CommandLine::Request::run) {
      ending_ = CommandLine();
      ending_->request = option.ends;
      return false;
    }
    std::string_view value;
    if (option.takes_value()) {
      if (inline_value) {
        value = *inline_value;
      } else if (index_ + 1 < arguments_.size()) {
        value = arguments_[++index_];
      } else {
        ending_ = usage_error("option '" + std::string(shown) + "' needs a value");
        return false;
      }
    } else if (inline_value) {
      ending_ = usage_error("option '" + std::string(shown) + "' takes no value");
      return false;
    }
    wavelength_given_ |= option.long_name == "wavelength";
    anode_given_ |= option.long_name == "anode";
    if (const std::optional<std::string> wrong = apply_option(option, value, line_)) {
      ending_ = usage_error(*wrong);
      return false;
    }
    return true;
  }

  platform::System& system_;
  const std::vector<std::string> arguments_;
  std::size_t index_ = 0;
  CommandLine line_;
  bool options_ended_ = false;
  bool wavelength_given_ = false;
  bool anode_given_ = false;
  std::optional<CommandLine> ending_;  // set by the argument that ends the reading
};

}  // namespace

CommandLine read_command_line(platform::System& system) {
  ArgumentReading reading(system);
  CommandLine line = reading.read();
  if (line.request != CommandLine::Request::run) {
    return line;
  }
  if (std::optional<CommandLine> refused =
          refused_combination(line, reading.wavelength_and_anode())) {
    return *refused;
  }
  return line;
}

}  // namespace indexprep
