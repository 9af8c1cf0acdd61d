// The sample-shift reply: a 12-column fixed-point field with 5 implied decimals.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace indexprep {

/// The value of `line` read through the 12-column field with 5 implied decimals ('5' is
/// 0.00005, '0.05' is 0.05, '1.5-3' is 0.0015), or nothing when the field holds an invalid
/// character or a magnitude beyond single precision. A field without digits reads as 0.
/// The columns of the reply line that form the field.
inline constexpr std::size_t kNumberReplyColumns = 12;

std::optional<float> parse_number_reply(std::string_view line);

}  // namespace indexprep
