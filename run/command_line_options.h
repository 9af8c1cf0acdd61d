// The options of the command line: their names, which take a value, and what each value
// sets in the command line's answers and settings.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "run/command_line.h"

namespace indexprep {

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
  systems,
  tolerance,
  export_file,
  decimal_comma,
  mcmaille,
  conograph,
  fwhm,
  cells,
  cell,
  json,
  pattern,
  xy,
  smoothing,
  threshold,
  search_range,
  asymmetry,
  kalpha1_only,
  index,
  program_path,
  time_limit,
  jobs,
};

/// An option's long name (without "--"), its letter and whether it takes a value.
struct OptionName {
  std::string_view long_name;
  char short_name;  ///< 0 when there is none
  bool takes_value;
  Option option;
  /// For `Option::program_path`, the program it names.
  IndexingProgram program = IndexingProgram::treor;
};

/// Every option the command line takes.
std::span<const OptionName> every_option();

/// The option of that long name, or null.
const OptionName* long_option(std::string_view name);

/// The option of that letter, or null.
const OptionName* short_option(char name);

/// Takes `value` for `option` into `line`; the text of what is wrong with it otherwise.
std::optional<std::string> apply_option(const OptionName& option, std::string_view value,
                                        CommandLine& line);

}  // namespace indexprep
