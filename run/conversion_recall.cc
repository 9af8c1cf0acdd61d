// What the check takes from the conversion that wrote the files beside the peak file: the
// DICVOL file it wrote states the wavelength and the lines as corrected, so a check run
// without the conversion's options still checks the lines the programs were given.
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

#include "indexing/dicvol_file_reader.h"
#include "indexing/title_record.h"
#include "records/output_fields.h"
#include "records/text_file.h"
#include "run/conversion_run.h"

namespace indexprep {

namespace {

// The last part of a path, whichever separator the system that wrote it used.
std::string_view last_part(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The zero (and, where a shift was typed, the displacement's offset) that take the angles
// read to those the file holds, where one does to within the file's three decimals; nothing
// where the file's lines are other lines (other columns, another export).
std::optional<double> zero_between(const std::vector<float>& read, const std::vector<double>& held,
                                   bool shifted) {
  const std::size_t count = held.size();
  if (read.size() < count || count < (shifted ? 3u : 1u)) {
    return std::nullopt;
  }
  // held = read - zero - cos θ · offset, θ the half angle after the zero: linear in the
  // zero and the offset once θ is known, and θ barely moves with them, so twice is enough.
  double zero = 0;
  double offset = 0;
  for (int pass = 0; pass < 2; ++pass) {
    double sum_c = 0, sum_cc = 0, sum_d = 0, sum_cd = 0;
    for (std::size_t at = 0; at < count; ++at) {
      const double c = shifted ? std::cos((read[at] - zero) * std::numbers::pi / 360) : 0;
      const double d = read[at] - held[at];
      sum_c += c, sum_cc += c * c, sum_d += d, sum_cd += c * d;
    }
    const double n = static_cast<double>(count);
    const double determinant = n * sum_cc - sum_c * sum_c;
    if (shifted && !(std::abs(determinant) > 1e-12)) {
      return std::nullopt;
    }
    offset = shifted ? (n * sum_cd - sum_c * sum_d) / determinant : 0;
    zero = (sum_d - offset * sum_c) / n;
  }
  for (std::size_t at = 0; at < count; ++at) {
    const double c = shifted ? std::cos((read[at] - zero) * std::numbers::pi / 360) : 0;
    if (std::abs(read[at] - zero - c * offset - held[at]) > 0.0008) {
      return std::nullopt;
    }
  }
  return std::round(zero * 1000) / 1000;
}

}  // namespace

ConversionRecall ConversionRun::recall_conversion(ObservedLines& lines,
                                                  IndexingSettings& settings) {
  ConversionRecall recall;
  const std::string name = std::string(settings_.base_name.trimmed()) + "dic";
  const std::optional<std::string> path = text_file_path(system_, name);
  if (!path || !system_.is_regular_file(*path)) {
    return recall;
  }
  const platform::OpenedFile opened = system_.open_file(*path, platform::FileRole::regular_input);
  if (!opened.opened) {
    return recall;
  }
  std::string text(1 << 14 | 1, '\0');  // one byte past the largest file of ours
  const platform::BlockRead read = system_.read_file(opened.handle, text.data(), text.size());
  system_.close_file(opened.handle);
  if (read.code != platform::kSuccess) {
    return recall;
  }
  text.resize(read.count);
  const std::optional<DicvolFileContent> content = read_dicvol_file(text);
  // Another peak file of this stem (`c.txt` beside `c.pks`) leaves a file that is not this
  // one's conversion.
  const std::string peak_file = shown_name(settings_.input_name.view().substr(0, 60));
  if (!content || last_part(content->peak_file) != last_part(std::string_view(peak_file).substr(
                                                       0, peak_file.find_last_not_of(' ') + 1))) {
    return recall;
  }
  if (!command_line_.wavelength_given && std::abs(content->wavelength - lines.wavelength) > 5e-6) {
    lines.wavelength = content->wavelength;
    settings.wavelength = content->wavelength;
    recall.wavelength = true;
  }
  // Options that set how the lines are read say otherwise; without them the file's lines
  // stand where those read here are others, and those read here (to a float's precision)
  // where they are the same.
  const bool lines_set = command_line_.zero_given || command_line_.shift ||
                         command_line_.radius_given || command_line_.columns ||
                         command_line_.line_cap != PeakTable::kCapacity;
  bool same = content->two_theta.size() == lines.two_theta.size();
  for (std::size_t at = 0; same && at < lines.two_theta.size(); ++at) {
    same = std::abs(content->two_theta[at] - lines.two_theta[at]) <= 0.0006;
  }
  if (!same && !lines_set) {
    const std::vector<float> read_angles(table_.two_theta.begin(),
                                         table_.two_theta.begin() + table_.count);
    const std::optional<double> zero =
        zero_between(read_angles, content->two_theta, content->sample_shift != 0);
    lines.two_theta = content->two_theta;
    settings.sample_shift = content->sample_shift;
    settings.zero_error = zero.value_or(0);
    recall.lines = true;
    recall.zero_known = zero.has_value();
  }
  recall.file = name;
  return recall;
}

}  // namespace indexprep
