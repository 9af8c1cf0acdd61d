// The tokens of a CIF as its syntax writes them: data block headings, `loop_`, tags and values
// (bare, quoted, or in a text field between lines that begin with a semicolon).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace indexprep {

struct CifToken {
  enum class Kind { end, block, loop, tag, value, other, broken } kind = Kind::end;
  std::string_view text;  ///< a value without its quotes or semicolons; a tag with its '_'
  bool quoted = false;    ///< a quoted `?` or `.` is text, a bare one stands for no value
  std::size_t line = 0;   ///< where the token begins, counted from 1
  /// A bare `?` (unknown) or `.` (inapplicable).
  bool no_value() const { return kind == Kind::value && !quoted && (text == "?" || text == "."); }
};

class CifTokens {
 public:
  explicit CifTokens(std::string_view text) : text_(text) {}
  /// The next token; `end` at the end of the text, `broken` (with the reason in `text`) for a
  /// quote or a text field that does not close.
  CifToken next();

 private:
  void skip_blanks_and_comments();
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
};

/// Whether two tags are the same, CIF's tags not minding their letters' case.
bool same_tag(std::string_view tag, std::string_view name);

}  // namespace indexprep
