#include "records/record_formatter.h"

#include <algorithm>
#include <array>
#include <string>

#include "records/output_fields.h"

namespace indexprep {

namespace {

// The record under construction: blanks wherever nothing was written, a cursor, and the
// end mark, the last column written by a field or a literal. Columns that a skip passes
// over at the end are not part of the record. Records are built in a buffer on the stack,
// which every record of the three files fits; a longer one moves to the heap.
class RecordUnderConstruction {
 public:
  RecordUnderConstruction() { near_.fill(' '); }
  void put(std::string_view text) {
    const std::size_t end = cursor_ + text.size();
    if (end > near_.size() && far_.empty()) {
      far_.assign(near_.data(), near_.size());
    }
    if (!far_.empty() && far_.size() < end) {
      far_.resize(end, ' ');
    }
    char* const columns = far_.empty() ? near_.data() : far_.data();
    std::copy(text.begin(), text.end(), columns + cursor_);
    cursor_ = end;
    end_mark_ = std::max(end_mark_, cursor_);
  }
  void skip(int columns) { cursor_ += static_cast<std::size_t>(columns); }
  std::string_view content() const {
    return far_.empty() ? std::string_view(near_.data(), end_mark_)
                        : std::string_view(far_).substr(0, end_mark_);
  }
  void clear() {
    std::fill_n(near_.data(), std::min(end_mark_, near_.size()), ' ');
    far_.clear();
    cursor_ = 0;
    end_mark_ = 0;
  }

 private:
  std::array<char, 160> near_;
  std::string far_;
  std::size_t cursor_ = 0;
  std::size_t end_mark_ = 0;
};

std::string field_text(const LayoutItem& field, const RecordValue& value) {
  switch (field.kind) {
    case LayoutItem::Kind::real:
      return format_real(value.real(), field.width, field.decimals);
    case LayoutItem::Kind::integer:
      return format_integer(value.integer(), field.width);
    case LayoutItem::Kind::text:
      return format_text(value.text(), field.width);
    default:
      return std::string(value.text());
  }
}

}  // namespace

void write_records(RecordDestination& destination, const Layout& layout,
                   std::span<const RecordValue> values) {
  const std::span<const LayoutItem> items = layout.items();
  RecordUnderConstruction record;
  bool open_end = false;
  const auto hand_over = [&] {
    destination.take_record(record.content(), !open_end);
    open_end = false;
    record.clear();
  };

  std::size_t next_value = 0;
  std::size_t values_at_restart = 0;
  std::size_t position = 0;
  std::size_t resume_point = 0;
  std::size_t group_first_item = 0;
  int group_remaining = 0;
  for (;;) {
    if (position == items.size()) {
      hand_over();
      // A layout that took no value since it last started could never use up the rest.
      if (next_value == values.size() || next_value == values_at_restart) {
        return;
      }
      values_at_restart = next_value;
      position = resume_point;
      continue;
    }
    const LayoutItem& item = items[position++];
    switch (item.kind) {
      case LayoutItem::Kind::literal:
        record.put(item.literal);
        break;
      case LayoutItem::Kind::skip:
        record.skip(item.width);
        break;
      case LayoutItem::Kind::record_break:
        hand_over();
        break;
      case LayoutItem::Kind::open_end:
        open_end = true;
        break;
      case LayoutItem::Kind::group_start:
        resume_point = position - 1;
        group_first_item = position;
        group_remaining = item.width;
        break;
      case LayoutItem::Kind::group_end:
        if (group_remaining > 1) {
          --group_remaining;
          position = group_first_item;
        }
        break;
      default:
        if (next_value == values.size()) {
          hand_over();
          return;
        }
        record.put(field_text(item, values[next_value++]));
        break;
    }
  }
}

void write_message_line(RecordDestination& destination, std::string_view text) {
  std::string line = " ";
  line += text;
  destination.take_record(line, true);
}

void write_text_records(RecordDestination& destination, std::string_view text) {
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = std::min(text.find('\n', begin), text.size());
    destination.take_record(text.substr(begin, end - begin), true);
    begin = end + 1;
  }
}

}  // namespace indexprep
