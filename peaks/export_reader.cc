#include "peaks/export_reader.h"

#include "base/padded_text.h"
#include "peaks/export_columns.h"
#include "peaks/export_rows.h"
#include "peaks/export_table_reading.h"
#include "peaks/export_text.h"
#include "records/text_file.h"

namespace indexprep {

bool looks_like_export(platform::System& system, std::string_view name) {
  const std::optional<std::string> path = text_file_path(system, name);
  const platform::OpenedFile opened =
      path ? system.open_file(*path, platform::FileRole::regular_input) : platform::OpenedFile();
  if (!opened.opened) {
    return false;
  }
  ExportLines lines(system, opened.handle);
  std::string line;
  bool too_long = false;
  bool named = false;
  // IGOR text names its peak table in a WAVES line, which follows the profile's rows.
  bool igor = false;
  for (int looked = 0;
       (igor || looked < 20) && !named && lines.next(line, too_long) == ExportLines::Outcome::line;
       ++looked) {
    const std::string_view trimmed = strip_blanks(line);
    if (looked == 0 && trimmed == "IGOR") {
      igor = true;
      continue;
    }
    if (igor && !trimmed.starts_with("WAVES")) {
      continue;
    }
    const std::vector<std::string> names = igor ? wave_names(trimmed) : header_names(trimmed);
    const ExportColumns columns = columns_named(names);
    named = names.size() >= 2 && (columns.two_theta || columns.d_spacing);
  }
  system.close_file(opened.handle);
  return named;
}

ExportRead read_export(platform::System& system, RecordDestination& console, std::string_view name,
                       const ExportRequest& request, PeakTable& table) {
  ExportRead read;
  table.count = 0;
  table.largest = 0;
  const std::optional<std::string> path = text_file_path(system, name);
  if (!path) {
    return read;
  }
  const platform::OpenedFile opened =
      system.open_file(*path, request.regular_file_only ? platform::FileRole::regular_input
                                                        : platform::FileRole::input);
  if (!opened.opened) {
    read.open_failure = opened.failure;
    return read;
  }
  read.opened = true;
  ExportLines lines(system, opened.handle);
  ExportTableReading reading(console, request, table, read);
  std::string line;
  bool too_long = false;
  int number = 0;
  for (;;) {
    const ExportLines::Outcome outcome = lines.next(line, too_long);
    if (outcome == ExportLines::Outcome::read_error) {
      read.problem = "cannot be read: " + system.error_text(lines.failure());
      break;
    }
    if (outcome == ExportLines::Outcome::end || !reading.take(++number, line, too_long)) {
      break;
    }
  }
  reading.finish();
  system.close_file(opened.handle);
  return read;
}

}  // namespace indexprep
