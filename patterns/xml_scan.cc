#include "patterns/xml_scan.h"

#include <algorithm>

#include "patterns/xml_references.h"

namespace indexprep {

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool ends_name(char c) {
  return is_space(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'';
}

// One pass over the bytes with a stack of the open elements. Every step either moves on or
// ends the scan with a problem, so the time is linear and the memory at most a few times the
// document's.
class Scanner {
 public:
  Scanner(std::string_view bytes, const XmlLimits& limits) : bytes_(bytes), limits_(limits) {}

  XmlDocument run() {
    if (bytes_.substr(0, 3) == "\xEF\xBB\xBF") {
      at_ = 3;
    }
    while (ok() && at_ < bytes_.size()) {
      if (bytes_[at_] == '<') {
        markup();
      } else {
        character_data();
      }
    }
    if (ok() && !open_.empty()) {
      fail("the document ends inside <" + document_.elements[open_.back()].name + ">");
    } else if (ok() && document_.elements.empty()) {
      fail("the document holds no element");
    }
    return std::move(document_);
  }

 private:
  bool ok() const { return document_.ok(); }

  void fail(const std::string& why) {
    if (ok()) {
      const auto line =
          std::count(bytes_.begin(), bytes_.begin() + std::min(at_, bytes_.size()), '\n');
      document_.problem = why + " (XML line " + std::to_string(line + 1) + ")";
    }
  }

  bool starts(std::string_view text) const { return bytes_.substr(at_, text.size()) == text; }

  // Moves past `terminator`, or fails: a construct left open is a truncated document.
  void skip_past(std::string_view terminator, const char* what) {
    const auto found = bytes_.find(terminator, at_);
    if (found == std::string_view::npos) {
      fail(std::string("the document ends inside ") + what);
      at_ = bytes_.size();
      return;
    }
    at_ = found + terminator.size();
  }

  void markup() {
    if (starts("<!--")) {
      at_ += 4;
      skip_past("-->", "a comment");
    } else if (starts("<![CDATA[")) {
      at_ += 9;
      const auto found = bytes_.find("]]>", at_);
      if (open_.empty()) {
        fail("CDATA outside the root element");
      } else if (found == std::string_view::npos) {
        fail("the document ends inside CDATA");
      } else {
        document_.elements[open_.back()].text.append(bytes_.substr(at_, found - at_));
        at_ = found + 3;
      }
    } else if (starts("<!DOCTYPE")) {
      doctype();
    } else if (starts("<?")) {
      skip_past("?>", "a processing instruction");
    } else if (starts("</")) {
      end_tag();
    } else if (starts("<!")) {
      fail("markup that is not read here");
    } else {
      start_tag();
    }
  }

  // A document type that declares anything (an internal subset) could define entities that
  // expand without bound; no file of a pattern needs one, so it is refused whole.
  void doctype() {
    const auto close = bytes_.find('>', at_);
    const auto subset = bytes_.find('[', at_);
    if (subset != std::string_view::npos && (close == std::string_view::npos || subset < close)) {
      fail("a DOCTYPE that declares entities, which is not read");
    } else if (close == std::string_view::npos) {
      fail("the document ends inside its DOCTYPE");
    } else {
      at_ = close + 1;
    }
  }

  std::string_view name() {
    const auto first = at_;
    while (at_ < bytes_.size() && !ends_name(bytes_[at_])) {
      ++at_;
    }
    const auto text = bytes_.substr(first, at_ - first);
    if (text.empty()) {
      fail("a tag without a name");
    } else if (text.size() > limits_.name_bytes) {
      fail("a name longer than " + std::to_string(limits_.name_bytes) + " bytes");
    }
    return text;
  }

  void skip_spaces() {
    while (at_ < bytes_.size() && is_space(bytes_[at_])) {
      ++at_;
    }
  }

  void start_tag() {
    ++at_;
    const auto tag = name();
    if (!ok()) {
      return;
    }
    if (open_.empty() && !document_.elements.empty()) {
      fail("a second root element <" + std::string(tag) + ">");
      return;
    }
    if (open_.size() >= limits_.depth) {
      fail("elements nested deeper than " + std::to_string(limits_.depth));
      return;
    }
    if (document_.elements.size() >= limits_.elements) {
      fail("more than " + std::to_string(limits_.elements) + " elements");
      return;
    }
    XmlElement element;
    element.name = std::string(xml_local_name(tag));
    element.prefix = std::string(
        tag.substr(0, tag.size() - element.name.size() - (element.name.size() < tag.size())));
    while (ok()) {
      skip_spaces();
      if (at_ >= bytes_.size()) {
        fail("the document ends inside the tag <" + element.name + ">");
        return;
      }
      if (bytes_[at_] == '>' || starts("/>")) {
        break;
      }
      attribute(element);
    }
    if (!ok()) {
      return;
    }
    const bool empty = starts("/>");
    at_ += empty ? 2 : 1;
    const auto index = document_.elements.size();
    document_.elements.push_back(std::move(element));
    if (empty) {
      document_.elements[index].end = index + 1;
    } else {
      open_.push_back(index);
    }
  }

  void attribute(XmlElement& element) {
    if (element.attributes.size() >= limits_.attributes) {
      fail("more than " + std::to_string(limits_.attributes) + " attributes on <" + element.name +
           ">");
      return;
    }
    const auto key = name();
    skip_spaces();
    if (!ok() || at_ >= bytes_.size() || bytes_[at_] != '=') {
      fail("an attribute without a value in <" + element.name + ">");
      return;
    }
    ++at_;
    skip_spaces();
    if (at_ >= bytes_.size() || (bytes_[at_] != '"' && bytes_[at_] != '\'')) {
      fail("an attribute value without quotes in <" + element.name + ">");
      return;
    }
    const char quote = bytes_[at_++];
    const auto close = bytes_.find(quote, at_);
    if (close == std::string_view::npos) {
      fail("the document ends inside an attribute of <" + element.name + ">");
      return;
    }
    std::string value;
    decode(bytes_.substr(at_, close - at_), value);
    at_ = close + 1;
    element.attributes.emplace_back(std::string(key), std::move(value));
  }

  void end_tag() {
    at_ += 2;
    const auto tag = xml_local_name(name());
    skip_spaces();
    if (!ok()) {
      return;
    }
    if (at_ >= bytes_.size() || bytes_[at_] != '>') {
      fail("the document ends inside the end tag </" + std::string(tag) + ">");
      return;
    }
    ++at_;
    if (open_.empty() || document_.elements[open_.back()].name != tag) {
      fail("an end tag </" + std::string(tag) + "> that closes no open element");
      return;
    }
    document_.elements[open_.back()].end = document_.elements.size();
    open_.pop_back();
  }

  void character_data() {
    const auto next = std::min(bytes_.find('<', at_), bytes_.size());
    const auto text = bytes_.substr(at_, next - at_);
    if (open_.empty()) {
      if (!std::all_of(text.begin(), text.end(), is_space)) {
        fail("text outside the root element");
      }
    } else {
      decode(text, document_.elements[open_.back()].text);
    }
    at_ = next;
  }

  void decode(std::string_view text, std::string& out) {
    if (!ok()) {
      return;
    }
    const auto problem = decode_references(text, out);
    if (!problem.empty()) {
      fail(problem);
    }
  }

  std::string_view bytes_;
  XmlLimits limits_;
  std::size_t at_ = 0;
  std::vector<std::size_t> open_;
  XmlDocument document_;
};

}  // namespace

XmlDocument scan_xml(std::string_view bytes, const XmlLimits& limits) {
  return Scanner(bytes, limits).run();
}

}  // namespace indexprep
