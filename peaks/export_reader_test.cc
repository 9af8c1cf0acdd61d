#include "peaks/export_reader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/fake_system.h"

namespace indexprep {
namespace {

// What a reading took, as one text: "2θ intensity width" per peak and then the report, so
// that a case compares with one line written by hand.
struct Taken {
  std::string peaks;
  std::string report;
};

Taken read_text(const std::string& content, const ExportRequest& request = {}) {
  platform::FakeSystem system;
  system.files[system.full_path("x.txt")].content = content;
  PeakTable table;
  DiscardedRecords no_echo;
  const ExportRead read = read_export(system, no_echo, "x.txt", request, table);
  std::ostringstream peaks;
  for (int peak = 0; peak < table.count; ++peak) {
    const auto at = static_cast<std::size_t>(peak);
    peaks << table.two_theta[at] << ' ' << table.intensity[at] << ' ' << table.width[at] << '|';
  }
  std::ostringstream report;
  report << (read.from_d ? "d " : "2θ ") << read.two_theta_column << "; I " << read.intensity_column
         << "; w " << read.width_column << "; excluded " << read.excluded << "; refused "
         << read.refused << "; header " << read.header_lines;
  if (read.stated_wavelength) {
    report << "; wavelength " << read.stated_wavelength_text;
  }
  if (!read.problem.empty()) {
    report << "; problem " << read.problem;
  }
  return {peaks.str(), report.str()};
}

struct Case {
  const char* layout;
  std::string content;
  std::string peaks;
  std::string report;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Taken taken = read_text(c.content);
    EXPECT_EQ(taken.peaks, c.peaks) << c.layout;
    EXPECT_EQ(taken.report, c.report) << c.layout;
  }
}

// HighScore's text in Windows-1252 (° and Å single bytes) with decimal commas, uncertainties,
// a Label with blanks, an empty field of one blank and an Excluded row; the same without the
// Label column; the German list in UTF-8 with its mark; the short list of older versions.
TEST(ExportReader, HighScoreLists) {
  const std::string header =
      "Pos. [\xB0"
      "2Th.]\tFWHM Left [\xB0"
      "2Th.]\tArea [cts*\xB0"
      "2Th.]\tBackgr.[cts]\td-spacing [\xC5]\tHeight [cts]\tShape Left\tStatus\r\n";
  const std::string rows[] = {
      "24,3125(8)\t0,1200(15)\t1234(21)\t88\t3,65798\t10385(21)\t0,5\t \r\n",
      "33,5912(5)\t0,1100\t2345\t90\t2,66569\t5000\t0,5\tExcluded\r\n",
      "36,2010\t0,1300\t345\t91\t2,47945\t2500(12)\t0,5\t \r\n"};
  const std::string kept = "24.3125 10385 0.12|36.201 2500 0.13|";
  const std::string report =
      "2θ 'Pos. [°2Th.]'; I 'Height [cts]'; w 'FWHM Left [°2Th.]'; excluded 1; refused 0; header 1";
  expect_cases({
      {"labelled",
       "No.\tLabel\t" + header + "1\tCr2O3 0 1 2\t" + rows[0] + "2\t \t" + rows[1] + "3\t \t" +
           rows[2],
       kept, report},
      {"no label", "No.\t" + header + "1\t" + rows[0] + "2\t" + rows[1] + "3\t" + rows[2], kept,
       report},
      {"German",
       "\xEF\xBB\xBFNr.\tPos. [°2Th.]\tHöhe [cts]\tFWHM links [°2Th.]\td-Wert [Å]\tStatus\n"
       "1\t28.4420\t1000\t0.0800\t3.13551\teinbezogene\n2\t47.3020\t550\t0.0900\t1.92015\t\n",
       "28.442 1000 0.08|47.302 550 0.09|",
       "2θ 'Pos. [°2Th.]'; I 'Höhe [cts]'; w 'FWHM links [°2Th.]'; excluded 0; refused 0; header "
       "1"},
      {"short list",
       "No.\tPos. [°2Th.]\tHeight [cts]\tFWHM [°2Th.]\td-spacing [Å]\tRel. Int. [%]\t"
       "Tip width [°2Th.]\tMatched by\r\n1\t28.4420\t1000\t0.0800\t3.13551\t100.00\t0.0960\t\r\n",
       "28.442 1000 0.08|",
       "2θ 'Pos. [°2Th.]'; I 'Height [cts]'; w 'FWHM [°2Th.]'; excluded 0; refused 0; header 1"},
      {"CSV", "\"No.\",\"Pos. [°2Th.]\",\"Height [cts]\"\r\n1,\"28.442\",1000\r\n2,47.302,550\r\n",
       "28.442 1000 0|47.302 550 0|",
       "2θ 'Pos. [°2Th.]'; I 'Height [cts]'; w ; excluded 0; refused 0; header 1"},
  });
}

// A '#' line names the columns: the last one before the data that names as many as a row
// holds; other '#' lines are notes.
TEST(ExportReader, CommentedColumnFiles) {
  expect_cases({
      {"notebook", "# 2theta(degree) intensity\n# measured by the lab\n28.442\t1000\n47.302\t550\n",
       "28.442 1000 0|47.302 550 0|",
       "2θ '2theta(degree)'; I 'intensity'; w ; excluded 0; refused 0; header 2"},
      {"notebook in Spanish",
       "# Pico\tCentro (2theta °)\tAltura (u.a.)\tFWHM (°)\n0\t28.442\t1000\t0.07\n"
       "1\t47.302\t550\t0.08\n",
       "28.442 1000 0.07|47.302 550 0.08|",
       "2θ 'Centro (2theta °)'; I 'Altura (u.a.)'; w 'FWHM (°)'; excluded 0; refused 0; header 1"},
      {"GSAS-II",
       "#PWDR Si.fxye Bank 1 Peak List\n#wavelength =   1.540600\n"
       "#      pos        dsp        esd          int       sig        gam       FWHM\n"
       "  28.4421   3.13551   0.0012   12345.6   1.2   nan   0.0812\n"
       "  47.3020   1.92014      nan    6000.0   nan   nan      nan\n"
       "  56.1230   1.63748   0.0020     -12.0   1.0   0.5   0.0900\n",
       "28.4421 12345 0.0812|47.302 6000 0|56.123 -12 0.09|",
       "2θ 'pos'; I 'int'; w 'FWHM'; excluded 0; refused 0; header 3; wavelength 1.540600"},
  });
}

// Conograph's peak search: the profile block and the X lines skipped, Flag 0 left out.
TEST(ExportReader, IgorText) {
  const std::string profile = "IGOR\nWAVES/O x, y, e\nBEGIN\n10.0 1.0 1.0\n10.1 2.0 1.4\nEND\n";
  expect_cases({
      {"IGOR",
       profile + "WAVES/O peak, peakpos, height, FWHM, Flag\nBEGIN\n"
                 "    1  2.842205E+01  1.000000E+03  8.000000E-02 1\n"
                 "    2  2.849251E+01  5.000000E+02  8.000000E-02 0\n"
                 "    3  4.730200E+01  5.500000E+02  9.000000E-02 1\nEND\n"
                 "X SetScale d 0,0,\"\", peakpos\n",
       "28.4221 1000 0.08|47.302 550 0.09|",
       "2θ 'peakpos'; I 'height'; w 'FWHM'; excluded 1; refused 0; header 0"},
      {"IGOR without peaks", profile + "WAVES/O peak, peakpos, height, FWHM, Flag\nBEGIN\nEND\n",
       "", "2θ 'peakpos'; I 'height'; w 'FWHM'; excluded 0; refused 0; header 0"},
  });
}

TEST(ExportReader, HostileFiles) {
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("2Theta;Int\r\n28,442;1000\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  expect_cases({
      {"nan in 2θ, a header row again",
       "2Theta\tInt\n28.442\t1000\nnan\t5\n2Theta\tInt\n47.302\t550\n",
       "28.442 1000 0|47.302 550 0|", "2θ '2Theta'; I 'Int'; w ; excluded 0; refused 2; header 1"},
      {"UTF-16", utf16, "28.442 1000 0|",
       "2θ '2Theta'; I 'Int'; w ; excluded 0; refused 0; header 1"},
      {"CR only", "2Theta Int\r28.442 1000\r47.302 550\r", "28.442 1000 0|47.302 550 0|",
       "2θ '2Theta'; I 'Int'; w ; excluded 0; refused 0; header 1"},
      {"a label with a tab", "No.\tLabel\tPos. [°2Th.]\tHeight [cts]\n1\tA\tB\t28.442\t1000\n",
       "28.442 1000 0|",
       "2θ 'Pos. [°2Th.]'; I 'Height [cts]'; w ; excluded 0; refused 0; header 1"},
      {"time of flight", "pos\tint\n42299.5\t100\n30012.0\t50\n", "",
       "2θ 'pos'; I 'int'; w ; excluded 0; refused 0; header 1; problem positions up to 42300: "
       "not 2theta in degrees (time of flight?)"},
      {"no position column", "Label\tHeight\tNote\nA\t5\t6\n", "",
       "2θ ; I ; w ; excluded 0; refused 0; header 1; problem no 2theta or d column among 'Label', "
       "'Height', 'Note'"},
  });
}

