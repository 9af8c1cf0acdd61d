#include "records/text_file.h"

#include <algorithm>

#include "base/padded_text.h"
#include "records/line_end.h"
#include "records/run_time_error.h"

namespace indexprep {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

TextFile::TextFile(platform::System& system, int unit, std::string name,
                   platform::OpenedFile opened)
    : system_(&system),
      unit_(unit),
      name_(std::move(name)),
      handle_(opened.handle),
      read_only_(opened.read_only) {}

TextFile::~TextFile() {
  if (open_.value) {
    system_->close_file(handle_);
  }
}

void TextFile::take_record(std::string_view characters, bool /*terminated*/) {
  write_record(*this, characters);
}

std::optional<std::string> text_file_path(platform::System& system, std::string_view name) {
  const std::string_view stripped = strip_blanks(name);
  // No system takes a NUL byte in a name: handed on, the name would be read as cut at it.
  if (stripped.size() > kLongestFileName || stripped.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  std::string path = system.full_path(stripped);
  if (path.empty() || path.size() > kLongestFileName) {
    path = stripped;
  }
  return path;
}

bool same_text_file(platform::System& system, std::string_view first, std::string_view second) {
  const std::optional<std::string> first_path = text_file_path(system, first);
  const std::optional<std::string> second_path = text_file_path(system, second);
  return first_path && second_path &&
         (*first_path == *second_path || system.same_existing_file(*first_path, *second_path));
}

std::optional<TextFile> open_text_file(platform::System& system, int unit, std::string_view name,
                                       platform::FileRole role, platform::SystemCode* failure) {
  std::optional<std::string> path = text_file_path(system, name);
  if (!path) {
    return std::nullopt;
  }
  const platform::OpenedFile opened = system.open_file(*path, role);
  if (!opened.opened) {
    if (failure != nullptr) {
      *failure = opened.failure;
    }
    return std::nullopt;
  }
  return TextFile(system, unit, std::move(*path), opened);
}

bool TextFile::refill_block(RecordRead& outcome) {
  if (at_end_) {
    return false;
  }
  rest_begin_ = 0;
  rest_end_ = 0;
  // The first block holds at least the three bytes a byte order mark would take, unless the
  // file is shorter: a pipe may hand them over one at a time.
  const std::size_t wanted = at_start_ ? kByteOrderMark.size() : 1;
  while (rest_end_ < wanted && !at_end_) {
    const platform::BlockRead block =
        system_->read_file(handle_, block_.data() + rest_end_, block_.size() - rest_end_);
    if (block.code != platform::kSuccess) {
      outcome = RecordRead::read_error;
      return false;
    }
    rest_end_ += block.count;
    at_end_ = block.count == 0;
  }
  // Editors that save UTF-8 with a byte order mark (Notepad did by default) put it before the
  // first line; anywhere else those bytes are ordinary characters.
  if (at_start_ && std::string_view(block_.data(), rest_end_).starts_with(kByteOrderMark)) {
    rest_begin_ = kByteOrderMark.size();
  }
  at_start_ = false;
  if (rest_begin_ == rest_end_ && !at_end_) {
    return refill_block(outcome);  // the mark came alone
  }
  return rest_begin_ < rest_end_;
}

// The record through a character field `width` wide into `text`: the record's first `width`
// columns, blank-padded, at the left of a longer text; a shorter text gets the field's end.
void take_character_field(std::string_view record, std::size_t width, std::span<char> text) {
  std::string field(record.substr(0, width));
  field.resize(width, ' ');
  if (width >= text.size()) {
    fill_padded(text, std::string_view(field).substr(width - text.size()));
  } else {
    fill_padded(text, field);
  }
}

// Only the columns the field takes are kept; the rest of a longer record passes through the
// block unkept, so a line of any length costs no more memory than one block.
RecordRead read_record(TextFile& file, std::size_t width, std::span<char> text) {
  const std::size_t kept_columns = kept_columns_for(width);
  std::string& kept = file.record_start_;
  kept.clear();
  std::uint64_t length = 0;
  bool begun = false;
  for (;;) {
    if (file.rest_begin_ == file.rest_end_) {
      RecordRead outcome = RecordRead::end_of_file;
      if (!file.refill_block(outcome)) {
        if (outcome == RecordRead::read_error || !begun) {
          return outcome;
        }
        break;  // a last line without a line end
      }
    }
    const std::string_view rest(file.block_.data() + file.rest_begin_,
                                file.rest_end_ - file.rest_begin_);
    const std::size_t line_feed = rest.find('\n');
    const std::string_view piece = rest.substr(0, line_feed);
    kept.append(piece.substr(0, kept_columns - std::min(kept_columns, kept.size())));
    length += piece.size();
    begun = true;
    file.rest_begin_ += piece.size();
    if (line_feed != std::string_view::npos) {
      ++file.rest_begin_;
      break;
    }
  }
  const std::optional<std::string_view> record = line_content(kept, length);
  if (!record) {
    return RecordRead::end_of_file;
  }
  take_character_field(*record, width, text);
  return RecordRead::record;
}

void write_record(TextFile& file, std::string_view characters) {
  platform::System& system = *file.system_;
  if (file.failure_ != platform::kSuccess) {
    return;  // kept: the file already ends with its last whole record
  }
  if (file.read_only_) {
    report_run_time_error(system, {kWriteToReadOnlyFile, file.unit_, file.name_});
  }
  std::string& bytes = file.record_bytes_;  // kept from record to record: no allocation each
  bytes.assign(characters);
  bytes += "\r\n";
  const platform::SystemCode code = system.write_file(file.handle_, bytes);
  if (code != platform::kSuccess) {
    // Part of the record may have gone out: an indexing program would read that torn last
    // line as one more peak, so the file goes back to its last whole record.
    system.cut_file(file.handle_, file.complete_bytes_);
    if (file.keep_failures_) {
      file.failure_ = code;
      return;
    }
    report_run_time_error(system, {kErrorDuringWrite, file.unit_, file.name_, code});
  }
  file.complete_bytes_ += bytes.size();
}

void close_text_file(TextFile& file) {
  file.open_.value = false;
  const platform::SystemCode code = file.system_->close_file(file.handle_);
  if (code != platform::kSuccess && file.keep_failures_) {
    file.failure_ = file.failure_ != platform::kSuccess ? file.failure_ : code;
  } else if (code != platform::kSuccess) {
    report_run_time_error(*file.system_, {kCloseError, file.unit_, file.name_, code});
  }
}

}  // namespace indexprep
