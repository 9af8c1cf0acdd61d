#include "peaks/peak_list_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake_system.h"
#include "records/console_dialogue.h"

namespace indexprep {
namespace {

struct Reading {
  bool opened;
  PeakTable table;
  std::string console;
  PeakListRead outcome;
};

Reading read_with(const std::string& file_content, PeakReading rules, FieldValues values = {}) {
  platform::FakeSystem system;
  system.files["/lab/p.pks"].content = file_content;
  ConsoleDialogue console(system);
  LongText line;
  Reading reading{};
  reading.outcome = read_peak_list(system, console, "p.pks", rules, values, line, reading.table);
  reading.opened = reading.outcome.opened;
  reading.console = system.output;
  EXPECT_EQ(system.open_file_count(), 0u);
  return reading;
}

Reading read(const std::string& file_content, PeakColumns columns = {3, 1}) {
  PeakReading rules;
  rules.columns = columns;
  return read_with(file_content, rules);
}

TEST(ReadPeakList, EchoesEachPeakAndStopsAtAnEndLine) {
  for (const char* end : {"E", "e", "", "   "}) {
    const Reading r =
        read(std::string("100 3.136 28.4417\r\n55,1.92,47.3\r\n") + end + "\r\n9 9 9\r\n");
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.table.count, 2) << "'" << end << "'";
    EXPECT_EQ(r.console, "  28.442   100\r\n  47.300    55\r\n");
    EXPECT_EQ(r.table.largest, 100);
  }
}

TEST(ReadPeakList, SyntaxErrorEndsTheListAfterItsRecordKeepingThePeaks) {
  const Reading r = read("10 0 20\nEND\n30 0 40\n");
  EXPECT_EQ(r.table.count, 1);
  EXPECT_EQ(r.console, "  20.000    10\r\n *** Error in line: END" + std::string(77, ' ') + "\r\n");
}

TEST(ReadPeakList, ShortLineEndsTheListSilently) {
  const Reading r = read("10 0 20\n10 20\n30 0 40\n");
  EXPECT_EQ(r.table.count, 1);
  EXPECT_EQ(r.console, "  20.000    10\r\n");
}

TEST(ReadPeakList, IntensitiesAreTruncatedTowardZeroAndSaturate) {
  const Reading r = read("12.9 0 10\n-5.5 0 11\n1/0 0 12\n0/0 0 13\n-1/0 0 14\n");
  ASSERT_EQ(r.table.count, 5);
  EXPECT_EQ(r.table.intensity[0], 12);
  EXPECT_EQ(r.table.intensity[1], -5);
  EXPECT_EQ(r.table.intensity[2], 2147483647);
  EXPECT_EQ(r.table.intensity[3], 0);
  EXPECT_EQ(r.table.intensity[4], -2147483647 - 1);
  EXPECT_EQ(r.table.largest, 2147483647);
}

TEST(ReadPeakList, LargestIsNeverBelowZero) {
  const Reading r = read("-3 0 10\n-7 0 11\n");
  EXPECT_EQ(r.table.count, 2);
  EXPECT_EQ(r.table.largest, 0);
}

TEST(ReadPeakList, ColumnsBelowOneGiveZeroAngleOrIntensity) {
  const Reading no_intensity = read("10 20 30\n", {3, 0});
  EXPECT_EQ(no_intensity.console, "  30.000     0\r\n");
  EXPECT_EQ(no_intensity.table.largest, 0);
  for (const int column : {0, -4}) {
    const Reading no_angle = read("10 20 30\n", {column, 1});
    EXPECT_EQ(no_angle.console, "   0.000    10\r\n");
  }
}

TEST(ReadPeakList, EmptyFieldKeepsTheSlotOfAnEarlierLine) {
  const Reading r = read("10 0 20\n,0,30\n");
  ASSERT_EQ(r.table.count, 2);
  EXPECT_EQ(r.table.intensity[1], 10);
  EXPECT_EQ(r.table.two_theta[1], 30.0f);
}

TEST(ReadPeakList, ColumnsBeyond80AreIgnored) {
  const Reading r = read("10 0 20" + std::string(73, ' ') + "5 x y\n");
  EXPECT_EQ(r.table.count, 1);
  EXPECT_EQ(r.console, "  20.000    10\r\n");
}

TEST(ReadPeakList, BadCharacterAfterTheNinthFieldIsNotSeen) {
  const Reading r = read("10 0 20 4 5 6 7 8 9 x\n");
  EXPECT_EQ(r.table.count, 1);
}

TEST(ReadPeakList, StopsAt256PeaksWithoutReadingFurther) {
  std::string content;
  for (int i = 0; i < 300; ++i) {
    content += i == 256 ? "bad line\n" : "1 0 " + std::to_string(10 + i) + "\n";
  }
  const Reading r = read(content);
  EXPECT_EQ(r.table.count, 256);
  EXPECT_EQ(r.console.find("Error"), std::string::npos);
  EXPECT_EQ(r.table.two_theta[255], 265.0f);
}

TEST(ReadPeakList, MissingOrUnopenableFileFailsAndCreatesNothing) {
  platform::FakeSystem system;
  system.files["/lab/dir"].directory = true;
  system.files["/lab/empty.pks"] = {};
  ConsoleDialogue console(system);
  FieldValues values;
  LongText line;
  PeakTable table;
  const PeakReading rules;
  const PeakListRead missing =
      read_peak_list(system, console, "new.pks", rules, values, line, table);
  EXPECT_FALSE(missing.opened);
  EXPECT_EQ(missing.open_failure, 2);  // the fake's ENOENT
  EXPECT_EQ(system.files.count("/lab/new.pks"), 0u);
  const PeakListRead folder = read_peak_list(system, console, "dir", rules, values, line, table);
  EXPECT_FALSE(folder.opened);
  EXPECT_EQ(folder.open_failure, 21);  // EISDIR
  EXPECT_TRUE(read_peak_list(system, console, "empty.pks", rules, values, line, table).opened);
  EXPECT_EQ(table.count, 0);
  EXPECT_EQ(system.output, "");
}

}  // namespace
}  // namespace indexprep

