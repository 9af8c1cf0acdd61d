// The files of Conograph's folder, by name, with the writer of each.
#pragma once

#include <array>
#include <string>

#include "indexing/output_file.h"

namespace indexprep {

struct ConographOutput {
  std::string name;  ///< inside the folder
  FileBody write_records;
};

/// The control file of the fixed name Conograph looks for, then the parameter and peak files
/// it names, all in `folder` and named after `stem`.
std::array<ConographOutput, 3> conograph_outputs(const std::string& folder,
                                                 const std::string& stem);

}  // namespace indexprep
