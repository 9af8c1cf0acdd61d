#include "cells/mcmaille_listing.h"

#include <string>

#include "base/text_numbers.h"

namespace indexprep {

namespace {

std::optional<Centring> centring_of(std::string_view letter) {
  static constexpr std::pair<std::string_view, Centring> kLetters[] = {
      {"P", Centring::P}, {"A", Centring::A}, {"B", Centring::B}, {"C", Centring::C},
      {"I", Centring::I}, {"F", Centring::F}, {"R", Centring::R}};
  for (const auto& [name, centring] : kLetters) {
    if (letter == name) {
      return centring;
    }
  }
  return std::nullopt;
}

// A row of the final list: the lines indexed, F(20), the volume, a ratio, the six parameters
// and the Bravais lattice's letter.
struct CellRow {
  double f20 = 0;
  UnitCell cell;
  std::string_view letter;
};

std::optional<CellRow> cell_row(std::string_view line) {
  TextWords fields(line);
  CellRow row;
  const std::optional<int> indexed = fields.number<int>();
  const std::optional<double> f20 = indexed ? fields.number<double>() : std::nullopt;
  if (!f20 || !fields.number<double>() || !fields.number<double>()) {
    return std::nullopt;
  }
  row.f20 = *f20;
  for (double* parameter :
       {&row.cell.a, &row.cell.b, &row.cell.c, &row.cell.alpha, &row.cell.beta, &row.cell.gamma}) {
    const std::optional<double> value = fields.number<double>();
    if (!value) {
      return std::nullopt;
    }
    *parameter = *value;
  }
  row.letter = fields.word();
  if (row.letter.empty()) {
    return std::nullopt;
  }
  return row;
}

}  // namespace

ListingRead read_mcmaille_listing(std::string_view as_read) {
  const std::string text = with_line_feeds(as_read);
  const std::string_view listing = text;
  ListingRead read;
  // The wavelength it was given, as its heading echoes it: " Wavelength :   1.54056 Zeropoint".
  if (const std::size_t at = listing.find(" Wavelength : "); at != std::string_view::npos) {
    const std::optional<double> wavelength =
        TextWords(listing.substr(at + 14, 24)).number<double>();
    if (wavelength && *wavelength > 0) {
      read.wavelength = *wavelength;
    }
  }
  // The lines it was given: the table under "2-THETA  d(A)  Iobs  W".
  const std::size_t given = listing.find("2-THETA     d(A)");
  if (given != std::string_view::npos) {
    std::string_view rows = listing.substr(listing.find('\n', given) + 1, 20000);
    while (!rows.empty()) {
      const std::size_t end = std::min(rows.find('\n'), rows.size());
      TextWords fields(rows.substr(0, end));
      rows.remove_prefix(std::min(end + 1, rows.size()));
      const std::optional<double> two_theta = fields.number<double>();
      if (!two_theta || !fields.number<double>() || !fields.number<double>() ||
          !fields.number<double>()) {
        break;  // the 2θ, d, intensity and width of a line, or the table's end
      }
      read.lines.push_back(*two_theta);
    }
  }
  const std::size_t table = listing.find("FINAL LIST OF CELL PROPOSALS, sorted by F(20)");
  if (table == std::string_view::npos) {
    read.problem = "no FINAL LIST OF CELL PROPOSALS, sorted by F(20)";
    return read;
  }
  int number = 1;
  for (std::size_t at = 0; at < table; ++at) {
    number += listing[at] == '\n' ? 1 : 0;
  }
  std::string_view lines = listing.substr(table);
  bool in_rows = false;
  for (; !lines.empty(); ++number) {
    const std::size_t end = std::min(lines.find('\n'), lines.size());
    const std::optional<CellRow> row = cell_row(lines.substr(0, end));
    lines.remove_prefix(std::min(end + 1, lines.size()));
    if (row) {
      const UnitCell& cell = row->cell;
      const double f20 = row->f20;
      const std::optional<Centring> centring = centring_of(row->letter);
      if (!centring) {
        read.problem = "line " + std::to_string(number) + ": no Bravais lattice letter";
        return read;
      }
      CandidateCell candidate;
      candidate.program = "McMaille";
      candidate.cell = cell;
      candidate.centring = *centring;
      candidate.system = system_of_metric(cell);
      if (*centring == Centring::R) {
        candidate.system = CrystalSystem::rhombohedral;
      }
      candidate.figure = f20;
      candidate.figure_name = "F(20)";
      candidate.line_number = number;
      read.cells.push_back(candidate);
      in_rows = true;
    } else if (in_rows) {
      break;  // the table ends with its first line that is no row
    }
  }
  return read;
}

}  // namespace indexprep
