// The wavelength of a measured pattern whose file states none: taken from the instrument
// parameter file of its stem beside it, or from a beamline's comment in it, and said whence;
// assumed where there is none, and said so with the way to give it; -w over all of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/end_to_end/file_records.h"
#include "tests/end_to_end/scratch_run.h"

namespace indexprep::end_to_end {
namespace {

class PatternWavelength : public ScratchRun {};

// A GSAS STD bank of 1001 points, 10 to 30 degrees by 0.02 (positions in centidegrees), two
// single lines over 100 counts; its title line is `title`. GSAS files state no wavelength.
std::string gsas_scan(const std::string& title) {
  std::string file = title + "\nBANK 1 1001 101 CONST 1000.00 2.00 0 0 STD\n";
  for (int point = 0; point < 1001; ++point) {
    const double two_theta = 10 + point * 0.02;
    const auto line = [two_theta](double at, double height, double width) {
      return height * std::exp(-4 * std::log(2.0) * std::pow((two_theta - at) / width, 2));
    };
    char field[16];
    std::snprintf(field, sizeof field, "  %6ld",
                  std::lround(100 + line(15, 5000, 0.1) + line(22.5, 2000, 0.12)));
    file += field;
    if (point % 10 == 9 || point == 1000) {
      file += "\n";
    }
  }
  return file;
}

TEST_F(PatternWavelength, TakenFromTheInstrumentBesideThePatternAndSaidWhence) {
  const std::string prm =
      "            123456789012345678901234567890\r\nINS   BANK      1\r\nINS   HTYPE   PXCR\r\n"
      "INS  1 ICONS  0.413263  0.000000     0.000         0     0.990    0     0.000\r\n";
  const std::string instprm =
      "#GSAS-II instrument parameter file; do not add/delete items!\nType:PXC\nBank:1.0\n"
      "Lam:0.72932\nZero:0.0\n";
  const std::string tof = "INS   HTYPE   PNTR\nINS  1 ICONS  18306.98      2.99     14.44\n";
  struct Case {
    const char* what;
    std::map<std::string, std::string> beside;
    std::string title;
    std::vector<std::string> options;
    std::string said;  // after "no wavelength stated (GSAS CONST STD); "
    std::string dicvol_wavelength;
  };
  const Case cases[] = {
      {"GSAS's file",
       {{"s.prm", prm}},
       "scan",
       {},
       "wavelength 0.413263 from s.prm;",
       "0.413263 0. 0. 0."},
      {"GSAS-II's file",
       {{"s.instprm", instprm}},
       "scan",
       {},
       "wavelength 0.72932 from s.instprm;",
       "0.72932 0. 0. 0."},
      {"GSAS's file in capitals",
       {{"s.PRM", prm}},
       "scan",
       {},
       // Windows's names know no case: the first name looked for finds the file.
       on_target("wavelength 0.413263 from s.PRM;", "wavelength 0.413263 from s.prm;"),
       "0.413263 0. 0. 0."},
      {"the file's own comment first",
       {{"s.instprm", instprm}},
       "11-BM scan, Calibrated wavelength 0.4139",
       {},
       "wavelength 0.4139 from the file's 'Calibrated wavelength';",
       "0.4139 0. 0. 0."},
      {"another stem's file is not the pattern's",
       {{"t.prm", prm}},
       "scan",
       {},
       "wavelength 1.54056 (Cu Ka1, assumed); neither the file nor an instrument file beside it "
       "states one: give it with -w;",
       "1.54056 0. 0. 0."},
      {"a time-of-flight file states no wavelength",
       {{"s.prm", tof}},
       "scan",
       {},
       "wavelength 1.54056 (Cu Ka1, assumed); neither the file nor an instrument file beside it "
       "states one: give it with -w;",
       "1.54056 0. 0. 0."},
      {"-w wins", {{"s.prm", prm}}, "scan", {"-w", "0.5"}, "wavelength 0.5 given;", "0.5 0. 0. 0."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> files = c.beside;
    files["s.gsas"] = gsas_scan(c.title);
    renew(files);
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.begin(), "-b");
    arguments.push_back("s.gsas");
    const RunResult result = run(arguments, "");
    EXPECT_EQ(result.status, 0) << result.error;
    const std::string said =
        "s.gsas: 1,001 points 10.00-30.00 deg, no wavelength stated (GSAS CONST STD); " + c.said;
    EXPECT_EQ(result.output.substr(0, said.size()), said) << result.output;
    EXPECT_EQ(records_of(read_file(work() / "s.dic"))[3], c.dicvol_wavelength);
  }
}

}  // namespace
}  // namespace indexprep::end_to_end
