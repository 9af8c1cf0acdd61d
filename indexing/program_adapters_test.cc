#include "indexing/program_adapters.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace indexprep {
namespace {

const ProgramAdapter& adapter_of(IndexingProgram program) {
  for (const ProgramAdapter& adapter : indexing_programs()) {
    if (adapter.program == program) {
      return adapter;
    }
  }
  throw std::logic_error("no adapter");
}

struct CallCase {
  IndexingProgram program;
  std::vector<std::pair<std::string, std::string>> inputs;
  std::vector<std::string> arguments;
  std::string standard_input;
  std::string listing;
  std::string listing_beside;
};

// How each program's usual build is called: `dicvol91 FILE.dic LISTING`, `mcmaille [-s SEED]
// [-t CPUSEC] NAME` reading NAME.dat, `conograph DIR` reading DIR/cntl.inp.xml, and the older
// builds asking their file names on standard input.
TEST(ProgramAdapters, CallEachProgramOnTheConversionsFiles) {
  const CallCase cases[] = {
      {IndexingProgram::treor,
       {{"lab/x.tre", "peaks.tre"}},
       {},
       "peaks.tre\npeaks.lst\npeaks.sho\n",
       "peaks.lst",
       "lab/x.tre.lst"},
      {IndexingProgram::ito,
       {{"lab/x.ito", "peaks.ito"}},
       {},
       "peaks.ito\npeaks.lst\n",
       "peaks.lst",
       "lab/x.ito.lst"},
      {IndexingProgram::dicvol,
       {{"lab/x.dic", "peaks.dic"}},
       {"peaks.dic", "peaks.dvo"},
       "peaks.dic\npeaks.dvo\n",
       "peaks.dvo",
       "lab/x.dvo"},
      {IndexingProgram::mcmaille,
       {{"lab/x.mcm.dat", "peaks.dat"}},
       {"-s", "1", "-t", "45", "peaks"},
       "",
       "peaks.imp",
       "lab/x.mcm.imp"},
      {IndexingProgram::conograph,
       {{"lab/x.conograph/cntl.inp.xml", "cntl.inp.xml"},
        {"lab/x.conograph/x.inp.xml", "x.inp.xml"},
        {"lab/x.conograph/x_pks.histogramIgor", "x_pks.histogramIgor"}},
       {"."},
       "quit\n",
       "x.index.xml",
       "lab/x.conograph/x.index.xml"},
  };
  for (const CallCase& expected : cases) {
    const ProgramAdapter& adapter = adapter_of(expected.program);
    SCOPED_TRACE(std::string(adapter.said));
    const ProgramCall call = program_call(adapter, "lab/x.", "x", 60);
    EXPECT_EQ(call.inputs, expected.inputs);
    EXPECT_EQ(call.arguments, expected.arguments);
    EXPECT_EQ(call.standard_input, expected.standard_input);
    EXPECT_EQ(call.listing, expected.listing);
    EXPECT_EQ(call.listing_beside, expected.listing_beside);
    // The Fortran programs list each cell as they find it, so that one ended keeps them.
    EXPECT_EQ(call.environment, expected.program == IndexingProgram::conograph
                                    ? std::vector<std::string>{}
                                    : std::vector<std::string>{"GFORTRAN_UNBUFFERED_ALL=y"});
  }
}

// McMaille stops its search within the time it has, never at none.
TEST(ProgramAdapters, GiveMcMailleThreeQuartersOfItsTime) {
  const ProgramAdapter& adapter = adapter_of(IndexingProgram::mcmaille);
  EXPECT_EQ(program_call(adapter, "x.", "x", 1).arguments[3], "1");
  EXPECT_EQ(program_call(adapter, "x.", "x", 10).arguments[3], "7");
}

// Each program is named by its own option and variable, and only the listings the cell check
// reads are checked.
TEST(ProgramAdapters, NameEachProgramOnce) {
  std::vector<std::string> said;
  for (const ProgramAdapter& adapter : indexing_programs()) {
    EXPECT_EQ(
        "INDEXPREP_" +
            [&] {
              std::string upper(adapter.option.substr(0, adapter.option.find('-')));
              for (char& c : upper) {
                c = static_cast<char>(c - 'a' + 'A');
              }
              return upper;
            }(),
        adapter.environment);
    said.emplace_back(adapter.said);
  }
  EXPECT_EQ(said, (std::vector<std::string>{"TREOR", "ITO", "DICVOL91", "McMaille", "Conograph"}));
  EXPECT_FALSE(adapter_of(IndexingProgram::treor).checked);
  EXPECT_TRUE(adapter_of(IndexingProgram::conograph).checked);
}

}  // namespace
}  // namespace indexprep