namespace indexprep {
namespace {

PeakReading d_spacings_at(double wavelength) {
  PeakReading rules;
  rules.d_spacing_wavelength = wavelength;
  return rules;
}

// 2θ = 2 asin(λ / 2d) worked out with Python's math.asin in double precision from the single
// precision d, then rounded to single.
TEST(ReadPeakList, DSpacingsBecomeTheirBraggAngles) {
  struct Case {
    double wavelength;
    const char* d;
    float two_theta;
  };
  const Case cases[] = {
      {1.54056, "3.1355", 28.442174911499023f},  // silicon 111 in Cu Kα1
      {1.54056, "1.9201", 47.3022575378418f},
      {0.7093, "2", 20.427974700927734f},  // Mo Kα1
      {0.413128, "1.0", 23.842138290405273f},
      {1.54056, "0.7703", 179.17483520507812f},  // just above λ/2: back-reflection
  };
  for (const Case& c : cases) {
    const Reading r = read_with(std::string("100 0 ") + c.d + "\n", d_spacings_at(c.wavelength));
    ASSERT_EQ(r.table.count, 1) << c.d;
    EXPECT_EQ(r.table.two_theta[0], c.two_theta) << c.d;
  }
}

TEST(ReadPeakList, DSpacingWithoutAnAngleEndsTheListWithItsRecord) {
  for (const char* d : {"0.77", "0.5", "0", "-3.1", "0/0"}) {
    const Reading r =
        read_with(std::string("10 0 3.1355\n20 0 ") + d + "\n30 0 2\n", d_spacings_at(1.54056));
    EXPECT_EQ(r.table.count, 1) << d;
    const std::string line = std::string("20 0 ") + d;
    EXPECT_EQ(r.console, "  28.442    10\r\n *** No 2theta for d <= lambda/2 in line: " + line +
                             std::string(80 - line.size(), ' ') + "\r\n");
    EXPECT_EQ(r.outcome.end, PeakListRead::End::refused_line);
    EXPECT_EQ(r.outcome.refusal, PeakListRead::Refusal::no_angle);
    EXPECT_EQ(r.outcome.line_number, 2);
  }
}

// An export as a diffractometer writes it, and the clean list the reader has always taken.
TEST(ReadPeakList, ExportHabitsReadAsTheCleanList) {
  PeakReading rules;
  rules.habits = {true, true};
  const Reading exported = read_with(
      "Peak list of sample 7\r\n"
      "\r\n"
      "Int;d;2theta\r\n"
      "100\t3,1355;28,4417\r\n"
      "55 ; 1,92 ; 47,3\r\n"
      "end\r\n"
      "9 9 9\r\n",
      rules);
  const Reading clean = read("100 3.1355 28.4417\r\n55 1.92 47.3\r\n");
  EXPECT_EQ(exported.table.count, 2);
  EXPECT_EQ(exported.console, clean.console);
  EXPECT_EQ(exported.table.two_theta, clean.table.two_theta);
  EXPECT_EQ(exported.table.intensity, clean.table.intensity);
  EXPECT_EQ(exported.outcome.header_lines, 3);
  EXPECT_EQ(exported.outcome.end, PeakListRead::End::end_line);
}

TEST(ReadPeakList, ExportHeaderIsOnlyWhatComesBeforeTheFirstPeak) {
  PeakReading rules;
  rules.habits.export_file = true;
  const Reading two = read_with("a header\n\t1\t2\t30\ntrailer\n", rules);
  EXPECT_EQ(two.table.count, 1);
  EXPECT_EQ(two.outcome.header_lines, 1);
  EXPECT_EQ(two.outcome.line_number, 3);
  EXPECT_EQ(two.console,
            "  30.000     1\r\n *** Error in line: trailer" + std::string(73, ' ') + "\r\n");
  // Without the option a tab is a character no number holds, "END" a syntax error.
  const Reading plain = read("1\t2\t30\n");
  EXPECT_EQ(plain.table.count, 0);
}

TEST(UndoExportHabits, CommasBetweenDigitsOnly) {
  struct Case {
    const char* line;
    ExportHabits habits;
    const char* undone;
  };
  const Case cases[] = {
      {"28,442;100", {false, true}, "28.442,100"},
      // An empty cell between two semicolons stays an empty field.
      {"45;;25,578;0,1", {false, true}, "45,,25.578,0.1"},
      {"1,2,3", {false, true}, "1.2.3"},
      {",5 7,", {false, true}, ",5 7,"},
      {"28,442\t100", {true, false}, "28,442 100"},
      {"28,442\t;100", {false, false}, "28,442\t;100"},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    undo_export_habits(line, c.habits);
    EXPECT_EQ(line, c.undone) << c.line;
  }
}

}  // namespace
}  // namespace indexprep
