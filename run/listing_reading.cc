// The listings of the indexing programs as the cell check reads them: told apart by content,
// their cells taken, and a listing of other lines or of another wavelength left out.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

#include "base/text_numbers.h"
#include "cells/conograph_listing.h"
#include "cells/dicvol_listing.h"
#include "cells/mcmaille_listing.h"
#include "indexing/title_record.h"
#include "records/output_fields.h"
#include "records/text_file.h"
#include "run/batch_messages.h"
#include "run/conversion_run.h"

namespace indexprep {

namespace {

constexpr std::size_t kLargestListing = 64u << 20;  // Conograph's XML runs to a few MB

// The wavelength Conograph's parameter file beside its listing states (`<stem>.inp.xml`, its
// `<WaveLength>`); nothing where there is none to read.
std::optional<double> conograph_wavelength(platform::System& system, const std::string& listing) {
  constexpr std::string_view kListingEnd = ".index.xml";
  if (!listing.ends_with(kListingEnd)) {
    return std::nullopt;
  }
  const std::string parameters =
      listing.substr(0, listing.size() - kListingEnd.size()) + ".inp.xml";
  const std::optional<std::string> path = text_file_path(system, parameters);
  const platform::OpenedFile opened =
      path ? system.open_file(*path, platform::FileRole::regular_input) : platform::OpenedFile();
  if (!opened.opened) {
    return std::nullopt;
  }
  std::string text(1 << 16, '\0');  // the parameter file is a few hundred bytes
  const platform::BlockRead read = system.read_file(opened.handle, text.data(), text.size());
  system.close_file(opened.handle);
  if (read.code != platform::kSuccess) {
    return std::nullopt;
  }
  text.resize(read.count);
  const std::size_t tag = text.find("<WaveLength>");
  if (tag == std::string::npos) {
    return std::nullopt;
  }
  const std::size_t first = text.find_first_not_of(" \t\r\n", tag + 12);
  std::string_view rest =
      first == std::string::npos ? std::string_view() : std::string_view(text).substr(first);
  const std::optional<double> wavelength = leading_number<double>(rest);
  if (!wavelength || !(*wavelength > 0)) {
    return std::nullopt;
  }
  return wavelength;
}

}  // namespace

bool ConversionRun::read_listing(const std::string& name, const std::vector<double>& observed,
                                 double wavelength, ListingCells& cells) {
  const std::optional<std::string> path = text_file_path(system_, name);
  const platform::OpenedFile opened =
      path ? system_.open_file(*path, platform::FileRole::regular_input) : platform::OpenedFile();
  if (!opened.opened) {
    tell_problem(shown_name(name) + ": " + unopened_peak_file(system_, opened.failure));
    return false;
  }
  std::string text;
  std::string block(65536, '\0');
  platform::BlockRead block_read;
  do {
    block_read = system_.read_file(opened.handle, block.data(), block.size());
    if (block_read.code == platform::kSuccess) {
      text.append(block, 0, block_read.count);
    }
  } while (block_read.code == platform::kSuccess && block_read.count > 0 &&
           text.size() <= kLargestListing);
  system_.close_file(opened.handle);
  if (block_read.code != platform::kSuccess) {
    tell_problem(shown_name(name) + ": cannot be read: " + system_.error_text(block_read.code));
    return false;
  }
  if (text.size() > kLargestListing) {
    tell_problem(shown_name(name) + ": longer than any listing (64 MB): left out");
    return false;
  }
  ListingRead read;
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    tell_problem(shown_name(name) + ": empty");
    return false;
  }
  const char* program = "DICVOL91";
  bool dicvol = false;
  if (text.find("<ConographOutput>") != std::string::npos) {
    read = read_conograph_listing(text);
    read.wavelength = path ? conograph_wavelength(system_, *path) : std::nullopt;
    program = "Conograph";
  } else if (text.find("FINAL LIST OF CELL PROPOSALS") != std::string::npos ||
             text.find("McMaille") != std::string::npos) {
    read = read_mcmaille_listing(text);
    program = "McMaille";
  } else if (text.find("S Y S T E M") != std::string::npos ||
             text.find("DICVOL") != std::string::npos) {
    read = read_dicvol_listing(text);
    dicvol = true;
  } else {
    tell_problem(shown_name(name) + ": not a listing of DICVOL91, McMaille or Conograph");
    return false;
  }
  if (!read.problem.empty()) {
    tell_problem(shown_name(name) + ": " + read.problem);
  }
  // A listing of the lines at another wavelength: the conversion's options were others. The
  // listings print it to five decimals (McMaille's 1.54060 for 1.540598): half the last one
  // apart is the same.
  constexpr double kPrintedApart = 5e-6 * (1 + 1e-9);
  if (read.wavelength && std::abs(*read.wavelength - wavelength) > kPrintedApart) {
    tell_problem(shown_name(name) + ": " + program + " was given the lines at " +
                 fixed_decimal(*read.wavelength, 5) + " A, these are checked at " +
                 fixed_decimal(wavelength, 5) + " A: left out (give -w " +
                 fixed_decimal(*read.wavelength, 5) + " and the conversion's options)");
    return false;
  }
  // A listing the program wrote for other lines checks nothing about these.
  for (std::size_t at = 0; at < read.lines.size() && at < observed.size(); ++at) {
    if (std::abs(read.lines[at] - observed[at]) > 0.0015) {
      tell_problem(shown_name(name) + ": a listing of other lines (line " + std::to_string(at + 1) +
                   " is " + fixed_decimal(read.lines[at], 3) + ", not " +
                   fixed_decimal(observed[at], 3) + "): left out");
      return false;
    }
  }
  if (dicvol) {
    cells.dicvol_lines = std::max(cells.dicvol_lines, read.lines.size());
  }
  cells.candidates.insert(cells.candidates.end(), read.cells.begin(), read.cells.end());
  return read.problem.empty();
}

}  // namespace indexprep
