#include "cells/conograph_listing.h"

#include <string>

#include "base/text_numbers.h"

namespace indexprep {

namespace {

// "Cubic(I)", "Hexagonal", "Rhombohedral", "Monoclinic(C)": the system and the centring.
std::optional<std::pair<CrystalSystem, Centring>> system_named(std::string_view name) {
  static constexpr std::pair<std::string_view, CrystalSystem> kSystems[] = {
      {"Cubic", CrystalSystem::cubic},
      {"Hexagonal", CrystalSystem::hexagonal},
      {"Rhombohedral", CrystalSystem::rhombohedral},
      {"Tetragonal", CrystalSystem::tetragonal},
      {"Orthorhombic", CrystalSystem::orthorhombic},
      {"Monoclinic", CrystalSystem::monoclinic},
      {"Triclinic", CrystalSystem::triclinic}};
  const std::string_view base = name.substr(0, name.find('('));
  for (const auto& [word, system] : kSystems) {
    if (base == word) {
      Centring centring = system == CrystalSystem::rhombohedral ? Centring::R : Centring::P;
      if (name.size() == base.size() + 3 && name.back() == ')') {
        const char letter = name[base.size() + 1];
        centring = letter == 'I'   ? Centring::I
                   : letter == 'F' ? Centring::F
                   : letter == 'C' ? Centring::C
                   : letter == 'A' ? Centring::A
                   : letter == 'B' ? Centring::B
                                   : Centring::P;
      }
      return std::pair(system, centring);
    }
  }
  return std::nullopt;
}

// The text between <tag ...> and </tag> in `block`.
std::optional<std::string> element(std::string_view block, std::string_view tag) {
  std::string open_tag = "<";
  open_tag.append(tag);
  std::string close_tag = "</";
  close_tag.append(tag).append(">");
  const std::size_t open = block.find(open_tag);
  if (open == std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t content = block.find('>', open);
  const std::size_t close = block.find(close_tag, open);
  if (content == std::string_view::npos || close == std::string_view::npos || close < content) {
    return std::nullopt;
  }
  return std::string(block.substr(content + 1, close - content - 1));
}

}  // namespace

ListingRead read_conograph_listing(std::string_view as_read) {
  const std::string text = with_line_feeds(as_read);
  const std::string_view listing = text;
  ListingRead read;
  static constexpr std::string_view kOpen = "\n  <LatticeCandidate number=";
  static constexpr std::string_view kClose = "\n  </LatticeCandidate>";
  int number = 1;  // of the line at `counted_to`
  std::size_t counted_to = 0;
  for (std::size_t at = listing.find(kOpen); at != std::string_view::npos;
       at = listing.find(kOpen, at + 1)) {
    const std::size_t end = listing.find(kClose, at);
    if (end == std::string_view::npos) {
      read.problem = "a LatticeCandidate without its end";
      return read;
    }
    const std::string_view block = listing.substr(at, end - at);
    for (; counted_to <= at; ++counted_to) {  // the candidate's line starts after `at`
      number += listing[counted_to] == '\n' ? 1 : 0;
    }
    const std::optional<std::string> system_text = element(block, "CrystalSystem");
    const std::optional<std::string> parameters = element(block, "OptimizedLatticeParameters");
    const auto system = system_named(TextWords(system_text.value_or("")).word());
    CandidateCell candidate;
    const std::string parameter_text = parameters.value_or("");
    TextWords values(parameter_text);
    UnitCell& cell = candidate.cell;
    bool all_six = true;
    for (double* parameter : {&cell.a, &cell.b, &cell.c, &cell.alpha, &cell.beta, &cell.gamma}) {
      const std::optional<double> value = all_six ? values.number<double>() : std::nullopt;
      all_six = value.has_value();
      *parameter = value.value_or(*parameter);
    }
    if (!system || !all_six) {
      read.problem = "line " + std::to_string(number) +
                     ": a LatticeCandidate without its system "
                     "or its six parameters";
      return read;
    }
    candidate.program = "Conograph";
    candidate.system = system->first;
    candidate.centring = system->second;
    candidate.line_number = number;
    const std::size_t m20 = block.find("name=\"M20\">");
    if (const std::optional<double> m = m20 != std::string_view::npos
                                            ? TextWords(block.substr(m20 + 11, 40)).number<double>()
                                            : std::nullopt) {
      candidate.figure = *m;
      candidate.figure_name = "M20";
    }
    read.cells.push_back(candidate);
  }
  if (read.cells.empty() && read.problem.empty()) {
    read.problem = "no LatticeCandidate";
  }
  return read;
}

}  // namespace indexprep
