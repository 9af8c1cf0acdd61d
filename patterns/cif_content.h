// What a reader asks of a CIF: the loops holding tags it names, with only those columns' values
// kept, and the values of the single tags it names, each with its data block. The rest of the
// file is walked and let go, so a CIF of any size costs little more than its bytes.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "patterns/cif_tokens.h"

namespace indexprep {

struct CifLoop {
  std::size_t block = 0;  ///< the data blocks before the loop's own: 1 for the first
  std::size_t line = 0;   ///< where `loop_` stands
  std::vector<std::string_view> tags;
  std::vector<std::vector<CifToken>> kept;  ///< by tag; empty for a column not asked for
  /// The kept values of the column `name`, nothing where the loop has no such column.
  const std::vector<CifToken>* column(std::string_view name) const;
};

struct CifScalar {
  std::size_t block = 0;
  std::string_view tag;
  CifToken value;
};

struct CifRequest {
  std::span<const std::string_view> loop_tags;    ///< loops holding any of these are kept
  std::span<const std::string_view> scalar_tags;  ///< single values kept
  std::span<const std::string_view> watched;      ///< tags whose mere presence matters
  std::size_t most_rows = 0;                      ///< a kept loop of more rows is refused
};

struct CifContent {
  std::vector<CifLoop> loops;
  std::vector<CifScalar> scalars;
  std::string first_watched;  ///< the first watched tag the file holds, empty for none
  std::string problem;        ///< why the file is no CIF that can be read whole
};

/// The loops and values `request` asks for, or the problem: a quote or text field that never
/// closes, a loop that ends within a row, a kept loop of more than `most_rows` rows.
CifContent gather_cif(std::string_view text, const CifRequest& request);

}  // namespace indexprep
