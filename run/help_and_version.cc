#include "run/help_and_version.h"

#include <string>

#ifndef INDEXPREP_VERSION
#define INDEXPREP_VERSION "unknown"
#endif

namespace indexprep {

namespace {

constexpr std::string_view kUsage[] = {
    "Usage: indexprep [PEAKFILE]",
    "",
    "Converts a powder diffraction peak list (one peak per line, numeric columns) into",
    "input files for the indexing programs TREOR, ITO and DICVOL: the peaks sorted by 2theta,",
    "corrected for sample displacement, with intensities scaled for each program.",
    "",
    "The dialogue:",
    "  Input peaks filename:            asked only when PEAKFILE is not given",
    "  Enter sample shift in mm:        the sample displacement; without a decimal point the",
    "                                   last five digits are decimals ('5' is 0.00005,",
    "                                   '0.05' is 0.05); a positive shift (surface above the",
    "                                   axis) lowers every angle by cos(theta) * s * 0.45836627",
    "                                   (goniometer radius 250 mm; for radius R type s*250/R)",
    "  Enter column # for 2theta & intensity [3,1]:",
    "                                   the fields holding 2theta and the intensity;",
    "                                   Enter keeps 3 and 1, a single number means no",
    "                                   intensities",
    "Each accepted peak is echoed; at each pause, Enter goes on and any other line runs as",
    "a command. A line holding only E ends the peak list; at most 256 peaks are read.",
    "",
    "Output, beside the peak file, named by its name without the last three characters:",
    "  <base>tre   TREOR input      <base>ito   ITO input      <base>dic   DICVOL input",
    "sample.pks gives sample.tre, sample.ito and sample.dic.",
    "",
    "Unattended: printf '0.05\\n\\n\\n\\n' | indexprep sample.pks",
    "Exit status 0 when the run went through (also after 'Wrong filename.' and",
    "' *** File error'); a run-time error's number otherwise; 2 for an unknown option or",
    "more than one peak file. After control-C the run ends by that signal on Linux (130 in",
    "the shell), with status 0 on Windows. See indexprep(1).",
    "",
    "  -h, --help     show this text",
    "  --version      show the version",
    "  --             every later argument is a file name, even one beginning with '-'",
};

constexpr std::string_view kVersionLine = "indexprep " INDEXPREP_VERSION;
constexpr std::string_view kCopyright[] = {
    "Copyright (c) 2026 the indexprep developers",
    "License MIT: <https://opensource.org/licenses/MIT>.",
    "This is free software: you are free to change and redistribute it.",
    "There is NO WARRANTY, to the extent permitted by law.",
};

}  // namespace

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
      for (const std::string_view line : kUsage) {
        console.take_record(line, true);
      }
      console.stop_run();
    case CommandLine::Request::usage_error:
      console.stop_for_usage_error(command_line.usage_error);
  }
}

}  // namespace indexprep
