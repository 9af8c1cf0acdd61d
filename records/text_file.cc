#include "records/text_file.h"

#include <algorithm>
#include <new>

#include "records/padded_text.h"
#include "records/run_time_error.h"

namespace indexprep {

namespace {

constexpr char kControlZ = 26;
constexpr std::size_t kFirstBufferSize = 1024;

}  // namespace

TextFile::TextFile(platform::System& system, int unit, std::string name,
                   platform::OpenedFile opened)
    : system_(&system),
      unit_(unit),
      name_(std::move(name)),
      handle_(opened.handle),
      read_only_(opened.read_only),
      truncate_pending_(opened.disk_file) {}

void TextFile::take_record(std::string_view characters, bool /*terminated*/) {
  write_record(*this, characters);
}

std::optional<TextFile> open_text_file(platform::System& system, int unit, std::string_view name) {
  const std::string_view stripped = strip_blanks(name);
  if (stripped.size() > kLongestFileName) {
    return std::nullopt;
  }
  std::string path = system.full_path(stripped);
  if (path.size() > kLongestFileName) {
    path = stripped;
  }
  const platform::OpenedFile opened = system.open_file(path);
  if (!opened.opened) {
    return std::nullopt;
  }
  return TextFile(system, unit, std::move(path), opened);
}

RecordRead read_record(TextFile& file, std::size_t width, std::span<char> text) {
  std::string_view record;
  for (;;) {
    const std::string_view rest(file.buffer_.data() + file.rest_begin_,
                                file.rest_end_ - file.rest_begin_);
    const std::size_t line_feed = rest.find('\n');
    if (line_feed != std::string_view::npos) {
      record = rest.substr(0, line_feed);
      file.rest_begin_ += line_feed + 1;
      break;
    }
    if (file.at_end_) {
      if (rest.empty()) {
        return RecordRead::end_of_file;
      }
      record = rest;  // a last line without a line end
      file.rest_begin_ = file.rest_end_;
      break;
    }
    // Move the unread rest to the front and read the next block behind it.
    std::copy(rest.begin(), rest.end(), file.buffer_.begin());
    file.rest_begin_ = 0;
    file.rest_end_ = rest.size();
    try {
      if (file.buffer_.size() < kFirstBufferSize) {
        file.buffer_.resize(kFirstBufferSize);
      } else if (file.rest_end_ == file.buffer_.size()) {
        file.buffer_.resize(file.buffer_.size() * 2);
      }
    } catch (const std::bad_alloc&) {
      return RecordRead::read_error;  // number 22: no memory for a longer record
    }
    const platform::BlockRead block = file.system_->read_file(
        file.handle_, file.buffer_.data() + file.rest_end_, file.buffer_.size() - file.rest_end_);
    if (block.code != platform::kSuccess) {
      return RecordRead::read_error;  // number 39
    }
    file.rest_end_ += block.count;
    file.at_end_ = block.count == 0;
  }
  if (!record.empty() && record.back() == '\r') {
    record.remove_suffix(1);
  }
  if (record.size() == 1 && record.front() == kControlZ) {
    return RecordRead::end_of_file;
  }
  // The character field: the record's first `width` columns, blank-padded.
  std::string field(record.substr(0, width));
  field.resize(width, ' ');
  if (width >= text.size()) {
    fill_padded(text, std::string_view(field).substr(width - text.size()));
  } else {
    fill_padded(text, field);
  }
  return RecordRead::record;
}

void write_record(TextFile& file, std::string_view characters) {
  platform::System& system = *file.system_;
  if (file.read_only_) {
    report_run_time_error(system, {kWriteToReadOnlyFile, file.unit_, file.name_});
  }
  std::string bytes(characters);
  bytes += "\r\n";
  platform::SystemCode code = system.write_file(file.handle_, bytes);
  if (code == platform::kSuccess && file.truncate_pending_) {
    code = system.cut_file_here(file.handle_);
    file.truncate_pending_ = false;
  }
  if (code != platform::kSuccess) {
    report_run_time_error(system, {kErrorDuringWrite, file.unit_, file.name_, code});
  }
}

void close_text_file(TextFile& file) {
  const platform::SystemCode code = file.system_->close_file(file.handle_);
  if (code != platform::kSuccess) {
    report_run_time_error(*file.system_, {kCloseError, file.unit_, file.name_, code});
  }
}

}  // namespace indexprep
