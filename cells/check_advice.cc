#include "cells/check_advice.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "cells/row_order.h"

namespace indexprep {

// A zero beyond DICVOL91's tolerance and its own uncertainty (the instrument's, best
// corrected in the files), or DICVOL91 given more than the 20 lines it needs where it did not
// propose this lattice or the files are written again anyway (the lines past the 20th are the
// likeliest to be an impurity's or to overlap). Nothing for a first row that does not answer
// the lines: its zero says nothing of the instrument's.
std::string advice_to_convert_again(const CheckedLattice& first, bool displacement,
                                    double zero_given,
                                    const std::vector<std::string>& recalled_options,
                                    std::size_t dicvol_lines) {
  constexpr double kZeroTolerance = 0.03;
  constexpr std::size_t kDicvolLines = 20;
  const RefinedCell& refined = first.refined;
  if (!answers_the_lines(first)) {
    return {};
  }
  const bool zero = !displacement && std::abs(refined.offset) > kZeroTolerance &&
                    std::abs(refined.offset) > 3 * refined.offset_esd;
  const bool by_dicvol =
      std::any_of(first.found_by.begin(), first.found_by.end(),
                  [](const CandidateCell& cell) { return cell.program == "DICVOL91"; });
  const bool fewer = dicvol_lines > kDicvolLines && (zero || !by_dicvol);
  if (!zero && !fewer) {
    return {};
  }
  const std::string zero_said =
      "the first row's zero is " + fixed_decimal(refined.offset, 3) + " deg";
  const std::string lines_said = "DICVOL91 was given " + std::to_string(dicvol_lines) +
                                 " lines, more than the " + std::to_string(kDicvolLines) +
                                 " it needs";
  const std::string zero_option = "-z " + fixed_decimal(zero_given + refined.offset, 3);
  const std::string lines_option = "-n " + std::to_string(kDicvolLines);
  // The conversion's options the check took from its file are still to be given, its zero
  // counted in the one advised.
  std::string recalled;
  for (const std::string& option : recalled_options) {
    recalled += zero && option.starts_with("-z ") ? "" : " " + option;
  }
  return (zero && fewer ? zero_said + " and " + lines_said
          : zero        ? zero_said
                        : lines_said) +
         ": convert again with " +
         (zero && fewer ? zero_option + " " + lines_option
          : zero        ? zero_option
                        : lines_option) +
         recalled;
}

std::string no_answer_said(const CheckedLattice& first) {
  const int lines = static_cast<int>(first.refined.lines.size());
  const int unexplained = lines - first.indexed;
  const std::string of_lines = " of the " + std::to_string(lines) + " lines";
  std::string lacks;
  std::string to_try;
  if (!tested_by_the_lines(first)) {
    lacks = "the first row fits " + std::to_string(first.indexed) + of_lines + " with " +
            std::to_string(fitted_parameters(first)) + " parameters, too few lines to test it";
    to_try = "more lines";
  } else if (unexplained > unexplained_allowed(first)) {
    lacks = "the first row leaves " + std::to_string(unexplained) + of_lines + " unexplained";
    to_try =
        "another tolerance, or the lines it leaves over indexed on their own (an impurity's or a "
        "second phase's)";
  } else {
    lacks = "the first row's M20 is " + fixed_decimal(first.merits.m, 1) + ", below 10";
    to_try = "a wider search (a larger --max-volume or --max-edge, --triclinic)";
  }
  return "no row answers the lines: " + lacks + "; try " + to_try;
}

}  // namespace indexprep
