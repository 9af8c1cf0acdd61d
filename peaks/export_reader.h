// A peak table as the instruments' and programs' software exports it, read by its column
// names: delimited tables with a header row (HighScore's text and CSV, spreadsheets),
// '#'-commented column files (GSAS-II) and IGOR text (Conograph's peak search). The layout is
// told from the content; the same peak table comes out as from a plain peak list.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/anode_lines.h"
#include "peaks/implied_wavelength.h"
#include "peaks/peak_table.h"
#include "platform/system.h"
#include "records/record_formatter.h"

namespace indexprep {

struct ExportRequest {
  /// -c's fields as typed: a number counts the file's fields from 1, a name is matched in any
  /// case or by a unique beginning; no intensity field with a 2θ field alone. Nothing asked:
  /// the columns by their names.
  std::optional<std::string> two_theta_asked;
  std::optional<std::string> intensity_asked;
  bool d_spacing = false;      ///< -d: the d column, or the field asked, gives the angle
  bool decimal_comma = false;  ///< --decimal-comma: a comma is a decimal point, never a separator
  double wavelength = kCopper.named_alpha1;
  /// The wavelength was given on the command line: a wavelength the file states is not taken.
  bool wavelength_given = false;
  /// The wavelength the run takes from the text a file states, rounded as the run writes it;
  /// nothing where the run cannot take it. Unset: the text's value as it stands.
  std::function<std::optional<double>(std::string_view)> usable_wavelength;
  bool regular_file_only = false;
};

struct ExportRow {
  int line_number = 0;
  std::string text;
  std::string why;
};

/// What the reading took and left, for the run to say.
struct ExportRead {
  bool opened = false;
  platform::SystemCode open_failure = platform::kSuccess;
  /// When not empty, the file as a whole could not be read as a peak table (columns that
  /// cannot be told, positions that are no angles, a failed read): why. No peaks then.
  std::string problem;
  std::vector<std::string> column_names;  ///< the names the header gives, where it gives them
  std::string two_theta_column;  ///< the name (or number) of the column taken for 2θ, or d
  bool from_d = false;
  std::string intensity_column;         ///< empty when no intensity was read
  std::string width_column;             ///< empty when the file gives no widths
  int header_lines = 0;                 ///< lines before the first row
  int excluded = 0;                     ///< rows the file itself leaves out
  int refused = 0;                      ///< rows whose 2θ or intensity could not be read
  std::vector<ExportRow> refused_rows;  ///< the first few of them
  /// Peaks read beyond the 256 of lowest angle the table keeps, and the highest angle kept:
  /// every peak left out lies at or above it.
  int left_out = 0;
  float highest_kept = 0;
  /// Widths the file gives that Conograph cannot take (not a number, outside 0.001 to 5
  /// degrees): the run's own width stands for them.
  int unusable_widths = 0;
  /// The wavelength the file's pairs of 2θ and d imply, where it gives both and 2θ is read.
  ImpliedWavelength implied_wavelength;
  std::string stated_wavelength_text;       ///< a wavelength the file states, as written
  std::optional<double> stated_wavelength;  ///< its value where the run can take it
  double wavelength_used = 0;               ///< the wavelength d was turned into 2θ with
};

/// True when one of the first lines of the regular file `name` names a 2θ or d column among
/// others, or IGOR text names such a block anywhere: a peak-search export, which a plain
/// reading takes for a header.
bool looks_like_export(platform::System& system, std::string_view name);

/// Reads the export `name` into `table` (2θ, intensity and width of each peak in the file's
/// order; of more than 256, the 256 of lowest angle), echoing each peak read on `console` as a
/// plain list's peaks are echoed.
ExportRead read_export(platform::System& system, RecordDestination& console, std::string_view name,
                       const ExportRequest& request, PeakTable& table);

}  // namespace indexprep
