#include "cells/cell_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/utf8_text.h"
#include "cells/crystal_systems.h"

namespace indexprep {

namespace {

constexpr const char* kCentringLetters[] = {"P", "A", "B", "C", "I", "F", "R"};

std::string printed(const char* format, auto... values) {
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// "DICVOL91 x2, McMaille, Conograph": each program once, in the order met.
std::string found_by(const CheckedLattice& row) {
  std::vector<std::pair<std::string, int>> counts;
  for (const CandidateCell& cell : row.found_by) {
    auto at = std::find_if(counts.begin(), counts.end(),
                           [&](const auto& count) { return count.first == cell.program; });
    if (at == counts.end()) {
      counts.emplace_back(cell.program, 1);
    } else {
      ++at->second;
    }
  }
  std::string said;
  for (const auto& [program, count] : counts) {
    said += (said.empty() ? "" : ", ") + program + (count > 1 ? " x" + std::to_string(count) : "");
  }
  return said;
}

std::string json_number(double value) {
  return std::isfinite(value) ? printed("%.6g", value) : "null";
}

std::string json_cell(const UnitCell& cell) {
  std::string json(1, '[');
  for (const double value : {cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma}) {
    json.append(json.size() > 1 ? ", " : "").append(json_number(value));
  }
  json += ']';
  return json;
}

// A JSON string of any text a listing holds: quotes, backslashes and control characters
// escaped, and each byte that begins no UTF-8 character replaced by U+FFFD.
std::string json_text(const std::string& text) {
  std::string out(1, '"');
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const std::size_t length = utf8_length(text, at, Utf8Form::well_formed);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      out += printed("\\u%04x", static_cast<unsigned>(c));
    } else {
      out.append(text, at, length);
    }
    at += length;
  }
  out += '"';
  return out;
}

}  // namespace

std::string lattice_symbol(const CandidateCell& cell) {
  return std::string(1, facts_of(cell.system).letter) +
         kCentringLetters[static_cast<int>(cell.centring)];
}

namespace {

// A figure of merit in the table's six columns: one decimal up to 9999.9, whole from 10000
// (six digits up to 999999), then in powers of ten: a figure so large says the cell fits
// anything, and the JSON keeps it whole.
std::string figure_text(double figure) {
  return figure < 9999.95    ? printed("%6.1f", figure)
         : figure < 999999.5 ? printed("%6.0f", figure)
                             : printed("%6.0e", figure);
}

// A row of the table as `rank`, with `relation` after it where there is one.
std::string table_row(std::size_t rank, const CheckedLattice& row, const std::string& relation) {
  const UnitCell& c = row.refined.cell;
  std::string line = printed(
      "%4zu %-7s %8.4f %8.4f %8.4f %8.3f %8.3f %8.3f %10.2f %s %s %6s %7.3f  %s", rank,
      lattice_symbol(row.chosen).c_str(), c.a, c.b, c.c, c.alpha, c.beta, c.gamma,
      row.refined.volume, figure_text(row.merits.m).c_str(), figure_text(row.merits.f).c_str(),
      (std::to_string(row.indexed) + "/" + std::to_string(row.refined.lines.size())).c_str(),
      row.refined.offset, found_by(row).c_str());
  if (!relation.empty()) {
    line += " (" + relation + ")";
  }
  return line;
}

std::string table_heading(bool displacement) {
  return printed(
      "rank lattice        a        b        c    alpha     beta    gamma          V    M20"
      "    F20  lines %7s  found by",
      displacement ? "shift" : "zero");
}

}  // namespace

std::vector<std::string> ranking_table(const Ranking& ranking, bool displacement) {
  std::vector<std::string> lines = {table_heading(displacement)};
  for (std::size_t at = 0; at < ranking.rows.size(); ++at) {
    lines.push_back(table_row(at + 1, ranking.rows[at], ranking.rows[at].relation));
  }
  return lines;
}

std::vector<std::string> shown_table(const Ranking& ranking, bool displacement, std::size_t rows,
                                     const std::string& kept_name) {
  std::vector<std::size_t> folded(ranking.rows.size() + 1, 0);  // by rank
  for (const CheckedLattice& row : ranking.rows) {
    ++folded[row.super_cell_of];
  }
  // The rows shown are numbered as shown, the folded super-cells counting none; a relation
  // names the row as shown, and is left to the kept table where that row is not shown.
  std::vector<std::size_t> shown_as(ranking.rows.size() + 1, 0);  // by rank
  std::vector<std::string> shown = {table_heading(displacement)};
  std::size_t shown_rows = 0;
  for (std::size_t at = 0; at < ranking.rows.size() && shown.size() <= rows; ++at) {
    const CheckedLattice& row = ranking.rows[at];
    if (row.super_cell_of != 0) {
      continue;
    }
    shown_as[at + 1] = ++shown_rows;
    const std::size_t related = shown_as[row.sub_cell_of];
    shown.push_back(
        table_row(shown_rows, row, related != 0 ? "sub-cell of " + std::to_string(related) : ""));
    if (const std::size_t count = folded[at + 1]; count > 0) {
      shown.push_back(printed("          and %zu super-cell%s of it", count, count > 1 ? "s" : ""));
    }
  }
  if (shown_rows < ranking.rows.size()) {
    shown.push_back(printed("%zu rows in all in ", ranking.rows.size()) + kept_name);
  }
  return shown;
}

std::vector<std::string> first_row_details(const Ranking& ranking, double wavelength,
                                           bool displacement) {
  return ranking.rows.empty()
             ? std::vector<std::string>()
             : row_details(ranking.rows.front(), "rank 1", wavelength, displacement);
}

