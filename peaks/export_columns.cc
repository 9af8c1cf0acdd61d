#include "peaks/export_columns.h"

#include <algorithm>

#include "base/text_numbers.h"

namespace indexprep {

namespace {

// A name in lower case ASCII with θ spelt "theta" and the German umlaut's o as o, the units
// and blanks kept: what the tables below are matched against.
std::string folded(std::string_view name) {
  std::string out;
  for (std::size_t at = 0; at < name.size(); ++at) {
    const char c = name[at];
    if (name.substr(at, 2) == "\xCE\xB8" || name.substr(at, 2) == "\xCE\x98") {  // θ, Θ
      out += "theta";
      ++at;
    } else if (name.substr(at, 2) == "\xC3\xB6" || name.substr(at, 2) == "\xC3\x96") {  // ö
      out += 'o';
      ++at;
    } else {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  const std::size_t first = out.find_first_not_of(" #");
  return first == std::string::npos ? std::string() : out.substr(first);
}

bool starts_with_any(std::string_view name, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view word) { return name.starts_with(word); });
}

bool contains_any(std::string_view name, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
    return name.find(word) != std::string_view::npos;
  });
}

// The name's first word, up to a blank, a bracket or a parenthesis: "pos." of "Pos. [°2Th.]".
std::string_view first_word(std::string_view name) {
  return name.substr(0, name.find_first_of(" [(\t"));
}

bool names_two_theta(std::string_view name) {
  const std::string_view word = first_word(name);
  return contains_any(name, {"2th", "2-th", "2 th", "two theta", "two_theta"}) || word == "pos" ||
         word == "pos." || word == "peakpos" || word == "position" || word == "angle" ||
         word == "tth";
}

bool names_d_spacing(std::string_view name) {
  const std::string_view word = first_word(name);
  return word == "d" || word == "dsp" || word == "d-spacing" || word == "d-wert" ||
         word == "d-value" || word == "d_spacing" || word == "dobs" ||
         starts_with_any(name, {"d(", "d [", "d-spacing", "d spacing", "d-wert"});
}

bool names_height(std::string_view name) {
  const std::string_view word = first_word(name);
  return word == "height" || word == "hohe" || word == "altura" || word == "intensity" ||
         word == "int" || word == "int." || word == "i" || word == "iobs" || word == "counts" ||
         word == "intensidad" || word == "intensitat" || starts_with_any(name, {"i/i", "i("});
}

bool names_relative_intensity(std::string_view name) {
  return starts_with_any(name, {"rel. int", "rel int", "relative int", "rel.int"});
}

bool names_area(std::string_view name) {
  const std::string_view word = first_word(name);
  return word == "area" || word == "flache" ||
         word ==
             "fl\xC3\xA4"
             "che" ||
         word == "integral" || word == "integrated";
}

}  // namespace

ExportColumns columns_named(const std::vector<std::string>& names) {
  ExportColumns columns;
  std::optional<std::size_t> relative;
  std::optional<std::size_t> area;
  for (std::size_t at = 0; at < names.size(); ++at) {
    const std::string name = folded(names[at]);
    const auto take = [&](std::optional<std::size_t>& column) {
      if (!column) {
        column = at;
      }
    };
    // A width or an area is in degrees 2θ too ("Area [cts*°2Th.]"): the unit alone names no
    // position, so every other role is looked for first.
    // A breadth or a width is in degrees whatever word comes first ("Integral Breadth"):
    // never the intensity.
    if (name.starts_with("fwhm")) {
      take(columns.width);
    } else if (contains_any(name, {"breadth", "width", "fwhm"}) || name.starts_with("backgr")) {
      continue;
    } else if (names_area(name)) {
      take(area);
    } else if (names_relative_intensity(name)) {
      take(relative);
    } else if (names_height(name)) {
      take(columns.intensity);
    } else if (names_d_spacing(name)) {
      take(columns.d_spacing);
    } else if (names_two_theta(name)) {
      take(columns.two_theta);
    } else if (name == "status") {
      take(columns.status);
    } else if (name == "flag") {
      take(columns.flag);
    }
  }
  if (!columns.intensity) {
    columns.intensity = relative ? relative : area;
  }
  return columns;
}

ColumnAsked column_asked(std::string_view asked, const std::vector<std::string>& names) {
  if (const std::optional<std::size_t> number = whole_text_number<std::size_t>(asked)) {
    return {*number >= 1 ? std::optional<std::size_t>(*number - 1) : std::nullopt, {}};
  }
  const std::string wanted = folded(asked);
  if (wanted.empty()) {
    return {};
  }
  std::vector<std::size_t> whole;
  std::vector<std::size_t> beginnings;
  for (std::size_t at = 0; at < names.size(); ++at) {
    const std::string name = folded(names[at]);
    if (name == wanted) {
      whole.push_back(at);
    }
    if (name.starts_with(wanted)) {
      beginnings.push_back(at);
    }
  }
  const std::vector<std::size_t>& named = whole.empty() ? beginnings : whole;
  if (named.size() == 1) {
    return {named.front(), {}};
  }
  return {std::nullopt, named};
}

std::vector<std::size_t> columns_of_one_name(const std::vector<std::string>& names,
                                             std::size_t column) {
  std::vector<std::size_t> same;
  const std::string name = column < names.size() ? folded(names[column]) : std::string();
  for (std::size_t at = 0; at < names.size() && !name.empty(); ++at) {
    if (folded(names[at]) == name) {
      same.push_back(at);
    }
  }
  return same;
}

}  // namespace indexprep
