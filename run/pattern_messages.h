// What a run says about a measured pattern: what the file held, and whose wavelength the files
// carry.
#pragma once

#include <string>
#include <vector>

#include "base/anode_lines.h"
#include "indexing/indexing_settings.h"
#include "patterns/pattern.h"
#include "patterns/unread_files.h"
#include "peaks/peak_table.h"
#include "search/found_peaks.h"

namespace indexprep {

/// "3501 points 5.00-80.00 deg, Cu Ka1/Ka2 1.540598/1.544426 (XRDML 1.3)".
std::string pattern_summary(const Pattern& pattern);

/// "42 peaks (11 Ka2 set apart, 3 Kb set apart, 1 spike set apart, 1 not fitted)": `listed` of
/// the peaks found go into the list; the companions and spikes set apart and the lines whose
/// fit failed (kept at the search's position) are counted.
std::string found_peaks_said(const FoundPeaks& found, int listed);

/// The comment lines of a found list that say each spike and each step at the filter's edge
/// set apart, with why.
std::vector<std::string> artefacts_said(const FoundPeaks& found);

/// The file's own Kα1 (or single) wavelength taken into `settings` unless the command line
/// gave one (`given`), and how the run says it: "wavelength 1.540598 from the file",
/// "wavelength 1.54056 (Cu Ka1/Ka2 recognised from 14 doublets of 15 strong lines; the file
/// states none)": the radiation a file that states none was searched with, `anode`'s.
std::string doublets_recognised_said(const AnodeLines& anode, int doublets, int resolved);

/// "wavelength 1.54056 given, not the file's 1.540598", "wavelength 1.54056 (Cu Ka1,
/// assumed); ... give it with -w". Where `source` names it, the wavelength is not the file's
/// own but the one found there ("wavelength 0.413263 from hctz.instprm").
std::string take_pattern_wavelength(const Pattern& pattern, bool given, IndexingSettings& settings,
                                    std::string_view source = {});

/// "rows from 5.00 deg a constant 0.004 deg apart": plain columns that hold a pattern's points,
/// the step to a millionth of a degree.
std::string pattern_rows_said(const EvenRows& rows);

/// True for a sorted peak table that reads like the points of a measured pattern rather than
/// its peaks: hundreds of rows, evenly spaced in 2θ.
bool looks_like_pattern(const PeakTable& table);

}  // namespace indexprep
