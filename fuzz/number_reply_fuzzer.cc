// Any reply line: the number reply either refuses it or gives a value, and looks at nothing
// beyond column 12.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "records/number_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::optional<float> value = indexprep::parse_number_reply(line);
  const std::optional<float> first_twelve = indexprep::parse_number_reply(line.substr(0, 12));
  if (value.has_value() != first_twelve.has_value()) {
    std::abort();
  }
  if (value && !std::isnan(*value) && *value != *first_twelve) {
    std::abort();
  }
  return 0;
}
