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
  const PeakListRead missing = read_peak_list(system, console, "new.pks", rules, values, line, table);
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
