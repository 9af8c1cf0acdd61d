// What the BRML and RASX readers share: a member of the archive inflated and scanned as XML,
// and a child's number, within the bounds any pattern needs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "patterns/pattern.h"
#include "patterns/xml_scan.h"
#include "patterns/zip_archive.h"

namespace indexprep {

/// No member a pattern needs is larger: a row of a few numbers in its markup, 256 bytes at
/// most, per point of the longest pattern, and a megabyte of header.
constexpr std::size_t kMostMemberBytes = 256 * Pattern::kMostPoints + (1u << 20);

/// The member's bytes, or why it cannot be read ("no member Data0/Profile0.txt", a CRC fault).
ZipContent zip_member(std::string_view archive, const ZipDirectory& directory,
                      std::string_view name);

/// The number in a child element's text (or, where the element has none, its `Value`
/// attribute, as Bruker writes it); nothing where the child is absent or holds no number.
std::optional<double> child_number(const XmlDocument& document, std::size_t parent,
                                   std::string_view name);

/// The element's text without the blanks around it.
std::string trimmed_text(const XmlDocument& document, std::size_t element);

}  // namespace indexprep
