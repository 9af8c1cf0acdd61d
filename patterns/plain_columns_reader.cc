// Not yet read: a placeholder until the reader is written.
#include "patterns/pattern_readers.h"

namespace indexprep {

PatternRead read_plain_columns(std::string_view, const PlainColumns&) {
  return {.pattern = {}, .problem = "not a format read yet"};
}

}  // namespace indexprep
