#include "run/help_and_version.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "run/command_line_options.h"

#ifndef INDEXPREP_VERSION
#define INDEXPREP_VERSION "unknown"
#endif

namespace indexprep {

namespace {

// Before the options.
constexpr std::string_view kUsageBeforeOptions[] = {
    "Usage: indexprep [PEAKFILE]",
    "  or:  indexprep [OPTION]... [PEAKFILE]",
    "  or:  indexprep --batch [OPTION]... PEAKFILE...",
    "  or:  indexprep --cells [OPTION]... PEAKFILE [LISTING]...",
    "",
    "Converts a powder diffraction peak list (one peak per line, numeric columns), a",
    "peak-search export (--export) or a measured pattern (its peaks found) into input files",
    "for the indexing programs TREOR, ITO and DICVOL, McMaille and Conograph on request: the",
    "peaks sorted by 2theta, corrected for sample displacement, with intensities scaled for",
    "each program. Then --cells checks the cells the programs found against the same lines.",
    "",
    "The dialogue asks what no option answers:",
    "  Input peaks filename:            asked only when PEAKFILE is not given",
    "  Enter sample shift in mm:        the sample displacement; without a decimal point the",
    "                                   last five digits are decimals ('5' is 0.00005,",
    "                                   '0.05' is 0.05); a positive shift (surface above the",
    "                                   axis) lowers every angle by cos(theta) * s * 0.45836627",
    "                                   (goniometer radius 250 mm unless --radius says)",
    "  Enter column # for 2theta & intensity [3,1]:",
    "                                   the fields holding 2theta and the intensity;",
    "                                   Enter keeps 3 and 1, a single number means no",
    "                                   intensities",
    "Each accepted peak is echoed; at each pause, Enter goes on and any other line runs as",
    "a command. A line holding only E ends the peak list; at most 256 peaks are read.",
    "",
    "Output, beside the peak file, named by its name without the last three characters:",
    "  <base>tre   TREOR input      <base>ito   ITO input      <base>dic   DICVOL input",
    "  <base>mcm.dat  McMaille input, with --mcmaille",
    "  <base>conograph/  Conograph's folder, with --conograph (run Conograph inside it)",
    "sample.pks gives sample.tre, sample.ito and sample.dic. A measured pattern's stem",
    "(run1.xrdml gives run1.) names the same files, and before them:",
    "  <stem>.pks  the peaks found     <stem>.svg  the pattern, its fit and peaks drawn",
    "  <stem>.xye  the pattern as read, with --xy",
    "The cell check (--cells) writes <base>cells.txt, its whole table, and draws the",
    "first row's lines into a pattern's <stem>.svg.",
    "",
};

// After the options.
constexpr std::string_view kUsageAfterOptions[] = {
    "  --                     every later argument is a file name",
    "",
    "Unattended: indexprep -b -s 0.05 *.pks",
    "Exit status: 0 when the run went through (in the dialogue also after 'Wrong filename.'",
    "and ' *** File error'); in a batch run 1 when any file could not be converted or gave",
    "no peaks; 2 for an option or a value that cannot be used; a run-time error's number",
    "otherwise. After control-C the run ends by that signal on Linux (130 in the shell), with",
    "status 0 on Windows. See indexprep(1).",
};

constexpr std::string_view kVersionLine = "indexprep " INDEXPREP_VERSION;
constexpr std::string_view kCopyright[] = {
    "Copyright (c) 2026 the indexprep developers",
    "License MIT: <https://opensource.org/licenses/MIT>.",
    "This is free software: you are free to change and redistribute it.",
    "There is NO WARRANTY, to the extent permitted by law.",
};

}  // namespace

std::vector<std::string_view> usage_lines() {
  std::vector<std::string_view> lines(std::begin(kUsageBeforeOptions),
                                      std::end(kUsageBeforeOptions));
  for (const OptionRow& option : every_option()) {
    if (!option.heading.empty()) {
      lines.push_back(option.heading);
    }
    for (std::size_t begin = 0; begin < option.help.size();) {
      const std::size_t end = std::min(option.help.find('\n', begin), option.help.size());
      lines.push_back(option.help.substr(begin, end - begin));
      begin = end + 1;
    }
  }
  lines.insert(lines.end(), std::begin(kUsageAfterOptions), std::end(kUsageAfterOptions));
  return lines;
}

void answer_command_line(ConsoleDialogue& console, const CommandLine& command_line) {
  switch (command_line.request) {
    case CommandLine::Request::run:
      return;
    case CommandLine::Request::version:
      console.take_record(kVersionLine, true);
      for (const std::string_view line : kCopyright) {
        console.take_record(line, true);
      }
      console.stop_run();
    case CommandLine::Request::help:
      for (const std::string_view line : usage_lines()) {
        console.take_record(line, true);
      }
      console.stop_run();
    case CommandLine::Request::usage_error:
      console.stop_for_usage_error(command_line.usage_error);
  }
}

}  // namespace indexprep
