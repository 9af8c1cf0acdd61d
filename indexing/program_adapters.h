// The indexing programs `--index` runs, one row each: where a user has it (its option, its
// environment variable, its names on PATH), which of the conversion's files it reads, how its
// common builds are called on them, and the listing it leaves, kept beside the peak file under
// the name the cell check reads.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace indexprep {

enum class IndexingProgram { treor, ito, dicvol, mcmaille, conograph };

struct ProgramAdapter {
  IndexingProgram program;
  std::string_view said;                  ///< "DICVOL91", as the run names it
  std::string_view option;                ///< "dicvol-program": `--dicvol-program PATH` names it
  std::string_view environment;           ///< "INDEXPREP_DICVOL": names it where no option does
  std::array<std::string_view, 3> names;  ///< looked for on PATH in order; empty ones unused
  /// Whether the cell check reads its listing (it reads no TREOR or ITO listing).
  bool checked;
};

/// One call of a program on the files of one peak file, in a working folder of its own.
struct ProgramCall {
  /// Each file to copy in: its name beside the peak file, then its name in the folder.
  std::vector<std::pair<std::string, std::string>> inputs;
  std::vector<std::string> arguments;    ///< after the program's path
  std::string standard_input;            ///< the names the builds that ask for them are given
  std::vector<std::string> environment;  ///< "NAME=value" entries its run's environment gains
  std::string listing;                   ///< the listing it leaves in the folder
  std::string listing_beside;            ///< the name it is kept under beside the peak file
};

/// Every program, in the order they are run and said.
std::span<const ProgramAdapter> indexing_programs();

/// How `adapter`'s program is called on the conversion's files of base name `base` ("x." of
/// x.pks), Conograph's folder holding files named after `conograph_stem`; `seconds` is the
/// time it may take, which McMaille is told so that it writes its listing before.
ProgramCall program_call(const ProgramAdapter& adapter, std::string_view base,
                         std::string_view conograph_stem, int seconds);

}  // namespace indexprep
