#include "run/conograph_output.h"

#include "indexing/conograph_files.h"

namespace indexprep {

std::array<ConographOutput, 3> conograph_outputs(const std::string& folder,
                                                 const std::string& stem) {
  return {{{folder + "/cntl.inp.xml", write_conograph_control},
           {folder + "/" + stem + ".inp.xml", write_conograph_parameters},
           {folder + "/" + stem + "_pks.histogramIgor", write_conograph_peaks}}};
}

}  // namespace indexprep
