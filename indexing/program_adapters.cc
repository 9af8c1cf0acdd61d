#include "indexing/program_adapters.h"

#include <algorithm>

#include "indexing/conograph_files.h"

namespace indexprep {

namespace {

// The builds differ in how they take their files: DICVOL91's and McMaille's take the names as
// arguments, the older builds of every program ask for them on standard input. Each is given
// both: an argument where the build takes one, the names again on standard input for a build
// that asks (a build that takes arguments never reads its input). Inside the working folder
// the files have short fixed names, so that no blank or odd character of the user's names
// reaches a program that would cut a name at it.
constexpr ProgramAdapter kPrograms[] = {
    {IndexingProgram::treor,
     "TREOR",
     "treor-program",
     "INDEXPREP_TREOR",
     {"treor", "treor90", ""},
     false},
    {IndexingProgram::ito, "ITO", "ito-program", "INDEXPREP_ITO", {"ito", "ito13", "ito12"}, false},
    {IndexingProgram::dicvol,
     "DICVOL91",
     "dicvol-program",
     "INDEXPREP_DICVOL",
     {"dicvol91", "dicvol", ""},
     true},
    {IndexingProgram::mcmaille,
     "McMaille",
     "mcmaille-program",
     "INDEXPREP_MCMAILLE",
     {"mcmaille", "McMaille", ""},
     true},
    {IndexingProgram::conograph,
     "Conograph",
     "conograph-program",
     "INDEXPREP_CONOGRAPH",
     {"conograph", "Conograph", ""},
     true},
};

}  // namespace

std::span<const ProgramAdapter> indexing_programs() {
  return kPrograms;
}

ProgramCall program_call(const ProgramAdapter& adapter, std::string_view base,
                         std::string_view conograph_stem, int seconds) {
  const std::string beside(base);
  ProgramCall call;
  switch (adapter.program) {
    case IndexingProgram::treor:
      // TREOR90 asks for its input file, its listing and its short listing, in that order.
      call.inputs = {{beside + "tre", "peaks.tre"}};
      call.standard_input = "peaks.tre\npeaks.lst\npeaks.sho\n";
      call.listing = "peaks.lst";
      call.listing_beside = beside + "tre.lst";
      break;
    case IndexingProgram::ito:
      // ITO asks for its input file, then its listing.
      call.inputs = {{beside + "ito", "peaks.ito"}};
      call.standard_input = "peaks.ito\npeaks.lst\n";
      call.listing = "peaks.lst";
      call.listing_beside = beside + "ito.lst";
      break;
    case IndexingProgram::dicvol:
      // DICVOL91 FILE.dic LISTING, or both names asked for on standard input.
      call.inputs = {{beside + "dic", "peaks.dic"}};
      call.arguments = {"peaks.dic", "peaks.dvo"};
      call.standard_input = "peaks.dic\npeaks.dvo\n";
      call.listing = "peaks.dvo";
      call.listing_beside = beside + "dvo";
      break;
    case IndexingProgram::mcmaille: {
      // McMaille takes the generic name, its last argument, and reads NAME.dat; its wrapper
      // also takes -s (a fixed seed, so that a run repeats) and -t (the CPU seconds after
      // which it stops its search and lists the cells found so far): three quarters of the
      // time it has, so that it lists them before it is ended.
      const int cpu_seconds = std::max(1, seconds * 3 / 4);
      call.inputs = {{beside + "mcm.dat", "peaks.dat"}};
      call.arguments = {"-s", "1", "-t", std::to_string(cpu_seconds), "peaks"};
      call.listing = "peaks.imp";
      call.listing_beside = beside + "mcm.imp";
      break;
    }
    case IndexingProgram::conograph: {
      // Conograph reads cntl.inp.xml in its working folder, which names the other files by
      // their stem, so they keep their names; its wrapper takes the folder as its argument,
      // and the program asks a closing question, answered "quit".
      const std::string folder = conograph_folder(base) + "/";
      const std::string stem(conograph_stem);
      call.inputs = {{folder + "cntl.inp.xml", "cntl.inp.xml"},
                     {folder + stem + ".inp.xml", stem + ".inp.xml"},
                     {folder + stem + "_pks.histogramIgor", stem + "_pks.histogramIgor"}};
      call.arguments = {"."};
      call.standard_input = "quit\n";
      call.listing = stem + ".index.xml";
      call.listing_beside = folder + stem + ".index.xml";
      break;
    }
  }
  // The Fortran programs' usual builds are gfortran's, which hold a listing's lines in a
  // buffer: a run ended at its time limit would lose the cells it had listed.
  if (adapter.program != IndexingProgram::conograph) {
    call.environment = {"GFORTRAN_UNBUFFERED_ALL=y"};
  }
  return call;
}

}  // namespace indexprep
