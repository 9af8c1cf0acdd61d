// What a batch run does with each peak file named, settled before anything is written: no
// file's outputs may replace another peak file of the run or the files an earlier one wrote,
// a file named twice is converted once, and the McMaille files of an earlier run are left out.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace indexprep {

/// The peak file's name without its last three characters, whatever they are ("sample.pks"
/// gives "sample.", "data" "d"), but never cut beyond the last folder separator, so that
/// "../sub/ab" gives "../sub/" and the outputs stay in the peak file's folder. For an export or
/// a measured pattern (`export_file`) whose name's extension is not three characters long, its
/// stem and the point: "alumina.histogramIgor" and "alumina" give "alumina.".
std::string output_base_name(std::string_view peak_file, std::string_view folder_separators,
                             bool export_file = false);

struct BatchStep {
  enum class Action {
    convert,
    again,             ///< the same file as an earlier name (another spelling, a link): skipped
    own_mcmaille,      ///< a McMaille file this program wrote: left out, said on standard error
    own_cell_table,    ///< the cell check's kept table: left out alike
    replaces_input,    ///< its outputs would replace another peak file of the run
    replaces_outputs,  ///< its outputs would replace those of an earlier peak file
  };
  Action action = Action::convert;
  /// For a file not converted, the peak file whose files (or which itself) would be replaced.
  std::string other;
};

/// The names of the files a conversion writes for this peak file.
using OutputNames = std::function<std::vector<std::string>(const std::string& peak_file)>;

/// One step per name of `peak_files`, in order; names are compared as opened, and as files
/// where they exist.
std::vector<BatchStep> plan_batch(platform::System& system,
                                  const std::vector<std::string>& peak_files,
                                  const OutputNames& outputs_of);

}  // namespace indexprep
