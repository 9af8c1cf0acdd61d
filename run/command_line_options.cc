#include "run/command_line_options.h"

#include "base/number_text.h"
#include "run/option_values.h"

namespace indexprep {

namespace {

bool store_wavelength(const TakenValue& value, CommandLine& line) {
  const std::optional<WavelengthTexts> wavelength = typed_wavelength(value.text);
  if (!wavelength) {
    return false;
  }
  line.wavelength_given = true;
  line.settings.wavelength = wavelength->wavelength;
  line.settings.wavelength_text = wavelength->text;
  line.settings.ito_wavelength_text = wavelength->ito_text;
  return true;
}

bool store_anode(const TakenValue& value, CommandLine& line) {
  const std::optional<AnodeLine> anode = anode_line(value.text);
  if (!anode) {
    return false;
  }
  line.wavelength_given = true;
  line.anode_alpha2 = anode->alpha2;
  line.settings.wavelength = anode->wavelength;
  line.settings.wavelength_text = anode->text;
  line.settings.ito_wavelength_text = anode->ito_text;
  return true;
}

template <IndexingProgram program>
bool store_program_path(const TakenValue& value, CommandLine& line) {
  if (value.text.empty()) {
    return false;
  }
  line.program_paths[static_cast<std::size_t>(program)] = std::string(value.text);
  return true;
}

int whole(const TakenValue& value) {
  return static_cast<int>(value.number);
}

using Line = CommandLine;
using Value = TakenValue;
using Kind = ValueKind;

// The places each limit keeps in the files, so that every record stays within 80 columns
// ("VOL=1234.56789012345" would run TREOR's keyword record past it): more digits are rounded
// from the decimal typed.
constexpr int kLimitPlaces = 2;  // volume, edge and angle
constexpr int kTolerancePlaces = 3;
constexpr int kWidthPlaces = 4;  // the peak file's F9.4

// A row names only what its option has; every other member keeps its default, which g++ 12
// would warn of under designated initializers too.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
constexpr OptionRow kOptions[] = {
    {.long_name = "shift",
     .letter = 's',
     .kind = Kind::text,
     .called = "shift",
     .store = [](const Value& v, Line& l) { return (l.shift = shift_value(v.text)).has_value(); },
     .help = "  -s, --shift=MM         sample displacement in mm, plain decimals (5 is 5 mm)",
     .heading = "Answers (with PEAKFILE and both given, or with --batch, nothing is asked):"},
    {.long_name = "columns",
     .letter = 'c',
     .kind = Kind::text,
     // An export's columns may be named, or lie beyond the ninth; whether this run reads one
     // is known once every option is read.
     .store =
         [](const Value& v, Line& l) {
           l.columns = column_pair(v.text);
           l.columns_text = std::string(v.text);
           return true;
         },
     .help =
         "  -c, --columns=T[,I]    fields of 2theta and intensity, 1 to 9 (3,1; T alone: none)"},
    {.long_name = "batch",
     .letter = 'b',
     .store = [](const Value&, Line& l) { return l.batch = true; },
     .help = "  -b, --batch            ask nothing, unanswered questions take their defaults;\n"
             "                         several PEAKFILEs, one summary line per converted file"},
    {.long_name = "quiet",
     .letter = 'q',
     .store = [](const Value&, Line& l) { return l.quiet = true; },
     .help = "  -q, --quiet            in a batch run, print only the problems"},
    {.long_name = "wavelength",
     .letter = 'w',
     .kind = Kind::rounded,
     .range = {kShortestWavelength, kLongestWavelength, false, 6, "Angstrom"},
     .called = "wavelength",
     .store = store_wavelength,
     .help = "  -w, --wavelength=A     wavelength in Angstrom, 0.1 to 9.99999 (Cu Ka1 1.54056)",
     .heading = "Instrument and reading:"},
    {.long_name = "anode",
     .kind = Kind::text,
     .called = "anode",
     .expected = "Cu, Co, Fe, Cr, Mo or Ag",
     .store = store_anode,
     .help = "      --anode=NAME       Ka1 of Cu, Co, Fe, Cr, Mo or Ag"},
    {.long_name = "d-spacing",
     .letter = 'd',
     .store = [](const Value&, Line& l) { return l.d_spacing = true; },
     .help = "  -d, --d-spacing        the 2theta column holds d in Angstrom"},
    {.long_name = "zero",
     .letter = 'z',
     .kind = Kind::decimal,
     .range = {-10, 10, false, 0, "degrees"},
     .called = "zero error",
     .store =
         [](const Value& v, Line& l) {
           l.settings.zero_error = v.number;
           return l.zero_given = true;
         },
     .help = "  -z, --zero=DEG         2theta zero error, taken from every angle first"},
    // A goniometer is some 100 to 300 mm; below 10 mm a shift moves angles by degrees beyond
    // any instrument, and towards nothing finite.
    {.long_name = "radius",
     .kind = Kind::decimal,
     .range = {10, 10000, false, 0, "mm"},
     .called = "radius",
     .store =
         [](const Value& v, Line& l) {
           l.settings.radius = v.number;
           return l.radius_given = true;
         },
     .help = "      --radius=MM        goniometer radius, 10 to 10000 mm (250)"},
    {.long_name = "export",
     .store = [](const Value&, Line& l) { return l.habits.export_file = true; },
     .help = "      --export           read a peak-search export by its column names"},
    {.long_name = "decimal-comma",
     .store = [](const Value&, Line& l) { return l.habits.decimal_comma = true; },
     .help = "      --decimal-comma    28,442 is 28.442; fields split by blanks, tabs, semicolons"},
    {.long_name = "lines",
     .letter = 'n',
     .kind = Kind::whole,
     .range = {1, PeakTable::kCapacity},
     .called = "number of lines",
     .store =
         [](const Value& v, Line& l) {
           l.line_cap = whole(v);
           return l.line_cap_given = true;
         },
     .help = "  -n, --lines=N          only the first N peaks, 1 to 256 (20 to 25 index best)",
     .heading = "Files and search limits:"},
    {.long_name = "max-volume",
     .kind = Kind::rounded,
     .range = {10, 1e6, true, kLimitPlaces, "cubic Angstrom"},
     .called = "largest volume",
     .store =
         [](const Value& v, Line& l) {
           l.settings.max_volume = v.number;
           return l.settings.max_volume_given = true;
         },
     .help = "      --max-volume=A3    largest cell volume, TREOR and DICVOL (1500)"},
    {.long_name = "max-edge",
     .kind = Kind::rounded,
     .range = {2, 1000, true, kLimitPlaces, "Angstrom"},
     .called = "largest edge",
     .store =
         [](const Value& v, Line& l) {
           l.settings.max_edge = v.number;
           return l.settings.max_edge_given = true;
         },
     .help = "      --max-edge=A       largest cell edge, TREOR and DICVOL (25)"},
    {.long_name = "max-beta",
     .kind = Kind::rounded,
     .range = {90, 150, false, kLimitPlaces, "degrees"},
     .called = "largest beta",
     .store =
         [](const Value& v, Line& l) {
           l.settings.max_beta = v.number;
           return true;
         },
     .help = "      --max-beta=DEG     largest monoclinic angle for DICVOL, 90 to 150 (130)"},
    {.long_name = "triclinic",
     .store = [](const Value&, Line& l) { return l.settings.triclinic = true; },
     .help = "      --triclinic        DICVOL and McMaille search triclinic cells too"},
    // The last --systems holds, and --triclinic adds triclinic to it.
    {.long_name = "systems",
     .kind = Kind::text,
     .called = "systems",
     .expected = "names from cubic, tetragonal, hexagonal, orthorhombic, monoclinic, triclinic, "
                 "split by commas",
     .store =
         [](const Value& v, Line& l) {
           const std::optional<IndexingSettings::SearchedSystems> systems = typed_systems(v.text);
           if (systems) {
             l.settings.systems = *systems;
           }
           return systems.has_value();
         },
     .help = "      --systems=LIST     the systems DICVOL and McMaille search, split by commas:\n"
             "                         cubic, tetragonal, hexagonal, orthorhombic, monoclinic,\n"
             "                         triclinic (all but triclinic)"},
    // DICVOL reads a tolerance of 1 as "each line carries its own error" and would take every
    // second angle for one; only values below it are tolerances.
    {.long_name = "tolerance",
     .kind = Kind::rounded,
     .range = {0.001, 0.999, false, kTolerancePlaces, "degree"},
     .called = "tolerance",
     .store =
         [](const Value& v, Line& l) {
           l.settings.tolerance = v.number;
           return true;
         },
     .help = "      --tolerance=DEG    DICVOL's 2theta tolerance, below 1 (0.03)"},
    {.long_name = "mcmaille",
     .store = [](const Value&, Line& l) { return l.mcmaille = true; },
     .help = "      --mcmaille         write the McMaille file too"},
    {.long_name = "conograph",
     .store = [](const Value&, Line& l) { return l.conograph = true; },
     .help = "      --conograph        write Conograph's folder too"},
    {.long_name = "fwhm",
     .kind = Kind::rounded,
     .range = {0.001, 5, false, kWidthPlaces, "degrees"},
     .called = "width",
     .store =
         [](const Value& v, Line& l) {
           l.settings.fwhm = v.number;
           return l.settings.fwhm_given = true;
         },
     .help = "      --fwhm=DEG         each peak's width for Conograph, 0.001 to 5 (0.08)"},
    {.long_name = "pattern",
     .store = [](const Value&, Line& l) { return l.pattern = true; },
     .help = "      --pattern          read the file as a measured pattern, plain columns too\n"
             "                         (-c T,I[,E]: fields of 2theta, intensity and esd); a file\n"
             "                         of an instrument's format is read as one without it",
     .heading =
         "Measured patterns (XRDML, BRML, RAW, RAS, RASX, GSAS, powder CIF, IGOR, columns):"},
    {.long_name = "xy",
     .store = [](const Value&, Line& l) { return l.xy = true; },
     .help = "      --xy               write the pattern as read to <stem>.xye (2theta, I, esd)"},
    {.long_name = "threshold",
     .kind = Kind::decimal,
     .range = {0.5, 1000, false, 0, "sigma"},
     .called = "threshold",
     .store =
         [](const Value& v, Line& l) {
           l.threshold = v.number;
           return true;
         },
     .help = "      --threshold=SIGMA  a peak stands this many sigma above the noise (3)"},
    // A cubic needs five points to smooth anything; past a few hundred it flattens any peak.
    {.long_name = "smoothing",
     .kind = Kind::whole,
     .range = {5, 501, false, 0, "points"},
     .called = "smoothing",
     .store =
         [](const Value& v, Line& l) {
           l.smoothing_points = whole(v);
           return true;
         },
     .help = "      --smoothing=N      points smoothed in the peak search (from the step)"},
    {.long_name = "range",
     .kind = Kind::text,
     .called = "range",
     .expected = "FROM:TO in degrees 2theta, 0 to 180, FROM below TO",
     .store = [](const Value& v,
                 Line& l) { return (l.search_range = typed_range(v.text)).has_value(); },
     .help = "      --range=FROM:TO    search only FROM to TO degrees 2theta"},
    {.long_name = "asymmetry",
     .store = [](const Value&, Line& l) { return l.asymmetry = true; },
     .help = "      --asymmetry        fit the lines' tails of axial divergence: Bragg angles\n"
             "                         rather than maxima (broad or low-angle lines)"},
    {.long_name = "kalpha1-only",
     .store = [](const Value&, Line& l) { return l.kalpha1_only = true; },
     .help = "      --kalpha1-only     the beam is Ka1 alone (a monochromator): single lines\n"
             "                         fitted, whatever the file states of Ka2"},
    {.long_name = "cells",
     .store = [](const Value&, Line& l) { return l.cells = true; },
     .help = "      --cells            check and rank the cells of the listings named, and of\n"
             "                         <base>dvo, <base>mcm.imp, <base>conograph/ where they lie",
     .heading = "Checking the cells the programs found (no input file written):"},
    {.long_name = "cell",
     .kind = Kind::text,
     .called = "cell",
     .expected = "a b c, or a b c alpha beta gamma, of a cell",
     .store =
         [](const Value& v, Line& l) {
           if (!typed_cell(v.text)) {
             return false;
           }
           l.typed_cells.emplace_back(v.text);
           return true;
         },
     .help = "      --cell=\"A B C [AL BE GA]\"  a cell of one's own to check too (repeatable)"},
    {.long_name = "json",
     .store = [](const Value&, Line& l) { return l.json = true; },
     .help = "      --json             the ranked table as JSON"},
    {.long_name = "index",
     .store = [](const Value&, Line& l) { return l.index = true; },
     .help = "      --index            for each file: convert it, run TREOR, ITO, DICVOL91,\n"
             "                         McMaille and Conograph where found, check the cells,\n"
             "                         and retry where no cell answers the lines (status 1)",
     .heading = "Indexing (convert, run the programs installed, check their cells, retry):"},
    {.long_name = "treor-program",
     .kind = Kind::text,
     .expected = "needs the program's path",
     .store = store_program_path<IndexingProgram::treor>,
     .help = "      --treor-program=PATH, --ito-program=PATH, --dicvol-program=PATH,\n"
             "      --mcmaille-program=PATH, --conograph-program=PATH  the program to run\n"
             "                         (else INDEXPREP_TREOR and the like, else PATH)"},
    {.long_name = "ito-program",
     .kind = Kind::text,
     .expected = "needs the program's path",
     .store = store_program_path<IndexingProgram::ito>},
    {.long_name = "dicvol-program",
     .kind = Kind::text,
     .expected = "needs the program's path",
     .store = store_program_path<IndexingProgram::dicvol>},
    {.long_name = "mcmaille-program",
     .kind = Kind::text,
     .expected = "needs the program's path",
     .store = store_program_path<IndexingProgram::mcmaille>},
    {.long_name = "conograph-program",
     .kind = Kind::text,
     .expected = "needs the program's path",
     .store = store_program_path<IndexingProgram::conograph>},
    {.long_name = "time-limit",
     .kind = Kind::whole,
     .range = {1, 86400, false, 0, "seconds"},
     .called = "time limit",
     .store =
         [](const Value& v, Line& l) {
           l.time_limit = whole(v);
           return true;
         },
     .help = "      --time-limit=S     the seconds each program may run, 1 to 86400 (60)"},
    // The platform runs 64 programs at once at most.
    {.long_name = "jobs",
     .letter = 'j',
     .kind = Kind::whole,
     .range = {1, 64},
     .called = "number of jobs",
     .store =
         [](const Value& v, Line& l) {
           l.jobs = whole(v);
           return true;
         },
     .help = "  -j, --jobs=N           programs run at once, 1 to 64 (one per core)"},
    {.long_name = "help",
     .letter = 'h',
     .ends = CommandLine::Request::help,
     .help = "  -h, --help             show this text"},
    {.long_name = "version",
     .ends = CommandLine::Request::version,
     .help = "      --version          show the version"},
};

#pragma GCC diagnostic pop

// The number as read for a numeric kind, within its range; nothing otherwise.
std::optional<double> number_in_range(const OptionRow& option, std::string_view text) {
  const ValueRange& range = option.range;
  std::optional<double> value;
  switch (option.kind) {
    case ValueKind::decimal:
      value = plain_decimal(text);
      break;
    case ValueKind::rounded:
      return rounded_within(text, range.places, range.lowest, range.highest, range.above);
    case ValueKind::whole:
      if (const std::optional<int> number = whole_number(text)) {
        value = *number;
      }
      break;
    case ValueKind::none:
    case ValueKind::text:
      return 0;
  }
  if (!value || *value < range.lowest || *value > range.highest ||
      (range.above && *value <= range.lowest)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::span<const OptionRow> every_option() {
  return kOptions;
}

const OptionRow* long_option(std::string_view name) {
  for (const OptionRow& option : kOptions) {
    if (option.long_name == name) {
      return &option;
    }
  }
  return nullptr;
}

const OptionRow* short_option(char name) {
  for (const OptionRow& option : kOptions) {
    if (option.letter != 0 && option.letter == name) {
      return &option;
    }
  }
  return nullptr;
}

std::string range_words(const ValueRange& range) {
  const std::string unit = range.unit.empty() ? "" : " " + std::string(range.unit);
  if (range.above) {
    return "more than " + shortest_decimal(range.lowest) + ", at most " +
           shortest_decimal(range.highest) + unit;
  }
  return shortest_decimal(range.lowest) + " to " + shortest_decimal(range.highest) + unit;
}

std::optional<std::string> apply_option(const OptionRow& option, std::string_view value,
                                        CommandLine& line) {
  if (option.store == nullptr) {
    return std::nullopt;
  }
  const std::optional<double> number = number_in_range(option, value);
  if (number && option.store(TakenValue{value, *number}, line)) {
    return std::nullopt;
  }
  if (option.called.empty()) {
    return "--" + std::string(option.long_name) + " " + std::string(option.expected);
  }
  const std::string words =
      option.kind == ValueKind::text ? std::string(option.expected) : range_words(option.range);
  return "invalid " + std::string(option.called) + " '" + std::string(value) + "'" +
         (words.empty() ? "" : " (" + words + ")");
}

}  // namespace indexprep
