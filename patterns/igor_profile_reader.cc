// Not yet read: a placeholder until the reader is written.
#include "patterns/pattern_readers.h"

namespace indexprep {

PatternRead read_igor_profile(std::string_view) {
  return {.pattern = {}, .problem = "not a format read yet"};
}

}  // namespace indexprep
