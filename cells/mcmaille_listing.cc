#include "cells/mcmaille_listing.h"

#include <sstream>
#include <string>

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

}  // namespace

ListingRead read_mcmaille_listing(std::string_view as_read) {
  const std::string text = with_line_feeds(as_read);
  const std::string_view listing = text;
  ListingRead read;
  // The wavelength it was given, as its heading echoes it: " Wavelength :   1.54056 Zeropoint".
  if (const std::size_t at = listing.find(" Wavelength : "); at != std::string_view::npos) {
    double wavelength = 0;
    if (std::istringstream(std::string(listing.substr(at + 14, 24))) >> wavelength &&
        wavelength > 0) {
      read.wavelength = wavelength;
    }
  }
  // The lines it was given: the table under "2-THETA  d(A)  Iobs  W".
  const std::size_t given = listing.find("2-THETA     d(A)");
  if (given != std::string_view::npos) {
    std::istringstream rows{std::string(listing.substr(listing.find('\n', given) + 1, 20000))};
    std::string row;
    while (std::getline(rows, row)) {
      std::istringstream fields(row);
      double two_theta = 0;
      double d = 0;
      double intensity = 0;
      double width = 0;
      if (!(fields >> two_theta >> d >> intensity >> width)) {
        break;
      }
      read.lines.push_back(two_theta);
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
  std::istringstream lines{std::string(listing.substr(table))};
  std::string line;
  bool in_rows = false;
  for (; std::getline(lines, line); ++number) {
    std::istringstream fields(line);
    int indexed = 0;
    double f20 = 0;
    double volume = 0;
    double ratio = 0;
    UnitCell cell;
    std::string letter;
    if (fields >> indexed >> f20 >> volume >> ratio >> cell.a >> cell.b >> cell.c >> cell.alpha >>
        cell.beta >> cell.gamma >> letter) {
      const std::optional<Centring> centring = centring_of(letter);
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
