// Any bytes as a measured pattern of the binary and text formats: the first byte picks the
// reader (or the dispatch by content), the rest is the file. Every reader ends, and a pattern
// it gives is whole: its three columns of one length within the bound, its 2θ rising, its
// values finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "patterns/pattern_format.h"
#include "patterns/pattern_readers.h"
#include "patterns/unread_files.h"

namespace {

indexprep::PatternRead read(std::uint8_t reader, std::string_view bytes) {
  switch (reader % 7) {
    case 0:
      return indexprep::read_bruker_raw(bytes);
    case 1:
      return indexprep::read_rigaku_ras(bytes);
    case 2:
      return indexprep::read_gsas(bytes);
    case 3:
      return indexprep::read_powder_cif(bytes);
    case 4:
      return indexprep::read_igor_profile(bytes);
    case 5:
      return indexprep::read_plain_columns(bytes, {.two_theta = 1, .intensity = 2, .esd = 3});
    default:
      (void)indexprep::pattern_format(bytes);
      (void)indexprep::format_needs_whole_file(bytes);
      (void)indexprep::pattern_rows(bytes);
      return indexprep::read_pattern(bytes, {});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const indexprep::PatternRead result = read(data[0], bytes);
  if (!result.ok()) {
    return 0;
  }
  const indexprep::Pattern& pattern = result.pattern;
  const std::size_t count = pattern.two_theta.size();
  if (count == 0 || count > indexprep::Pattern::kMostPoints || pattern.intensity.size() != count ||
      pattern.esd.size() != count) {
    std::abort();
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!std::isfinite(pattern.two_theta[i]) || !std::isfinite(pattern.intensity[i]) ||
        !std::isfinite(pattern.esd[i]) ||
        (i > 0 && pattern.two_theta[i] <= pattern.two_theta[i - 1])) {
      std::abort();
    }
  }
  return 0;
}