TEST(ExportReader, ColumnsAskedAndDSpacings) {
  const std::string table = "2Theta\td(A)\tHeight\tArea\n28.442\t3.1355\t1000\t90\n";
  ExportRequest by_name;
  by_name.two_theta_asked = "2the";
  by_name.intensity_asked = "area";
  EXPECT_EQ(read_text(table, by_name).peaks, "28.442 90 0|");
  ExportRequest by_number;
  by_number.two_theta_asked = "1";
  by_number.intensity_asked = "4";
  EXPECT_EQ(read_text(table, by_number).peaks, "28.442 90 0|");
  ExportRequest from_d;
  from_d.d_spacing = true;
  from_d.wavelength = 0.7093;  // 3.1355 Å at Mo Kα1 is 12.98901° (Python's asin)
  const Taken d = read_text(table, from_d);
  EXPECT_EQ(d.report.substr(0, 9), "d 'd(A)';");
  EXPECT_EQ(d.peaks, "12.989 1000 0|");  // printed to six digits
  ExportRequest unknown;
  unknown.two_theta_asked = "pos";
  EXPECT_EQ(
      read_text(table, unknown).report.substr(read_text(table, unknown).report.find("problem")),
      "problem no column pos among: 2Theta, d(A), Height, Area");
}

}  // namespace
}  // namespace indexprep
