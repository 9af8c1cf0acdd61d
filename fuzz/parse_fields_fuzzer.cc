// Any line, any cut-off from 1 to 16: the parser returns a count within its bounds or one of
// its two codes, writes no slot beyond the cut-off, and reports an error only with -2.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "peaks/field_parser.h"

namespace {

class Console final : public indexprep::RecordDestination {
 public:
  void take_record(std::string_view characters, bool /*terminated*/) override {
    if (characters.size() != 100) {
      std::abort();
    }
    ++records;
  }
  int records = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const int max_values = 1 + data[0] % 16;
  const std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
  indexprep::FieldValues values;
  values.slots.fill(-7.0f);
  Console console;
  const int result = indexprep::parse_fields(line, max_values, values, console);
  if (result < indexprep::kSyntaxError || result > max_values) {
    std::abort();
  }
  if ((result == indexprep::kSyntaxError) != (console.records == 1) || console.records > 1) {
    std::abort();
  }
  for (int slot = max_values + 1; slot <= indexprep::FieldValues::kSlots; ++slot) {
    if (values.slot(slot) != -7.0f) {
      std::abort();
    }
  }
  return 0;
}
