#include "patterns/xml_scan.h"

namespace indexprep {

std::string_view xml_local_name(std::string_view name) {
  const auto colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::size_t XmlDocument::child(std::size_t parent, std::string_view name) const {
  for (auto at = parent + 1; at < elements[parent].end; at = elements[at].end) {
    if (elements[at].name == name) {
      return at;
    }
  }
  return npos;
}

std::vector<std::size_t> XmlDocument::children(std::size_t parent, std::string_view name) const {
  std::vector<std::size_t> found;
  for (auto at = parent + 1; at < elements[parent].end; at = elements[at].end) {
    if (elements[at].name == name) {
      found.push_back(at);
    }
  }
  return found;
}

std::size_t XmlDocument::descendant(std::size_t ancestor, std::string_view name) const {
  for (auto at = ancestor + 1; at < elements[ancestor].end; ++at) {
    if (elements[at].name == name) {
      return at;
    }
  }
  return npos;
}

std::size_t XmlDocument::count(std::size_t ancestor, std::string_view name) const {
  std::size_t found = 0;
  for (auto at = ancestor + 1; at < elements[ancestor].end; ++at) {
    found += elements[at].name == name ? 1 : 0;
  }
  return found;
}

std::string_view XmlDocument::attribute(std::size_t element, std::string_view name) const {
  for (const auto& [key, value] : elements[element].attributes) {
    if (xml_local_name(key) == name) {
      return value;
    }
  }
  return {};
}

std::string_view XmlDocument::namespace_address(std::size_t element) const {
  const std::string declaration =
      elements[element].prefix.empty() ? "xmlns" : "xmlns:" + elements[element].prefix;
  // The elements before `element` whose descendants reach it are its ancestors.
  for (std::size_t at = element + 1; at-- > 0;) {
    if (at != element && elements[at].end <= element) {
      continue;
    }
    for (const auto& [key, value] : elements[at].attributes) {
      if (key == declaration) {
        return value;
      }
    }
  }
  return {};
}

}  // namespace indexprep
