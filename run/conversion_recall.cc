// What the check takes from the conversion that wrote the files beside the peak file: the
// DICVOL file it wrote states the wavelength and the lines as corrected, so a check run
// without the conversion's options still checks the lines the programs were given.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "indexing/dicvol_file_reader.h"
#include "indexing/peak_conditioning.h"
#include "indexing/title_record.h"
#include "records/output_fields.h"
#include "records/text_file.h"
#include "records/whole_file.h"
#include "run/batch_plan.h"
#include "run/conversion_run.h"
#include "run/option_values.h"
#include "search/found_peak_list.h"

namespace indexprep {

namespace {

// The last part of a path, whichever separator the system that wrote it used.
std::string_view last_part(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The zero that takes the angles read to those the file holds, with the displacement of
// `offset` (the shift the file's title states, at the radius of 250 mm), where one does to within
// the file's three decimals; nothing where the file holds other lines (other columns, an edited
// peak file, another radius).
std::optional<double> zero_between(const std::vector<float>& read, const std::vector<double>& held,
                                   float offset) {
  const std::size_t count = held.size();
  if (read.size() < count || count == 0) {
    return std::nullopt;
  }
  // held = corrected(read, offset, zero): the mean difference once the displacement is taken
  // off, then once more with the zero in the displacement's angle.
  double zero = 0;
  for (int pass = 0; pass < 2; ++pass) {
    double sum = 0;
    for (std::size_t at = 0; at < count; ++at) {
      sum += read[at] - held[at] - (read[at] - corrected_two_theta(read[at], offset, zero) - zero);
    }
    zero = sum / static_cast<double>(count);
  }
  for (std::size_t at = 0; at < count; ++at) {
    if (std::abs(corrected_two_theta(read[at], offset, zero) - held[at]) > 0.0008) {
      return std::nullopt;
    }
  }
  return std::round(zero * 1000) / 1000;
}

}  // namespace

ConversionRecall ConversionRun::searched_radiation(IndexingSettings& settings) {
  ConversionRecall recall;
  if (command_line_.wavelength_given) {
    return recall;
  }
  // The search's line stands after the peaks: a list of 256 is some ten kilobytes.
  constexpr std::size_t kListLookedAt = std::size_t{64} << 10;
  const std::string peak_file(strip_blanks(settings_.input_name.view()));
  const WholeFile list = read_whole_file(system_, peak_file, kListLookedAt);
  const std::optional<FoundListSource> source =
      list.opened ? found_peak_list_source(list.bytes) : std::nullopt;
  if (!source) {
    return recall;
  }
  const double alpha1 = source->radiation.alpha1;
  if (alpha1 >= kShortestWavelength && alpha1 <= kLongestWavelength &&
      std::abs(alpha1 - settings.wavelength) > 5e-6) {
    settings.wavelength = alpha1;
    recall.file = peak_file;
    recall.wavelength = true;
    recall.searched_radiation = true;
  }
  return recall;
}

ConversionRecall ConversionRun::recall_wavelength(IndexingSettings& settings) {
  ConversionRecall recall;
  const std::string name = std::string(settings_.base_name.trimmed()) + "dic";
  const std::optional<std::string> path = text_file_path(system_, name);
  if (!path || !system_.is_regular_file(*path)) {
    return searched_radiation(settings);
  }
  const platform::OpenedFile opened = system_.open_file(*path, platform::FileRole::regular_input);
  if (!opened.opened) {
    return searched_radiation(settings);
  }
  std::string text(1 << 14 | 1, '\0');  // one byte past the largest file of ours
  const platform::BlockRead read = system_.read_file(opened.handle, text.data(), text.size());
  system_.close_file(opened.handle);
  if (read.code != platform::kSuccess) {
    return recall;
  }
  text.resize(read.count);
  std::optional<DicvolFileContent> content = read_dicvol_file(text);
  // The title holds a name's first 60 characters: a longer one may be another file's of the
  // same beginning (`...long.txt` beside `...long.pks`), and is not taken. Another peak file of
  // this stem (`c.txt` beside `c.pks`) leaves a file that is not this one's conversion.
  const std::string peak_file(settings_.input_name.trimmed());
  if (!content || peak_file.size() >= 60 || content->peak_file.size() >= 60 ||
      last_part(content->peak_file) != last_part(shown_name(peak_file.substr(std::min(
                                           peak_file.find_first_not_of(' '), peak_file.size()))))) {
    return searched_radiation(settings);
  }
  // Ours never states a wavelength a run would not take: another program's, or edited.
  if (!(content->wavelength >= kShortestWavelength && content->wavelength <= kLongestWavelength)) {
    tell_problem(shown_name(name) +
                 ": its wavelength is not 0.1 to 9.99999 A: what it holds not taken");
    return searched_radiation(settings);
  }
  recall.file = name;
  if (!command_line_.wavelength_given &&
      std::abs(content->wavelength - settings.wavelength) > 5e-6) {
    settings.wavelength = content->wavelength;
    recall.wavelength = true;
  }
  recall.content = std::move(content);
  return recall;
}

bool ConversionRun::recall_export(ConversionRecall& recall, IndexingSettings& settings) {
  if (recall.content) {
    return false;
  }
  const std::string plain_base(settings_.base_name.trimmed());
  const std::string export_base =
      output_base_name(settings_.input_name.trimmed(), system_.folder_separators(), true);
  if (export_base == plain_base) {
    return false;
  }
  settings_.base_name.assign(export_base);
  recall = recall_wavelength(settings);
  if (!recall.content) {
    settings_.base_name.assign(plain_base);
    return false;
  }
  tell_problem("read with --export, as the conversion that wrote " + shown_name(recall.file) +
               " read it");
  return true;
}

void ConversionRun::recall_lines(ConversionRecall& recall, ObservedLines& lines,
                                 IndexingSettings& settings) {
  if (!recall.content) {
    return;
  }
  const DicvolFileContent& content = *recall.content;
  // Options that set how the lines are read say otherwise; without them the file's lines
  // stand where those read here are others and a zero takes the one to the other, and those
  // read here (to a float's precision) where they are the same.
  const bool lines_set = command_line_.zero_given || command_line_.shift ||
                         command_line_.radius_given || command_line_.columns ||
                         command_line_.line_cap != PeakTable::kCapacity;
  bool same = content.two_theta.size() == lines.two_theta.size();
  for (std::size_t at = 0; same && at < lines.two_theta.size(); ++at) {
    same = std::abs(content.two_theta[at] - lines.two_theta[at]) <= 0.0006;
  }
  if (same || lines_set) {
    return;
  }
  const std::vector<float> read_angles(table_.two_theta.begin(),
                                       table_.two_theta.begin() + table_.count);
  const float offset = shift_offset(content.sample_shift, IndexingSettings().radius);
  const std::optional<double> zero = zero_between(read_angles, content.two_theta, offset);
  if (!zero) {
    recall.other_lines = true;
    return;
  }
  lines.two_theta = content.two_theta;
  settings.sample_shift = content.sample_shift;
  settings.zero_error = *zero;
  recall.lines = true;
}

}  // namespace indexprep
