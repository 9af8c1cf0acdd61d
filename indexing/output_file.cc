#include "indexing/output_file.h"

#include <optional>
#include <string>

#include "indexing/peak_conditioning.h"
#include "indexing/title_record.h"
#include "records/text_file.h"

namespace indexprep {

namespace {

constexpr int kOutputFileUnit = 2;

}  // namespace

bool write_output_records(platform::System& system, std::string_view output_name,
                          std::string_view input_name, const RecordsBody& write_body,
                          OutputRefusal* refusal, WriteFailures failures) {
  OutputRefusal why;
  // Compared as they will be opened: ' x.tre' and 'x.tre' are one file.
  why.is_peak_file = same_text_file(system, input_name, output_name);
  std::optional<TextFile> file =
      why.is_peak_file
          ? std::nullopt
          : open_text_file(system, kOutputFileUnit, output_name,
                           failures == WriteFailures::returned ? platform::FileRole::writable_output
                                                               : platform::FileRole::output,
                           &why.failure);
  if (!file) {
    if (refusal != nullptr) {
      *refusal = why;
    }
    return false;
  }
  if (failures == WriteFailures::returned) {
    file->keep_failures();
  }
  write_body(*file);
  close_text_file(*file);
  if (file->failure() != platform::kSuccess) {
    why.failure = file->failure();
    if (refusal != nullptr) {
      *refusal = why;
    }
    return false;
  }
  return true;
}

bool output_may_be_written(platform::System& system, std::string_view output_name,
                           OutputRefusal* refusal) {
  const std::optional<std::string> path = text_file_path(system, output_name);
  const platform::PathKind kind = path ? system.path_kind(*path) : platform::PathKind::nothing;
  if (kind == platform::PathKind::nothing || kind == platform::PathKind::regular_file) {
    return true;
  }
  if (refusal != nullptr) {
    *refusal = {false, platform::kNotARegularFile};
  }
  return false;
}

bool write_whole_output(platform::System& system, std::string_view output_name,
                        std::string_view input_name, const RecordsBody& write_body,
                        OutputRefusal* refusal) {
  OutputRefusal why;
  const std::optional<std::string> path = text_file_path(system, output_name);
  why.is_peak_file = same_text_file(system, input_name, output_name);
  if (why.is_peak_file || !path || !output_may_be_written(system, output_name, &why)) {
    if (refusal != nullptr) {
      *refusal = why;
    }
    return false;
  }
  // Beside the file, so that the rename stays on one volume and is one step.
  const std::string part = *path + ".part";
  if (!write_output_records(system, part, input_name, write_body, &why, WriteFailures::returned)) {
    if (!why.is_peak_file && system.path_kind(part) == platform::PathKind::regular_file) {
      system.remove_file(part);
    }
    if (refusal != nullptr) {
      *refusal = why;
    }
    return false;
  }
  why.failure = system.rename_file(part, *path);
  if (why.failure != platform::kSuccess) {
    system.remove_file(part);
    if (refusal != nullptr) {
      *refusal = why;
    }
    return false;
  }
  return true;
}

bool write_output_file(platform::System& system, std::string_view output_name,
                       const FileTitle& title, const PeakTable& table,
                       const IndexingSettings& settings, FileBody write_body,
                       OutputRefusal* refusal, WriteFailures failures, FileHead head) {
  return write_output_records(
      system, output_name, title.input_name,
      [&](RecordDestination& file) {
        if (head == FileHead::title) {
          write_title_record(file, title, table.count);
        }
        write_body(file, table, settings);
      },
      refusal, failures);
}

std::span<const RecordValue> peak_values(const PeakTable& table, const IndexingSettings& settings,
                                         IntensityScale scale, PeakValues& storage) {
  const float offset = shift_offset(settings.sample_shift, settings.radius);
  std::size_t filled = 0;
  for (std::size_t peak = 0; peak < static_cast<std::size_t>(table.count); ++peak) {
    storage[filled++] = corrected_two_theta(table.two_theta[peak], offset, settings.zero_error);
    if (scale != nullptr) {
      storage[filled++] = scale(table.intensity[peak], table.largest);
    }
  }
  return std::span<const RecordValue>(storage).first(filled);
}

}  // namespace indexprep
