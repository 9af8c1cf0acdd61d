// The cell check's table as the file beside the peak file keeps it.
#include "run/kept_cell_table.h"

#include <optional>

#include "cells/cell_report.h"
#include "records/layout.h"
#include "records/record_formatter.h"
#include "records/text_file.h"

namespace indexprep {

std::vector<std::string> kept_table_lines(const Ranking& ranking,
                                          const std::vector<std::string>& table, double wavelength,
                                          bool displacement, const std::string& what) {
  // The ranked rows are copied, so the caller's table stays as it is; each later block is set off
  // by an empty line.
  std::vector<std::string> lines_kept = table;
  const std::vector<std::string> details = first_row_details(ranking, wavelength, displacement);
  lines_kept.emplace_back("");
  lines_kept.insert(lines_kept.end(), details.begin(), details.end());
  lines_kept.emplace_back("");
  lines_kept.push_back(what);
  constexpr std::size_t kRowsWithTypes = 5;
  const std::vector<std::string> types = types_tried(ranking, kRowsWithTypes);
  // With no types to list, the empty line goes too, and the text ends with the line that says how
  // the lines were checked.
  if (!types.empty()) {
    lines_kept.emplace_back("");
    lines_kept.insert(lines_kept.end(), types.begin(), types.end());
  }
  return lines_kept;
}

bool write_kept_table(platform::System& system, const std::string& kept,
                      const std::vector<std::string>& lines, platform::SystemCode& failure) {
  std::optional<TextFile> file =
      open_text_file(system, 2, kept, platform::FileRole::writable_output, &failure);
  // The opening was handed failure, so its reason is already with the caller.
  if (!file) {
    return false;
  }
  // Failures are kept by the file rather than tested after each record; failure() then answers for
  // the whole loop.
  file->keep_failures();
  static constexpr Layout kLine("A");
  for (const std::string& line : lines) {
    const RecordValue text[] = {std::string_view(line)};
    write_records(*file, kLine, text);
  }
  close_text_file(*file);
  // Asked after the close, so that a failure noted in closing counts too.
  failure = file->failure();
  return failure == platform::kSuccess;
}

}  // namespace indexprep
