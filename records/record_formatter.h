// Records made from a layout and values, and the console's message lines.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "records/layout.h"

namespace indexprep {

/// Where finished records go: standard output, or a text file open for writing.
class RecordDestination {
 public:
  /// Takes one record, columns 1 to its last written one. A terminated record is followed by
  /// CR LF; an unterminated one is continued by whatever is written next. A destination that
  /// cannot take it ends the run with its write-error report.
  virtual void take_record(std::string_view characters, bool terminated) = 0;

 protected:
  ~RecordDestination() = default;
};

/// Takes every record and keeps none: the echo of a run that shows none.
class DiscardedRecords final : public RecordDestination {
 public:
  void take_record(std::string_view /*characters*/, bool /*terminated*/) override {}
};

/// One value of a formatted write: a real, an integer or a text, for a field of its kind.
class RecordValue {
 public:
  enum class Kind : std::uint8_t { real, integer, text };
  RecordValue() : RecordValue(0.0f) {}
  RecordValue(float real) : kind_(Kind::real), real_(real) {}                     // NOLINT
  RecordValue(std::int32_t integer) : kind_(Kind::integer), integer_(integer) {}  // NOLINT
  RecordValue(std::string_view text) : kind_(Kind::text), text_(text) {}          // NOLINT

  Kind kind() const { return kind_; }
  float real() const { return real_; }
  std::int32_t integer() const { return integer_; }
  std::string_view text() const { return text_; }

 private:
  Kind kind_;
  float real_ = 0;
  std::int32_t integer_ = 0;
  std::string_view text_;
};

/// Lays `values` out front to back by `layout` and hands each record to `destination` as soon
/// as it is finished. The layout starts again from its last top-level group, or from its
/// start, while values remain; the write ends at a data field for which no value is left.
void write_records(RecordDestination& destination, const Layout& layout,
                   std::span<const RecordValue> values = {});

/// Hands over one terminated record: a blank followed by `text` (a single blank without text).
void write_message_line(RecordDestination& destination, std::string_view text = {});

/// Each line of `text`, ended by "\n" (or by the text's end), as one record of `destination`
/// as it stands: a document made whole (a picture) written a record a line.
void write_text_records(RecordDestination& destination, std::string_view text);

}  // namespace indexprep
