// What the dialogue settles for one run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/padded_text.h"

namespace indexprep {

struct RunSettings {
  LongText input_name;
  /// The input name without its last three characters; the outputs add tre, ito and dic.
  LongText base_name;
  /// The sample displacement in millimetres, as typed.
  float sample_shift = 0;
  std::int32_t two_theta_column = 3;
  std::int32_t intensity_column = 1;
  bool columns_typed = false;  ///< the column question had a reply other than Enter
  /// An export's column question answered other than by Enter: the columns as typed.
  std::optional<std::string> export_columns_reply;
};

}  // namespace indexprep
