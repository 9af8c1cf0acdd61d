// Any float in each real field the program writes: exactly w characters, and where the field
// shows a number, it reads back as the value rounded to d decimals (glibc's printf rounds the
// exact binary value too, so it serves as the independent reference here).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "records/output_fields.h"

namespace {

struct Field {
  int width;
  int decimals;
};
constexpr Field kFields[] = {{7, 3}, {8, 3}, {13, 3}, {12, 5}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(float)) {
    return 0;
  }
  float value = 0;
  std::memcpy(&value, data, sizeof value);
  for (const Field& field : kFields) {
    const std::string text = indexprep::format_real(value, field.width, field.decimals);
    if (text.size() != static_cast<std::size_t>(field.width)) {
      std::abort();
    }
    if (std::isnan(value) || std::isinf(value) ||
        text == std::string(static_cast<std::size_t>(field.width), '*')) {
      continue;
    }
    char reference[128];
    std::snprintf(reference, sizeof reference, "%.*f", field.decimals, static_cast<double>(value));
    // The whole field reads back: blanks, then a number, and nothing after it.
    char* end = nullptr;
    const double shown = std::strtod(text.c_str(), &end);
    if (*end != '\0' || shown != std::strtod(reference, nullptr)) {
      std::abort();
    }
    if (text.find('-') != std::string::npos && std::strtod(reference, nullptr) == 0) {
      std::abort();  // a value that rounds to zero shows no sign
    }
  }
  return 0;
}
