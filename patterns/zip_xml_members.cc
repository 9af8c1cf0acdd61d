#include "patterns/zip_xml_members.h"

#include "base/text_fields.h"
#include "patterns/xml_pattern_checks.h"

namespace indexprep {

ZipContent zip_member(std::string_view archive, const ZipDirectory& directory,
                      std::string_view name) {
  const auto* member = directory.find(name);
  if (member == nullptr) {
    return {.bytes = {}, .problem = "no member " + std::string(name) + " in the archive"};
  }
  return extract_zip_member(archive, *member, kMostMemberBytes);
}

std::optional<double> child_number(const XmlDocument& document, std::size_t parent,
                                   std::string_view name) {
  const auto element = parent == XmlDocument::npos ? parent : document.child(parent, name);
  if (element == XmlDocument::npos) {
    return std::nullopt;
  }
  const auto text = trimmed_text(document, element);
  return parse_number(text.empty() ? document.attribute(element, "Value") : std::string_view(text));
}

std::string trimmed_text(const XmlDocument& document, std::size_t element) {
  const std::string_view text = document.elements[element].text;
  return std::string(strip_white_space(text));
}

}  // namespace indexprep
