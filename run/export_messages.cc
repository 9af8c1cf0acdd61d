#include "run/export_messages.h"

#include "run/batch_messages.h"

namespace indexprep {

std::string export_taken(const ExportRead& read, const std::string& wavelength_said) {
  std::string said = (read.from_d ? "d " : "2theta ") + read.two_theta_column;
  if (!read.intensity_column.empty()) {
    said += ", intensity " + read.intensity_column;
  }
  if (!read.width_column.empty()) {
    said += ", width " + read.width_column;
  }
  if (read.excluded > 0) {
    said += "; " + std::to_string(read.excluded) + " excluded";
  }
  if (read.refused > 0) {
    said += "; " + std::to_string(read.refused) + " refused";
  }
  if (read.header_lines > 0) {
    said += "; " + skipped_header(read.header_lines);
  }
  if (!wavelength_said.empty()) {
    said += "; " + wavelength_said;
  }
  return said;
}

std::string refused_row(const ExportRow& row) {
  return "line " + std::to_string(row.line_number) + " refused (" + row.why + "): " + row.text;
}

}  // namespace indexprep
