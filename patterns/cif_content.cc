#include "patterns/cif_content.h"

namespace indexprep {

namespace {

// A file that repeats the tags it states is read no further in them than this.
constexpr std::size_t kMostScalars = 4096;

bool among(std::span<const std::string_view> names, std::string_view tag) {
  for (const std::string_view name : names) {
    if (same_tag(tag, name)) {
      return true;
    }
  }
  return false;
}

}  // namespace

const std::vector<CifToken>* CifLoop::column(std::string_view name) const {
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (same_tag(tags[i], name)) {
      return &kept[i];
    }
  }
  return nullptr;
}

CifContent gather_cif(std::string_view text, const CifRequest& request) {
  CifContent cif;
  CifTokens tokens(text);
  std::size_t block = 0;
  const auto watch = [&](const CifToken& tag) {
    if (cif.first_watched.empty() && among(request.watched, tag.text)) {
      cif.first_watched = std::string(tag.text);
    }
  };
  CifToken token = tokens.next();
  while (token.kind != CifToken::Kind::end) {
    if (token.kind == CifToken::Kind::broken) {
      cif.problem = "line " + std::to_string(token.line) + ": " + std::string(token.text);
      return cif;
    }
    if (token.kind == CifToken::Kind::block) {
      ++block;
      token = tokens.next();
    } else if (token.kind == CifToken::Kind::loop) {
      CifLoop loop{.block = block, .line = token.line, .tags = {}, .kept = {}};
      std::vector<bool> asked;
      bool kept_any = false;
      for (token = tokens.next(); token.kind == CifToken::Kind::tag; token = tokens.next()) {
        watch(token);
        loop.tags.push_back(token.text);
        asked.push_back(among(request.loop_tags, token.text));
        kept_any = kept_any || asked.back();
      }
      loop.kept.resize(loop.tags.size());
      std::size_t values = 0;
      for (; token.kind == CifToken::Kind::value; token = tokens.next(), ++values) {
        if (!kept_any) {
          continue;
        }
        const std::size_t column = values % loop.tags.size();
        if (asked[column]) {
          if (loop.kept[column].size() == request.most_rows) {
            cif.problem = "the loop of line " + std::to_string(loop.line) + " holds more than " +
                          std::to_string(request.most_rows) + " rows";
            return cif;
          }
          loop.kept[column].push_back(token);
        }
      }
      if (!loop.tags.empty() && values % loop.tags.size() != 0) {
        cif.problem = "the loop of line " + std::to_string(loop.line) + " ends within a row";
        return cif;
      }
      if (kept_any) {
        cif.loops.push_back(std::move(loop));
      }
    } else if (token.kind == CifToken::Kind::tag) {
      watch(token);
      const std::string_view tag = token.text;
      token = tokens.next();
      if (token.kind == CifToken::Kind::value) {
        if (among(request.scalar_tags, tag) && cif.scalars.size() < kMostScalars) {
          cif.scalars.push_back({block, tag, token});
        }
        token = tokens.next();
      }
    } else {
      token = tokens.next();
    }
  }
  return cif;
}

}  // namespace indexprep
