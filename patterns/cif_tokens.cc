#include "patterns/cif_tokens.h"

namespace indexprep {

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool begins_nocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && same_tag(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool same_tag(std::string_view tag, std::string_view name) {
  if (tag.size() != name.size()) {
    return false;
  }
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (lower(tag[i]) != lower(name[i])) {
      return false;
    }
  }
  return true;
}

void CifTokens::skip_blanks_and_comments() {
  while (at_ < text_.size()) {
    const char c = text_[at_];
    if (c == '#') {
      while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') {
        ++at_;
      }
    } else if (is_space(c)) {
      // CR LF counts as one line end, a lone CR or LF as one.
      if (c == '\n' || (c == '\r' && (at_ + 1 >= text_.size() || text_[at_ + 1] != '\n'))) {
        ++line_;
      }
      ++at_;
    } else {
      return;
    }
  }
}

CifToken CifTokens::next() {
  skip_blanks_and_comments();
  CifToken token;
  token.line = line_;
  if (at_ >= text_.size()) {
    return token;
  }
  const bool line_start = at_ == 0 || text_[at_ - 1] == '\n' || text_[at_ - 1] == '\r';
  const char first = text_[at_];
  if (first == ';' && line_start) {
    // A text field: to the next line that begins with a semicolon.
    const std::size_t start = at_ + 1;
    std::size_t search = start;
    while (true) {
      const std::size_t end_of_line = text_.find_first_of("\r\n", search);
      if (end_of_line == std::string_view::npos) {
        token.kind = CifToken::Kind::broken;
        token.text = "a text field that never closes";
        at_ = text_.size();
        return token;
      }
      std::size_t next_line = end_of_line + 1;
      if (text_[end_of_line] == '\r' && next_line < text_.size() && text_[next_line] == '\n') {
        ++next_line;
      }
      ++line_;
      if (next_line < text_.size() && text_[next_line] == ';') {
        token.kind = CifToken::Kind::value;
        token.quoted = true;
        token.text = text_.substr(start, end_of_line - start);
        at_ = next_line + 1;
        return token;
      }
      search = next_line;
    }
  }
  if (first == '\'' || first == '"') {
    // A quoted value ends at its quote followed by a blank or the line's end.
    std::size_t end = at_ + 1;
    while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r' &&
           !(text_[end] == first && (end + 1 == text_.size() || is_space(text_[end + 1])))) {
      ++end;
    }
    if (end >= text_.size() || text_[end] != first) {
      token.kind = CifToken::Kind::broken;
      token.text = "a quoted value that never closes";
      at_ = end;
      return token;
    }
    token.kind = CifToken::Kind::value;
    token.quoted = true;
    token.text = text_.substr(at_ + 1, end - at_ - 1);
    at_ = end + 1;
    return token;
  }
  std::size_t end = at_;
  while (end < text_.size() && !is_space(text_[end])) {
    ++end;
  }
  token.text = text_.substr(at_, end - at_);
  at_ = end;
  if (token.text.front() == '_') {
    token.kind = CifToken::Kind::tag;
  } else if (same_tag(token.text, "loop_")) {
    token.kind = CifToken::Kind::loop;
  } else if (begins_nocase(token.text, "data_")) {
    token.kind = CifToken::Kind::block;
  } else if (begins_nocase(token.text, "save_") || same_tag(token.text, "global_") ||
             same_tag(token.text, "stop_")) {
    token.kind = CifToken::Kind::other;
  } else {
    token.kind = CifToken::Kind::value;
  }
  return token;
}

}  // namespace indexprep
