// A named disk file used as a sequence of text records ended by CR LF.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/system.h"
#include "records/record_formatter.h"

namespace indexprep {

/// The longest name a text file may have, before and after it is made a full path.
inline constexpr std::size_t kLongestFileName = 256;

enum class RecordRead { record, end_of_file, read_error };

/// A text file open through a `System`. The system keeps the process's table of open files,
/// which the stop, a severe report and a control event close before the process ends.
class TextFile final : public RecordDestination {
 public:
  TextFile(platform::System& system, int unit, std::string name, platform::OpenedFile opened);
  /// One owner at a time: a copy would close the file twice.
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  TextFile(TextFile&& other) noexcept = default;
  TextFile& operator=(TextFile&&) = delete;
  /// Closes the file if `close_text_file` has not (only a run that ends otherwise leaves one
  /// open); a failure here goes unreported, as the run is over.
  ~TextFile();

  int unit() const { return unit_; }
  /// The full path, as used for the system calls and named in reports.
  const std::string& name() const { return name_; }

  /// Every record a text file takes is written terminated.
  void take_record(std::string_view characters, bool terminated) override;

  /// From now on a failed write or close is kept, not reported: the failed record is cut off
  /// as ever, every later write is skipped, and `failure()` holds the system's code.
  void keep_failures() { keep_failures_ = true; }
  platform::SystemCode failure() const { return failure_; }

 private:
  friend RecordRead read_record(TextFile&, std::size_t, std::span<char>);
  friend void write_record(TextFile&, std::string_view);
  friend void close_text_file(TextFile&);

  /// Reads the next block when the unread rest is used up; false when none comes.
  bool refill_block(RecordRead& outcome);

  static constexpr std::size_t kBlockSize = 4096;

  /// True until the file is closed; a TextFile moved from holds false, so one closes it.
  struct StillOpen {
    bool value = true;
    StillOpen() = default;
    StillOpen(StillOpen&& other) noexcept : value(std::exchange(other.value, false)) {}
    StillOpen& operator=(StillOpen&&) = delete;
  };

  platform::System* system_;
  StillOpen open_;
  int unit_;
  std::string name_;
  platform::FileHandle handle_;
  bool read_only_;
  bool keep_failures_ = false;
  platform::SystemCode failure_ = platform::kSuccess;
  std::uint64_t complete_bytes_ = 0;      ///< where the last record written in full ends
  std::array<char, kBlockSize> block_{};  ///< the unread rest lies in [rest_begin_, rest_end_)
  std::size_t rest_begin_ = 0;
  std::size_t rest_end_ = 0;
  bool at_end_ = false;
  bool at_start_ = true;      ///< nothing read yet
  std::string record_start_;  ///< the first columns of the record being read
  std::string record_bytes_;  ///< the record being written, with its line end
};

/// The path `open_text_file` opens for `name`: blanks around it removed, made a full path (the
/// bare name when that cannot be formed or is over 256 characters). Nothing for a name over
/// 256 characters or one holding a NUL byte, which no system can open as given.
std::optional<std::string> text_file_path(platform::System& system, std::string_view name);

/// True when `first` and `second` are one file as `open_text_file` would open them: the same
/// path, or two names (another spelling, a link) of one existing file.
bool same_text_file(platform::System& system, std::string_view first, std::string_view second);

/// Opens the file at `text_file_path(name)` as `unit` for reading and writing, an output
/// created when it does not exist and cut to empty; for reading only when writing is refused.
/// Nothing when it cannot be opened: a missing peak file, a name over 256 characters, a
/// missing directory, a directory, an output that is no regular file, no permission, anything
/// the system refuses; then `failure`, when given, gets the system's code (kept as it was for
/// a name no system is asked to open). Reports nothing.
std::optional<TextFile> open_text_file(platform::System& system, int unit, std::string_view name,
                                       platform::FileRole role,
                                       platform::SystemCode* failure = nullptr);

/// The next record through a character field `width` wide into `text`: the record's first
/// `width` columns (blanks after a shorter record) at the left of a longer text, blanks after
/// them; a shorter text gets the field's last `text.size()` characters.
RecordRead read_record(TextFile& file, std::size_t width, std::span<char> text);

/// Writes `characters` and CR LF with one system write. Reports 47 for a read-only file, 38 for a
/// failed write or cut; a record that failed half-way is cut off first, so the file ends with a
/// whole record.
void write_record(TextFile& file, std::string_view characters);

/// Releases the file. Reports 28 when the system fails to close it.
void close_text_file(TextFile& file);

}  // namespace indexprep
