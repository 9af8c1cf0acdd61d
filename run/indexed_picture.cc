// The indexed pattern: where the peak file the cell check read is a list the search wrote and
// its pattern lies beside it, the pattern's picture drawn again with the first lattice's
// calculated lines as ticks under it, so that a crystallographer sees what the cell explains.
#include <string>

#include "cells/figures_of_merit.h"
#include "cells/reflections.h"
#include "indexing/output_file.h"
#include "indexing/title_record.h"
#include "patterns/pattern_format.h"
#include "records/text_file.h"
#include "records/whole_file.h"
#include "run/batch_messages.h"
#include "run/conversion_run.h"
#include "search/found_peak_list.h"
#include "search/pattern_picture.h"
#include "search/searched_settings.h"

namespace indexprep {

std::string ConversionRun::write_indexed_picture(const CheckedLattice& first, double wavelength,
                                                 double zero_error) {
  // The source line stands after the peaks: a list of 256 is some ten kilobytes.
  constexpr std::size_t kListLookedAt = std::size_t{64} << 10;
  const std::string peak_file(strip_blanks(settings_.input_name.view()));
  const WholeFile list = read_whole_file(system_, peak_file, kListLookedAt);
  const std::optional<FoundListSource> source =
      list.opened ? found_peak_list_source(list.bytes) : std::nullopt;
  if (!source) {
    return {};
  }
  // Beside the list: its folder, the pattern's own name.
  const std::string_view separators = system_.folder_separators();
  const std::size_t folder_end = peak_file.find_last_of(separators);
  const std::size_t name_begin = source->pattern_name.find_last_of(separators);
  const std::string pattern_file =
      (folder_end == std::string::npos ? std::string() : peak_file.substr(0, folder_end + 1)) +
      source->pattern_name.substr(name_begin == std::string::npos ? 0 : name_begin + 1);
  const std::optional<std::string> path = text_file_path(system_, pattern_file);
  if (!path || !system_.is_regular_file(*path)) {
    return {};
  }
  const WholeFile file = read_whole_file(system_, pattern_file, Pattern::kLargestFile);
  PatternRead read;
  if (file.opened && file.failure == platform::kSuccess && !file.longer_than_limit) {
    read = read_pattern(file.bytes, PlainColumns{});
  }
  if (!file.opened || !read.ok() || read.pattern.two_theta.empty()) {
    return {};
  }
  Pattern& pattern = read.pattern;
  const FoundPeaks found = search_again(pattern, *source);
  if (!found.problem.empty()) {
    return {};
  }
  // The lines on the pattern's own scale: calculated, then moved back by the zero the check
  // refined and the one the conversion took off (a displacement's cos θ is left out).
  const ReciprocalMetric metric = reciprocal_metric(first.refined.cell);
  const double q_most = q_of_two_theta(pattern.two_theta.back(), wavelength);
  std::vector<double> calculated;
  for (const Reflection& reflection : allowed_reflections(first.chosen, metric, q_most)) {
    calculated.push_back(two_theta_of_q(reflection.q, wavelength) + first.refined.offset +
                         zero_error);
  }
  const std::string base(settings_.base_name.trimmed());
  const std::string picture = base + "svg";
  const bool wrote = write_output_records(
      system_, picture, settings_.input_name.view(),
      [&](RecordDestination& destination) {
        write_text_records(destination, pattern_picture(pattern, found, calculated));
      },
      nullptr, WriteFailures::returned);
  return wrote ? picture : std::string();
}

}  // namespace indexprep
