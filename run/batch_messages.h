// What a batch run and the dialogue tell about a peak file beyond its records: the summary
// line of a converted file, and each problem in words a script's reader understands.
#pragma once

#include <string>
#include <string_view>

#include "indexing/output_file.h"
#include "peaks/peak_list_reader.h"
#include "platform/system.h"

namespace indexprep {

/// "sample.pks: 11 peaks, shift 0.050 mm -> sample.tre sample.ito sample.dic", with
/// `outputs` the names written, each after a blank; `detail` (the header lines skipped, an
/// export's columns) in parentheses after the peaks when there is one; "256 of 400 peaks"
/// where `peaks_read` is the larger.
std::string converted_file(std::string_view input_name, int peaks, std::string_view detail,
                           float sample_shift, std::string_view outputs, int peaks_read = 0);

/// "11 peaks", or "256 of 400 peaks" where more were read than kept.
std::string peaks_counted(int peaks, int peaks_read);

/// "99 of 120 peaks in the McMaille file": a file that holds fewer peaks than were read.
std::string peaks_left_out(int written, int read);

/// `line` with every control character but the tab, and DEL, as '?': a name or a peak line
/// holding a terminal's escapes must not reach the terminal as such.
std::string terminal_safe(std::string line);

/// "3 header lines skipped", as the dialogue says it once after the echo.
std::string skipped_header(int header_lines);

/// Why the peak file did not open: "cannot be opened: No such file or directory".
std::string unopened_peak_file(platform::System& system, platform::SystemCode failure);

/// The line that ended the list: "line 7 ends the list (not numbers): 12 abc 20".
std::string refused_line(const PeakListRead& read);

/// Why an output was not written: "cannot write x.ito: Is a directory".
std::string unwritten_output(platform::System& system, std::string_view output_name,
                             const OutputRefusal& refusal);

}  // namespace indexprep
