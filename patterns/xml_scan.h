// The little XML the instruments' files need: elements, attributes, text, comments, CDATA,
// the five predefined entities and character references. No DTD is read, so no entity can be
// declared; a document that tries is refused, as is one deeper or larger than any pattern's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace indexprep {

struct XmlElement {
  /// The local name: a namespace prefix ("xsi:") is dropped, since the formats read here
  /// tell their versions by the namespace's address, never by its prefix.
  std::string name;
  /// The prefix its name is written with ("x" of <x:root>), empty for none.
  std::string prefix;
  std::vector<std::pair<std::string, std::string>> attributes;  ///< names as written
  /// The element's own character data, comments left out, entities replaced.
  std::string text;
  std::size_t end = 0;  ///< one past its last descendant in `XmlDocument::elements`
};

/// A scanned document: its elements in document order, so an element's descendants are the
/// elements that follow it up to its `end`.
struct XmlDocument {
  std::vector<XmlElement> elements;
  std::string problem;  ///< empty when the whole document was scanned
  bool ok() const { return problem.empty(); }

  /// The first child of `parent` named `name`; `npos` where there is none.
  std::size_t child(std::size_t parent, std::string_view name) const;
  /// Every child of `parent` named `name`, in order.
  std::vector<std::size_t> children(std::size_t parent, std::string_view name) const;
  /// The first descendant of `ancestor` (at any depth) named `name`; `npos` where none.
  std::size_t descendant(std::size_t ancestor, std::string_view name) const;
  /// How many descendants of `ancestor` are named `name`.
  std::size_t count(std::size_t ancestor, std::string_view name) const;
  /// The value of the element's attribute `name` (its local name); empty where absent.
  std::string_view attribute(std::size_t element, std::string_view name) const;
  /// The namespace address the element's name is in: the `xmlns` (or `xmlns:prefix` for
  /// its prefix) the element or its nearest ancestor declares; empty where none does.
  std::string_view namespace_address(std::size_t element) const;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
};

/// Limits that hold whatever the document: a pattern needs far less.
struct XmlLimits {
  std::size_t depth = 64;
  std::size_t elements = 1'000'000;
  std::size_t attributes = 64;  ///< per element
  std::size_t name_bytes = 256;
};

/// The name without its namespace prefix: "xsi:type" gives "type".
std::string_view xml_local_name(std::string_view name);

/// Scans the whole document, or says where and why it stopped; never a part as if whole.
XmlDocument scan_xml(std::string_view bytes, const XmlLimits& limits = {});

}  // namespace indexprep
