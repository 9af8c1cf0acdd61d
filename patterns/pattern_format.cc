// Not yet told: a placeholder until the formats are told apart.
#include "patterns/pattern_format.h"

namespace indexprep {

PatternFormat pattern_format(std::string_view) {
  return PatternFormat::none;
}

PatternRead read_pattern(std::string_view bytes, const PlainColumns& columns) {
  return read_plain_columns(bytes, columns);
}

}  // namespace indexprep
