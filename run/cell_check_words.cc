#include "run/cell_check_words.h"

#include "indexing/title_record.h"
#include "records/output_fields.h"

namespace indexprep {

std::string recalled_said(const ConversionRecall& recall, const ObservedLines& lines) {
  const std::string wavelength = fixed_decimal(lines.wavelength, 5) + " A";
  const std::string count = std::to_string(lines.two_theta.size()) + " lines";
  if (recall.searched_radiation) {
    return "checked at the radiation the search recorded in " + shown_name(recall.file) + " (" +
           wavelength + ")";
  }
  return "checked with the " +
         (recall.lines && recall.wavelength
              ? "wavelength and the lines of " + shown_name(recall.file) + " (" + wavelength +
                    ", " + count + ")"
          : recall.lines ? "lines of " + shown_name(recall.file) + " (" + count + ")"
                         : "wavelength of " + shown_name(recall.file) + " (" + wavelength + ")") +
         ", as the conversion wrote them";
}

std::vector<std::string> recalled_options(const ConversionRecall& recall,
                                          const IndexingSettings& settings) {
  std::vector<std::string> options;
  if (recall.wavelength && !recall.searched_radiation) {
    options.push_back("-w " + shortest_decimal(settings.wavelength));
  }
  if (recall.lines && settings.zero_error != 0) {
    options.push_back("-z " + fixed_decimal(settings.zero_error, 3));
  }
  if (recall.lines && settings.sample_shift != 0) {
    options.push_back("-s " + fixed_decimal(settings.sample_shift, 3));
  }
  return options;
}

std::string checked_said(const ObservedLines& lines, const IndexingSettings& settings,
                         const ConversionRecall& recall,
                         const std::vector<std::string>& listings_read, int typed_count) {
  std::string what =
      "checked at " + fixed_decimal(lines.wavelength, 5) + " A, zero " +
      fixed_decimal(settings.zero_error, 3) + ", shift " + fixed_decimal(settings.sample_shift, 3) +
      " mm, " + std::to_string(lines.two_theta.size()) + " lines" +
      (recall.lines || recall.wavelength ? " (" + recalled_said(recall, lines) + ")" : "") +
      "; listings:";
  for (const std::string& listing : listings_read) {
    what += " " + shown_name(listing);
  }
  what += listings_read.empty() ? " none" : "";
  what += "; cells typed: " + std::to_string(typed_count);
  return what;
}

// A listing of hundreds of candidates holds many that fit nothing: the first few are named.
std::vector<std::string> ranking_problems_said(const Ranking& ranking) {
  constexpr std::size_t kNamedProblems = 5;
  std::vector<std::string> said;
  for (std::size_t at = 0; at < ranking.problems.size() && at < kNamedProblems; ++at) {
    said.push_back(ranking.problems[at]);
  }
  if (ranking.problems.size() > kNamedProblems) {
    said.push_back(std::to_string(ranking.problems.size() - kNamedProblems) +
                   " more candidates could not be checked");
  }
  return said;
}

}  // namespace indexprep
