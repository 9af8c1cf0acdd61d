#include "peaks/export_column_choice.h"

namespace indexprep {

namespace {

std::string listed(const std::vector<std::string>& names, const std::string& quote) {
  std::string list;
  for (const std::string& name : names) {
    list.append(list.empty() ? "" : ", ").append(quote).append(name).append(quote);
  }
  return list;
}

// The column -c's field `text` names into `column`; false, the problem said, where it names
// none or several.
bool take_asked(const std::vector<std::string>& names, const std::string& text,
                std::optional<std::size_t>& column, std::string& problem) {
  const ColumnAsked found = column_asked(text, names);
  column = found.column;
  if (column) {
    return true;
  }
  if (found.could_mean.empty()) {
    problem = "no column " + text + (names.empty() ? "" : " among: " + listed(names, ""));
    return false;
  }
  problem = "-c " + text + " could mean ";
  for (std::size_t at = 0; at < found.could_mean.size(); ++at) {
    const std::size_t one = found.could_mean[at];
    problem += (at == 0                             ? ""
                : at + 1 == found.could_mean.size() ? " or "
                                                    : ", ") +
               shown_column(names, one) + " (field " + std::to_string(one + 1) + ")";
  }
  return false;
}

ExportColumns kind_of(const std::vector<std::string>& names, std::optional<std::size_t> column) {
  return column && *column < names.size() ? columns_named({names[*column]}) : ExportColumns();
}

// The columns -c asks for into `chosen`; the problem where one cannot be taken. A column's own
// name says what it holds: a d column is read as d, and -d cannot make an angle a spacing, nor
// any option an intensity an angle.
std::string take_columns_asked(const std::vector<std::string>& names, const ColumnsAsked& asked,
                               ExportColumns& chosen) {
  std::string problem;
  chosen.d_spacing.reset();
  chosen.intensity.reset();
  if (!take_asked(names, *asked.two_theta, chosen.two_theta, problem) ||
      (asked.intensity && !take_asked(names, *asked.intensity, chosen.intensity, problem))) {
    return problem;
  }
  const ExportColumns kind = kind_of(names, chosen.two_theta);
  const std::string position = shown_column(names, *chosen.two_theta);
  if (kind.two_theta && asked.d_spacing) {
    return "-d given, but " + position + " names a 2theta column";
  }
  if (!kind.two_theta && !kind.d_spacing && (kind.intensity || kind.width)) {
    return position + " names " + (kind.width ? "a width" : "an intensity") + ", not 2theta or d";
  }
  const ExportColumns intensity = kind_of(names, chosen.intensity);
  if (intensity.two_theta || intensity.d_spacing || intensity.width) {
    return shown_column(names, *chosen.intensity) + " names " +
           (intensity.width ? "a width" : "a position") + ", not an intensity";
  }
  if (kind.d_spacing) {
    chosen.d_spacing = chosen.two_theta;
  }
  return {};
}

}  // namespace

std::string shown_column(const std::vector<std::string>& names, std::size_t column) {
  return column < names.size() && !names[column].empty() ? "'" + names[column] + "'"
                                                         : "field " + std::to_string(column + 1);
}

ColumnChoice choose_columns(const std::vector<std::string>& names, const ColumnsAsked& asked) {
  ColumnChoice choice;
  const ExportColumns by_name = columns_named(names);
  ExportColumns chosen = by_name;
  if (asked.two_theta) {
    choice.problem = take_columns_asked(names, asked, chosen);
    if (!choice.problem.empty()) {
      return choice;
    }
  } else if (names.empty()) {
    chosen.two_theta = 2;  // no names: the fields of a plain peak list, 3 and 1
    chosen.intensity = 0;
  }
  choice.from_d = asked.two_theta ? asked.d_spacing || chosen.d_spacing.has_value()
                                  : asked.d_spacing || (!chosen.two_theta && chosen.d_spacing);
  choice.position = choice.from_d && !asked.two_theta ? chosen.d_spacing : chosen.two_theta;
  if (!choice.position) {
    choice.problem = "no 2theta or d column among " +
                     (names.empty() ? std::string("no names") : listed(names, "'"));
    return choice;
  }
  // Two columns of the name taken: which one the file means cannot be told.
  if (!asked.two_theta) {
    for (const std::optional<std::size_t> column : {choice.position, chosen.intensity}) {
      const std::vector<std::size_t> same =
          column ? columns_of_one_name(names, *column) : std::vector<std::size_t>();
      if (same.size() > 1) {
        choice.problem = "columns " + std::to_string(same[0] + 1) + " and " +
                         std::to_string(same[1] + 1) + " are both named " +
                         shown_column(names, *column) + ": give -c with the field's number";
        return choice;
      }
    }
  }
  if (!choice.from_d) {
    choice.paired_d = by_name.d_spacing;
  }
  choice.columns = chosen;
  return choice;
}

}  // namespace indexprep
