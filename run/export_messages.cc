#include "run/export_messages.h"

#include <cmath>

#include "records/output_fields.h"
#include "run/batch_messages.h"

namespace indexprep {

namespace {

// The lines DICVOL91 works from: it needs a few to index at all and holds at most 50.
constexpr int kFewestDicvolLines = 5;
constexpr int kMostDicvolLines = 50;

std::string counted(int count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

}  // namespace

std::string export_taken(const ExportRead& read, const ExportSaid& said) {
  std::string parts;
  const auto add = [&](const std::string& part) { parts += (parts.empty() ? "" : "; ") + part; };
  // A file that ends before its first row took no column.
  if (!read.two_theta_column.empty()) {
    std::string columns = (read.from_d ? "d " : "2theta ") + read.two_theta_column;
    if (!read.intensity_column.empty()) {
      columns += ", intensity " + read.intensity_column;
    }
    if (!read.width_column.empty()) {
      columns += ", width " + read.width_column;
    }
    add(columns);
  }
  if (read.left_out > 0) {
    // Rounded down, so that every peak left out lies above the angle said.
    const double said_angle = std::floor(static_cast<double>(read.highest_kept) * 100) / 100;
    const std::string left_out = std::to_string(read.left_out) + " above 2theta " +
                                 fixed_decimal(said_angle, 2) + " left out";
    // Peaks are left out of a full table only.
    add(said.dialogue ? peaks_counted(PeakTable::kCapacity, PeakTable::kCapacity + read.left_out) +
                            " (" + left_out + ")"
                      : left_out);
  }
  if (read.excluded > 0) {
    add(std::to_string(read.excluded) + " excluded");
  }
  if (read.refused > 0) {
    add(std::to_string(read.refused) + " refused");
  }
  if (!said.widths.empty()) {
    add(said.widths);
  }
  if (said.negative_intensities > 0) {
    add(std::to_string(said.negative_intensities) +
        (said.negative_intensities == 1 ? " negative intensity" : " negative intensities"));
  }
  if (read.header_lines > 0) {
    add(skipped_header(read.header_lines));
  }
  if (!said.wavelength.empty()) {
    add(said.wavelength);
  }
  if (!said.implied.empty()) {
    add(said.implied);
  }
  if (said.lines > 0 && said.lines < kFewestDicvolLines) {
    add(counted(said.lines, "line") + ", DICVOL91 needs " + std::to_string(kFewestDicvolLines));
  } else if (said.lines > kMostDicvolLines) {
    add(std::to_string(said.lines) + " lines, DICVOL91 takes " + std::to_string(kMostDicvolLines) +
        " (-n " + std::to_string(kMostDicvolLines) + ")");
  }
  return parts + said.files_written;
}

std::string refused_row(const ExportRow& row) {
  return "line " + std::to_string(row.line_number) + " refused (" + row.why + "): " + row.text;
}

}  // namespace indexprep
