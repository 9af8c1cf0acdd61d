// What the three writers share: the file's life from open to close around its title, and the
// peaks as the values of one formatted write.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "indexing/file_title.h"
#include "indexing/indexing_settings.h"
#include "peaks/peak_table.h"
#include "platform/system.h"
#include "records/record_formatter.h"

namespace indexprep {

/// Writes the records of one file after its title, from the peaks and the settings.
using FileBody = void (*)(RecordDestination& file, const PeakTable& table,
                          const IndexingSettings& settings);

/// Why an output file was not written.
struct OutputRefusal {
  bool is_peak_file = false;                          ///< it is the peak file itself
  platform::SystemCode failure = platform::kSuccess;  ///< otherwise the system's reason, if any
};

/// How a file that cannot be written ends: the dialogue reports it and ends the run, as it
/// always has; a batch run takes it as that peak file's problem and goes on.
enum class WriteFailures { reported, returned };

/// Whether a file starts with the common title record; Conograph's files do not.
enum class FileHead { title, none };

/// Opens `output_name` as unit 2, writes the title record and `write_body`'s records, and
/// closes it. False, with nothing written, when the file cannot be opened or is the peak file
/// itself (which writing would destroy: the input 'x.tre' names its TREOR file 'x.tre'), and,
/// with failures returned, when it cannot be written (it then ends with its last whole record,
/// or is opened not at all where writing is refused); then `refusal`, when given, says why.
bool write_output_file(platform::System& system, std::string_view output_name,
                       const FileTitle& title, const PeakTable& table,
                       const IndexingSettings& settings, FileBody write_body,
                       OutputRefusal* refusal = nullptr,
                       WriteFailures failures = WriteFailures::reported,
                       FileHead head = FileHead::title);

/// Writes the records of a file that is not made from the peaks (a pattern's columns).
using RecordsBody = std::function<void(RecordDestination& file)>;

/// As `write_output_file` with no title: the file `output_name`, never the input
/// `input_name` itself, holding `write_body`'s records whole or, where it cannot be written,
/// ending with its last whole record.
bool write_output_records(platform::System& system, std::string_view output_name,
                          std::string_view input_name, const RecordsBody& write_body,
                          OutputRefusal* refusal = nullptr,
                          WriteFailures failures = WriteFailures::reported);

/// As `write_output_records`, but the file whole or not at all: the records go to
/// `<output_name>.part` beside it, which then takes the name `output_name` in one step; where
/// anything fails the temporary file is removed and `output_name` stays as it was. Refused
/// (`kNotARegularFile`) where anything but a file (a link, a folder) stands at the name.
/// Failures are always returned, in `refusal` when given.
bool write_whole_output(platform::System& system, std::string_view output_name,
                        std::string_view input_name, const RecordsBody& write_body,
                        OutputRefusal* refusal = nullptr);

/// True where a run may write the file `output_name`: nothing, or a file of its own, stands
/// there; else `refusal`, when given, says why (`kNotARegularFile`).
bool output_may_be_written(platform::System& system, std::string_view output_name,
                           OutputRefusal* refusal = nullptr);

using IntensityScale = std::int32_t (*)(std::int32_t intensity, std::int32_t largest);
using PeakValues = std::array<RecordValue, std::size_t{2} * PeakTable::kCapacity>;

/// The corrected 2θ of every peak in order, each followed by its intensity scaled by `scale`
/// when there is one, stored in `storage`.
std::span<const RecordValue> peak_values(const PeakTable& table, const IndexingSettings& settings,
                                         IntensityScale scale, PeakValues& storage);

}  // namespace indexprep
