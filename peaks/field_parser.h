// Numbers out of a line of text: fields separated by blanks and commas, each a number or a
// short expression evaluated strictly from left to right.
#pragma once

#include <array>
#include <string_view>

#include "records/record_formatter.h"

namespace indexprep {

/// The 16 value slots that `parse_fields` writes, numbered from 1. Nothing clears them but
/// their owner.
struct FieldValues {
  static constexpr int kSlots = 16;
  std::array<float, kSlots> slots{};

  float& slot(int number) { return slots[static_cast<std::size_t>(number - 1)]; }
  float slot(int number) const { return slots[static_cast<std::size_t>(number - 1)]; }
};

inline constexpr int kEndLine = -1;
inline constexpr int kSyntaxError = -2;

/// Reads columns 1 to 80 of `line` (blanks after a shorter one). Returns -1 (`kEndLine`) for
/// a line holding only "E" or "e"; -2 (`kSyntaxError`) after writing the error record
/// " *** Error in line: " and the 80 columns to `console`; otherwise the number of fields
/// counted, at most `max_values` (at most 16; the rest of the line is not examined once it is
/// reached). Slot k is written when the k-th field completes and is otherwise left alone.
int parse_fields(std::string_view line, int max_values, FieldValues& values,
                 RecordDestination& console);

}  // namespace indexprep
