// The references XML text may hold without a DTD: the five predefined entities and character
// references, decimal or hexadecimal.
#pragma once

#include <string>
#include <string_view>

namespace indexprep {

/// Appends the text to `out` with its references replaced; the reason where a reference names
/// an entity (none may be declared here) or no character, `out` then holding a part.
std::string decode_references(std::string_view text, std::string& out);

}  // namespace indexprep
