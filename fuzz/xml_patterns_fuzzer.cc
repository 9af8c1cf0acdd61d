// Any bytes as an XRDML, BRML or RASX file, and as the XML inside the two archives: every
// reader ends in bounded time and memory, and a pattern it gives is whole, its points as many
// as their uncertainties, 2θ finite and rising.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "patterns/pattern_readers.h"
#include "tests/support/zip_writer.h"

namespace {

void check(const indexprep::PatternRead& read) {
  if (!read.ok()) {
    if (!read.pattern.two_theta.empty()) {
      std::abort();  // a refused file gives no points
    }
    return;
  }
  const auto& pattern = read.pattern;
  const auto points = pattern.two_theta.size();
  if (points < 2 || points > indexprep::Pattern::kMostPoints ||
      pattern.intensity.size() != points || pattern.esd.size() != points) {
    std::abort();
  }
  for (std::size_t point = 0; point < points; ++point) {
    if (!std::isfinite(pattern.two_theta[point]) || !std::isfinite(pattern.intensity[point]) ||
        (point > 0 && !(pattern.two_theta[point] > pattern.two_theta[point - 1]))) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(indexprep::read_xrdml(bytes));
  check(indexprep::read_brml(bytes));
  check(indexprep::read_rasx(bytes));
  // The same bytes as the XML an archive holds, stored and deflated by turns.
  const std::string content(bytes);
  const bool deflated = size % 2 == 1;
  check(indexprep::read_brml(indexprep::zip_archive_of(
      {{.name = "Experiment0/RawData0.xml", .content = content, .deflated = deflated}})));
  check(indexprep::read_rasx(indexprep::zip_archive_of(
      {{.name = "Data0/MesurementConditions0.xml", .content = content, .deflated = deflated},
       {.name = "Data0/Profile0.txt", .content = "10\t5\t1\n10.02\t7\t1\n", .deflated = false}})));
  return 0;
}
