// Text from a file (a sample's name, a format's title) made fit for an SVG's character data.
#pragma once

#include <string>
#include <string_view>

namespace indexprep {

/// `text` as XML 1.0 character data of one line: read as UTF-8 (as Windows-1252 where it is
/// not), `&`, `<`, `>` and `"` written as entities, tab, line feed and carriage return as a
/// blank, and every character XML does not allow (the other C0 controls, surrogates, U+FFFE,
/// U+FFFF, a sequence that is no character) as U+FFFD.
std::string svg_text(std::string_view text);

}  // namespace indexprep
