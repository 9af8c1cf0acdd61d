#include "run/help_and_version.h"

#include <string>

#ifndef INDEXPREP_VERSION
#define INDEXPREP_VERSION "unknown"
#endif

namespace indexprep {

namespace {

constexpr std::string_view kUsage[] = {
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
    "Answers (with PEAKFILE and both given, or with --batch, nothing is asked):",
    "  -s, --shift=MM         sample displacement in mm, plain decimals (5 is 5 mm)",
    "  -c, --columns=T[,I]    fields of 2theta and intensity, 1 to 9 (3,1; T alone: none)",
    "  -b, --batch            ask nothing, unanswered questions take their defaults;",
    "                         several PEAKFILEs, one summary line per converted file",
    "  -q, --quiet            in a batch run, print only the problems",
    "Instrument and reading:",
    "  -w, --wavelength=A     wavelength in Angstrom, 0.1 to 9.99999 (Cu Ka1 1.54056)",
    "      --anode=NAME       Ka1 of Cu, Co, Fe, Cr, Mo or Ag",
    "  -d, --d-spacing        the 2theta column holds d in Angstrom",
    "  -z, --zero=DEG         2theta zero error, taken from every angle first",
    "      --radius=MM        goniometer radius, 10 to 10000 mm (250)",
    "      --export           read a peak-search export by its column names",
    "      --decimal-comma    28,442 is 28.442; fields split by blanks, tabs, semicolons",
    "Files and search limits:",
    "  -n, --lines=N          only the first N peaks, 1 to 256 (20 to 25 index best)",
    "      --max-volume=A3    largest cell volume, TREOR and DICVOL (1500)",
    "      --max-edge=A       largest cell edge, TREOR and DICVOL (25)",
    "      --max-beta=DEG     largest monoclinic angle for DICVOL, 90 to 150 (130)",
    "      --triclinic        DICVOL and McMaille search triclinic cells too",
    "      --systems=LIST     the systems DICVOL and McMaille search, split by commas:",
    "                         cubic, tetragonal, hexagonal, orthorhombic, monoclinic,",
    "                         triclinic (all but triclinic)",
    "      --tolerance=DEG    DICVOL's 2theta tolerance, below 1 (0.03)",
    "      --mcmaille         write the McMaille file too",
    "      --conograph        write Conograph's folder too",
    "      --fwhm=DEG         each peak's width for Conograph, 0.001 to 5 (0.08)",
    "Measured patterns (XRDML, BRML, RAW, RAS, RASX, GSAS, powder CIF, IGOR, columns):",
    "      --pattern          read the file as a measured pattern, plain columns too",
    "                         (-c T,I[,E]: fields of 2theta, intensity and esd); a file",
    "                         of an instrument's format is read as one without it",
    "      --xy               write the pattern as read to <stem>.xye (2theta, I, esd)",
    "      --threshold=SIGMA  a peak stands this many sigma above the noise (3)",
    "      --smoothing=N      points smoothed in the peak search (from the step)",
    "      --range=FROM:TO    search only FROM to TO degrees 2theta",
    "      --asymmetry        fit the lines' tails of axial divergence: Bragg angles",
    "                         rather than maxima (broad or low-angle lines)",
    "      --kalpha1-only     the beam is Ka1 alone (a monochromator): single lines",
    "                         fitted, whatever the file states of Ka2",
    "Checking the cells the programs found (no input file written):",
    "      --cells            check and rank the cells of the listings named, and of",
    "                         <base>dvo, <base>mcm.imp, <base>conograph/ where they lie",
    "      --cell=\"A B C [AL BE GA]\"  a cell of one's own to check too (repeatable)",
    "      --json             the ranked table as JSON",
    "Indexing (convert, run the programs installed, check their cells, retry):",
    "      --index            for each file: convert it, run TREOR, ITO, DICVOL91,",
    "                         McMaille and Conograph where found, check the cells,",
    "                         and retry where no cell answers the lines (status 1)",
    "      --treor-program=PATH, --ito-program=PATH, --dicvol-program=PATH,",
    "      --mcmaille-program=PATH, --conograph-program=PATH  the program to run",
    "                         (else INDEXPREP_TREOR and the like, else PATH)",
    "      --time-limit=S     the seconds each program may run, 1 to 86400 (60)",
    "  -j, --jobs=N           programs run at once, 1 to 64 (one per core)",
    "  -h, --help             show this text",
    "      --version          show the version",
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

std::span<const std::string_view> usage_lines() {
  return kUsage;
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
