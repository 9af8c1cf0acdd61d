#include "patterns/xml_scan.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace indexprep {
namespace {

TEST(XmlScan, ReadsElementsAttributesTextAndReferences) {
  const auto document = scan_xml(
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE root>\n<!-- before -->"
      "<p:root xmlns:p=\"urn:x\" a='1 &lt; 2'>"
      "<item unit=\"&quot;deg&quot;\">a&amp;b<!-- inside -->&#65;&#x3B1;<![CDATA[<raw&>]]></item>"
      "<empty/><item>two</item></p:root>");
  ASSERT_TRUE(document.ok()) << document.problem;
  ASSERT_EQ(document.elements.size(), 4u);
  EXPECT_EQ(document.elements[0].name, "root");
  EXPECT_EQ(document.attribute(0, "a"), "1 < 2");
  EXPECT_EQ(document.elements[1].text, "a&bA\xCE\xB1<raw&>");
  EXPECT_EQ(document.attribute(1, "unit"), "\"deg\"");
  EXPECT_EQ(document.children(0, "item"), (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(document.child(0, "empty"), 2u);
  EXPECT_EQ(document.child(1, "empty"), XmlDocument::npos);
  EXPECT_EQ(document.count(0, "item"), 2u);
}

// An element's namespace is the one its own prefix (or none) is bound to, by itself or by its
// nearest ancestor.
TEST(XmlScan, NamespaceOfAnElementFollowsItsPrefix) {
  const auto document = scan_xml(
      "<p:root xmlns:p=\"urn:p\" xmlns=\"urn:default\"><item/><p:item xmlns:p=\"urn:inner\">"
      "<p:leaf/></p:item><q:other/></p:root>");
  ASSERT_TRUE(document.ok()) << document.problem;
  const char* const addresses[] = {"urn:p", "urn:default", "urn:inner", "urn:inner", ""};
  ASSERT_EQ(document.elements.size(), std::size(addresses));
  for (std::size_t element = 0; element < std::size(addresses); ++element) {
    EXPECT_EQ(document.namespace_address(element), addresses[element]) << element;
  }
  EXPECT_EQ(document.elements[3].name, "leaf");
  EXPECT_EQ(document.elements[3].prefix, "p");
  EXPECT_EQ(document.elements[1].prefix, "");
}

TEST(XmlScan, RefusesWhatIsNotAWholeBoundedDocument) {
  std::string deep;
  for (int level = 0; level < 65; ++level) {
    deep += "<a>";
  }
  const struct {
    std::string xml;
    const char* reason;
  } cases[] = {
      {"<a><b>text</b>", "the document ends inside <a>"},
      {"<a><b></a>", "an end tag </a> that closes no open element"},
      {"<a x=\"1></a>", "ends inside an attribute"},
      {"<a>&bomb;</a>", "an entity &bomb; that is not defined"},
      {"<a>&#0;</a>", "to no character"},
      {"<!DOCTYPE a [<!ENTITY e \"eeeeeeeeee\">]><a>&e;</a>", "a DOCTYPE that declares entities"},
      {"<a/><b/>", "a second root element"},
      {"", "holds no element"},
      {deep, "nested deeper than 64"},
  };
  for (const auto& bad : cases) {
    const auto document = scan_xml(bad.xml);
    EXPECT_NE(document.problem.find(bad.reason), std::string::npos)
        << bad.xml.substr(0, 40) << ": " << document.problem;
  }
  EXPECT_NE(scan_xml("<a><b/><b/><b/></a>", {.elements = 3}).problem.find("more than 3 elements"),
            std::string::npos);
}

}  // namespace
}  // namespace indexprep