std::vector<std::string> row_details(const CheckedLattice& row, const std::string& named,
                                     double wavelength, bool displacement) {
  std::vector<std::string> lines;
  const RefinedCell& r = row.refined;
  lines.push_back(printed(
      "%s %s: a %.5f(%.5f) b %.5f(%.5f) c %.5f(%.5f) alpha %.4f(%.4f) beta %.4f(%.4f) "
      "gamma %.4f(%.4f) V %.3f(%.3f) %s %.4f(%.4f)",
      named.c_str(), lattice_symbol(row.chosen).c_str(), r.cell.a, r.esd[0], r.cell.b, r.esd[1],
      r.cell.c, r.esd[2], r.cell.alpha, r.esd[3], r.cell.beta, r.esd[4], r.cell.gamma, r.esd[5],
      r.volume, r.volume_esd, displacement ? "shift" : "zero", r.offset, r.offset_esd));
  lines.emplace_back("   h   k   l   2th obs  2th calc   d2th     d obs    d calc");
  std::vector<double> unexplained;
  const auto d_of = [&](double two_theta) {
    return wavelength / (2 * std::sin(two_theta * 3.14159265358979323846 / 360));
  };
  for (std::size_t at = 0; at < r.lines.size(); ++at) {
    const IndexedLine& line = r.lines[at];
    if (!line.reflection) {
      unexplained.push_back(line.two_theta_obs);
      continue;
    }
    // The observed d from the angle the offset corrected, as the calculated one is.
    const double corrected =
        at < r.corrected_two_theta.size() ? r.corrected_two_theta[at] : line.two_theta_obs;
    const auto& hkl = line.reflection->hkl;
    lines.push_back(printed("%4d%4d%4d %9.3f %9.3f %7.3f %9.5f %9.5f", hkl[0], hkl[1], hkl[2],
                            line.two_theta_obs, line.two_theta_calc,
                            line.two_theta_obs - line.two_theta_calc, d_of(corrected),
                            1 / std::sqrt(line.reflection->q)));
  }
  std::string left = "unindexed:";
  for (const double two_theta : unexplained) {
    left += printed(" %.3f", two_theta);
  }
  lines.push_back(unexplained.empty() ? "unindexed: none" : left);
  return lines;
}

std::vector<std::string> types_tried(const Ranking& ranking, std::size_t rows) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < ranking.rows.size() && at < rows; ++at) {
    const CheckedLattice& row = ranking.rows[at];
    lines.push_back(printed("rank %zu, the types tried:", at + 1));
    for (const TypeTried& tried : row.alternatives) {
      const UnitCell& c = tried.type.cell;
      const bool taken = tried.type.system == row.chosen.system &&
                         tried.type.centring == row.chosen.centring && c == row.refined.cell;
      lines.push_back(printed(
          "  %s %-3s %8.4f %8.4f %8.4f %8.3f %8.3f %8.3f %6s  M20 %.1f", taken ? "*" : " ",
          lattice_symbol(tried.type).c_str(), c.a, c.b, c.c, c.alpha, c.beta, c.gamma,
          (std::to_string(tried.indexed) + "/" + std::to_string(tried.lines)).c_str(), tried.m20));
    }
  }
  return lines;
}

std::string ranking_json(const Ranking& ranking, bool displacement) {
  std::string json = "[";
  int rank = 0;
  for (const CheckedLattice& row : ranking.rows) {
    const RefinedCell& r = row.refined;
    json += rank == 0 ? "\n" : ",\n";
    json += "  {\"rank\": " + std::to_string(++rank) +
            ", \"system\": " + json_text(system_name(row.chosen.system)) + ", \"centring\": " +
            json_text(kCentringLetters[static_cast<int>(row.chosen.centring)]) +
            ", \"cell\": " + json_cell(r.cell) + ", \"esd\": [";
    for (std::size_t k = 0; k < 6; ++k) {
      json += (k == 0 ? "" : ", ") + json_number(r.esd[k]);
    }
    json += "], \"volume\": " + json_number(r.volume) + ", \"m20\": " + json_number(row.merits.m) +
            ", \"f20\": " + json_number(row.merits.f) +
            ", \"indexed\": " + std::to_string(row.indexed) +
            ", \"lines\": " + std::to_string(r.lines.size()) +
            ", \"zero\": " + json_number(displacement ? 0 : r.offset);
    if (displacement) {
      json += ", \"displacement\": " + json_number(r.offset);
    }
    json += ", \"unindexed\": [";
    bool first = true;
    for (const IndexedLine& line : r.lines) {
      if (!line.reflection) {
        json += (first ? "" : ", ") + json_number(line.two_theta_obs);
        first = false;
      }
    }
    json += "], \"found_by\": [";
    for (std::size_t at = 0; at < row.found_by.size(); ++at) {
      const CandidateCell& cell = row.found_by[at];
      json += (at == 0 ? "" : ", ") + std::string("{\"program\": ") + json_text(cell.program) +
              ", \"cell\": " + json_cell(cell.cell);
      if (cell.figure) {
        json += ", \"figure_of_merit\": " + json_number(*cell.figure) +
                ", \"figure\": " + json_text(cell.figure_name);
      }
      json += "}";
    }
    json += "], \"alternatives\": [";
    for (std::size_t at = 0; at < row.alternatives.size(); ++at) {
      const TypeTried& tried = row.alternatives[at];
      json += (at == 0 ? "" : ", ") + std::string("{\"lattice\": ") +
              json_text(lattice_symbol(tried.type)) + ", \"cell\": " + json_cell(tried.type.cell) +
              ", \"indexed\": " + std::to_string(tried.indexed) +
              ", \"lines\": " + std::to_string(tried.lines) +
              ", \"m20\": " + json_number(tried.m20) + "}";
    }
    json += "]}";
  }
  return json + (rank == 0 ? "]" : "\n]");
}

}  // namespace indexprep
