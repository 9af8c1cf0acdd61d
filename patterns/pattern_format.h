// Which reader a measured pattern's file wants, told by its content and never by its name.
#pragma once

#include <string_view>

#include "patterns/pattern.h"
#include "patterns/pattern_readers.h"

namespace indexprep {

enum class PatternFormat {
  none,  ///< no format of measured pattern: a peak list, plain columns, or anything else
  xrdml,
  brml,
  rasx,
  bruker_raw,
  rigaku_ras,
  gsas,
  powder_cif,
  igor_profile,
};

/// The format the bytes' content shows (an XML root, zip members, a binary magic, `BANK`,
/// `*RAS_`, CIF's `_pd_` tags); `none` for plain columns, which are a pattern only where asked.
PatternFormat pattern_format(std::string_view bytes);

/// True where a file's first bytes `head` cannot settle its format, whose marks may stand
/// anywhere in it: a zip archive's members, an IGOR file's peak table after its profile, a
/// CIF's pattern loop after its structure. Such a file is told on all of its bytes.
bool format_needs_whole_file(std::string_view head);

/// Reads the bytes with the reader of their format, or as plain columns where they show none;
/// a peak search's IGOR file (a profile, then its peak table) gives its profile, and an
/// archive or XML document of no format read here is refused by what it is.
PatternRead read_pattern(std::string_view bytes, const PlainColumns& columns);

}  // namespace indexprep
