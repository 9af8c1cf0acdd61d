#include "cells/dicvol_listing.h"

#include <map>
#include <string>

#include "base/text_numbers.h"

namespace indexprep {

namespace {

// "A= 9.1070 B= 7.1202 BETA=127.111": each name before '=' and the number after it.
std::map<std::string, double> named_values(std::string_view line) {
  std::map<std::string, double> values;
  std::size_t at = 0;
  while ((at = line.find('=', at)) != std::string_view::npos) {
    std::size_t name_start = at;
    while (name_start > 0 && line[name_start - 1] >= 'A' && line[name_start - 1] <= 'Z') {
      --name_start;
    }
    const std::string name(line.substr(name_start, at - name_start));
    std::size_t number = line.find_first_not_of(' ', at + 1);
    if (number != std::string_view::npos) {
      std::string_view rest = line.substr(number);
      const std::optional<double> value = leading_number<double>(rest);
      if (value && !name.empty()) {
        values[name] = *value;
      }
    }
    ++at;
  }
  return values;
}

std::optional<CrystalSystem> heading_system(std::string_view line) {
  if (line.find("S Y S T E M") == std::string_view::npos) {
    return std::nullopt;
  }
  std::string letters;
  for (const char c : line.substr(0, line.find("S Y S T E M"))) {
    if (c != ' ') {
      letters += c;
    }
  }
  static const std::map<std::string, CrystalSystem> kSystems = {
      {"CUBIC", CrystalSystem::cubic},           {"HEXAGONAL", CrystalSystem::hexagonal},
      {"TETRAGONAL", CrystalSystem::tetragonal}, {"ORTHORHOMBIC", CrystalSystem::orthorhombic},
      {"MONOCLINIC", CrystalSystem::monoclinic}, {"TRICLINIC", CrystalSystem::triclinic}};
  const auto found = kSystems.find(letters);
  return found == kSystems.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace

ListingRead read_dicvol_listing(std::string_view listing) {
  ListingRead read;
  std::optional<CrystalSystem> system;
  bool in_input = false;       // the INPUT DATA table, one observed line per row
  bool values_follow = false;  // the triclinic block gives its values on the next line
  int number = 0;
  // Lines end with LF, CR LF, or CR alone (a listing kept by an old Mac editor).
  for (std::size_t start = 0; start < listing.size();) {
    std::size_t end = listing.find_first_of("\r\n", start);
    end = end == std::string_view::npos ? listing.size() : end;
    const std::string_view line = listing.substr(start, end - start);
    start = end + (listing.substr(end, 2) == "\r\n" ? 2 : 1);
    ++number;
    if (const std::size_t at = line.find("WAVELENGTH ="); at != std::string_view::npos) {
      const std::size_t first = line.find_first_not_of(' ', at + 12);
      std::string_view rest = first != std::string_view::npos ? line.substr(first) : "";
      if (const std::optional<double> wavelength = leading_number<double>(rest);
          wavelength && *wavelength > 0) {
        read.wavelength = *wavelength;
      }
      continue;
    }
    if (line.find("INPUT DATA") != std::string_view::npos) {
      in_input = true;
      continue;
    }
    if (in_input) {
      const std::size_t first = line.find_first_not_of(' ');
      if (first != std::string_view::npos && line.find("2-THETA") == std::string_view::npos &&
          line.find("EXPERIMENTAL") == std::string_view::npos) {
        std::string_view rest = line.substr(first);
        if (const std::optional<double> two_theta = leading_number<double>(rest)) {
          read.lines.push_back(*two_theta);
        } else {
          in_input = false;
        }
      } else if (first != std::string_view::npos && line.find('*') != std::string_view::npos) {
        in_input = false;
      }
    }
    if (const std::optional<CrystalSystem> heading = heading_system(line)) {
      system = heading;
      continue;
    }
    const bool parameters = line.find("DIRECT PARAMETERS") != std::string_view::npos;
    if (parameters && line.find("STANDARD DEVIATIONS") != std::string_view::npos) {
      values_follow = true;
      continue;
    }
    if (parameters || values_follow) {
      values_follow = false;
      if (!system) {
        read.problem = "line " + std::to_string(number) + ": cell parameters under no system";
        return read;
      }
      std::map<std::string, double> v = named_values(line);
      if (v.count("A") == 0) {
        read.problem = "line " + std::to_string(number) + ": no edge A in the parameters";
        return read;
      }
      const double a = v["A"];
      CandidateCell candidate;
      candidate.program = "DICVOL91";
      candidate.system = *system;
      candidate.line_number = number;
      const double b = v.count("B") ? v["B"] : a;
      const double c = v.count("C") ? v["C"] : (*system == CrystalSystem::cubic ? a : 0);
      const double beta = v.count("BETA") ? v["BETA"] : (v.count("BET") ? v["BET"] : 90);
      candidate.cell = {
          a,    b,
          c,    v.count("ALP") ? v["ALP"] : 90,
          beta, v.count("GAM") ? v["GAM"] : (*system == CrystalSystem::hexagonal ? 120 : 90)};
      read.cells.push_back(candidate);
      continue;
    }
    // "=====>  CELL VOLUME =   450.4 A**3     M(25)=   5.6  F(25)=   4.1(0.0149,411)"
    const std::size_t figure = line.find("M(");
    if (line.find("=====>") != std::string_view::npos && figure != std::string_view::npos &&
        !read.cells.empty()) {
      const std::size_t close = line.find(")=", figure);
      if (close != std::string_view::npos) {
        const std::size_t value = line.find_first_not_of(' ', close + 2);
        std::string_view rest = value != std::string_view::npos ? line.substr(value) : "";
        if (const std::optional<double> m = leading_number<double>(rest)) {
          read.cells.back().figure = *m;
          read.cells.back().figure_name = std::string(line.substr(figure, close + 1 - figure));
        }
      }
    }
  }
  return read;
}

}  // namespace indexprep
