#include "run/batch_messages.h"

#include "base/padded_text.h"
#include "records/output_fields.h"

namespace indexprep {

namespace {

std::string counted(int count, std::string_view thing) {
  return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

// The system's words for `failure`; a name the program itself refused has none.
std::string reason(platform::System& system, platform::SystemCode failure) {
  if (failure == platform::kSuccess) {
    return "the name is over 256 characters or holds a NUL byte";
  }
  return system.error_text(failure);
}

}  // namespace

std::string peaks_counted(int peaks, int peaks_read) {
  return peaks_read > peaks ? std::to_string(peaks) + " of " + counted(peaks_read, "peak")
                            : counted(peaks, "peak");
}

std::string converted_file(std::string_view input_name, int peaks, std::string_view detail,
                           float sample_shift, std::string_view outputs, int peaks_read) {
  std::string line = std::string(input_name) + ": " + peaks_counted(peaks, peaks_read);
  if (!detail.empty()) {
    line.append(" (").append(detail).append(")");
  }
  // The shift as the title shows it, three decimals.
  line += ", shift " + std::string(strip_blanks(format_real(sample_shift, 16, 3))) + " mm ->";
  line += outputs;
  return line;
}

std::string peaks_left_out(int written, int read) {
  return std::to_string(written) + " of " + std::to_string(read) + " peaks in the McMaille file";
}

std::string skipped_header(int header_lines) {
  return counted(header_lines, "header line") + " skipped";
}

std::string terminal_safe(std::string line) {
  for (char& character : line) {
    const auto code = static_cast<unsigned char>(character);
    if ((code < 0x20 && character != '\t') || code == 0x7F) {
      character = '?';
    }
  }
  return line;
}

std::string unopened_peak_file(platform::System& system, platform::SystemCode failure) {
  if (failure == platform::kNotARegularFile) {
    return "cannot be read: not a regular file";
  }
  return "cannot be opened: " + reason(system, failure);
}

std::string refused_line(const PeakListRead& read) {
  std::string_view why = "too few fields";
  if (read.refusal == PeakListRead::Refusal::syntax_error) {
    why = "not numbers";
  } else if (read.refusal == PeakListRead::Refusal::no_angle) {
    why = "a d of lambda/2 or less has no angle";
  }
  std::string_view text = read.line_text;
  text = text.substr(0, length_without_trailing_blanks(text));
  return "line " + std::to_string(read.line_number) + " ends the list (" + std::string(why) +
         "): " + std::string(text);
}

std::string unwritten_output(platform::System& system, std::string_view output_name,
                             const OutputRefusal& refusal) {
  return "cannot write " + std::string(output_name) + ": " +
         (refusal.is_peak_file ? "it is the peak file itself" : reason(system, refusal.failure));
}

}  // namespace indexprep
