#include "run/index_ladder.h"

#include <algorithm>
#include <cmath>

#include "records/output_fields.h"

namespace indexprep {

namespace {

constexpr IndexingProgram kEvery[] = {IndexingProgram::treor, IndexingProgram::ito,
                                      IndexingProgram::dicvol, IndexingProgram::mcmaille,
                                      IndexingProgram::conograph};

std::vector<IndexingProgram> every_program() {
  return {std::begin(kEvery), std::end(kEvery)};
}

// The zero the check's first row refined, beyond what DICVOL91's tolerance absorbs and clear
// of its esd; nothing otherwise.
std::optional<double> refined_zero(const CommandLine& line, const CellCheck& check) {
  if (line.zero_given || line.radius_given || check.displacement || !check.ranking ||
      check.ranking->rows.empty()) {
    return std::nullopt;
  }
  const RefinedCell& refined = check.ranking->rows.front().refined;
  constexpr double kAbsorbed = 0.02;
  if (std::abs(refined.offset) <= kAbsorbed || std::abs(refined.offset) <= 3 * refined.offset_esd) {
    return std::nullopt;
  }
  const double zero = check.zero_error + refined.offset;
  return std::abs(zero) <= 10 ? std::optional(zero) : std::nullopt;
}

constexpr const char* kSystems[] = {"cubic", "tetragonal", "hexagonal", "orthorhombic",
                                    "monoclinic"};

}  // namespace

std::optional<Rung> next_rung(const CommandLine& first, const CommandLine& last, int& step,
                              const CellCheck& check, bool measured_pattern) {
  // The rungs in order; one that would change nothing is passed over.
  while (step < kMostRungs - 1) {
    const int rung = step++;
    Rung next{{}, last, every_program()};
    IndexingSettings& settings = next.line.settings;
    switch (rung) {
      case 0:
        // A measured pattern's lines with tails stand below their Bragg angles, by a tenth of
        // a degree on broad low-angle lines: every program then fits a zero and a false cell
        // (the Zn-MOF's neutron lines), so the tails come before the zero.
        if (!measured_pattern || last.asymmetry) {
          continue;
        }
        next.line.asymmetry = true;
        next.said = "the lines' tails fitted: --asymmetry";
        return next;
      case 1: {
        const std::optional<double> zero = refined_zero(last, check);
        if (!zero) {
          continue;
        }
        next.line.zero_given = true;
        settings.zero_error = std::round(*zero * 1000) / 1000;
        next.said = "the zero the check refined: -z " + fixed_decimal(settings.zero_error, 3);
        return next;
      }
      case 2:
        if (settings.tolerance * 2 > 0.999) {
          continue;
        }
        settings.tolerance = std::round(settings.tolerance * 2000) / 1000;
        next.said =
            "a wider tolerance for DICVOL91: --tolerance " + fixed_decimal(settings.tolerance, 3);
        next.programs = {IndexingProgram::dicvol};
        return next;
      case 3:
        if (check.lines <= 20 || last.line_cap <= 20) {
          continue;
        }
        next.line.line_cap = 20;
        next.line.line_cap_given = true;
        next.said = "the first 20 lines: -n 20";
        return next;
      case 4:
        if (settings.max_volume * 4 > 1e6 || settings.max_edge * 2 > 1000) {
          continue;
        }
        settings.max_volume *= 4;
        settings.max_edge *= 2;
        settings.max_volume_given = settings.max_edge_given = true;
        next.said = "larger limits: --max-volume " + shortest_decimal(settings.max_volume) +
                    " --max-edge " + shortest_decimal(settings.max_edge);
        next.programs = {IndexingProgram::dicvol, IndexingProgram::mcmaille,
                         IndexingProgram::conograph};
        return next;
      case 5:
      case 6:
      case 7:
      case 8:
      case 9: {
        const char* system = kSystems[rung - 5];
        IndexingSettings::SearchedSystems one{false, false, false, false, false, false};
        (rung == 5   ? one.cubic
         : rung == 6 ? one.tetragonal
         : rung == 7 ? one.hexagonal
         : rung == 8 ? one.orthorhombic
                     : one.monoclinic) = true;
        settings.systems = one;
        next.said = std::string("DICVOL91 on one system: --systems ") + system;
        next.programs = {IndexingProgram::dicvol};
        return next;
      }
      case 10:
        if (settings.triclinic) {
          continue;
        }
        // Every system the user asked for again, triclinic with them.
        settings.systems = first.settings.systems;
        settings.triclinic = true;
        next.said = "the triclinic search: --triclinic";
        next.programs = {IndexingProgram::dicvol, IndexingProgram::mcmaille};
        return next;
      default:
        break;
    }
  }
  return std::nullopt;
}

}  // namespace indexprep
