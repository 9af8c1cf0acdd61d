#include "records/record_formatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace indexprep {
namespace {

// Every record as it would reach a file or the console: CR LF after a terminated one.
class Recorder final : public RecordDestination {
 public:
  void take_record(std::string_view characters, bool terminated) override {
    bytes += characters;
    if (terminated) {
      bytes += "\r\n";
    }
    ++records;
  }
  std::string bytes;
  int records = 0;
};

std::string written(const Layout& layout, std::vector<RecordValue> values = {}) {
  Recorder recorder;
  write_records(recorder, layout, values);
  return recorder.bytes;
}

std::vector<RecordValue> ito_pairs(int count) {
  std::vector<RecordValue> values;
  for (int i = 1; i <= count; ++i) {
    values.emplace_back(static_cast<float>(i));
    values.emplace_back(std::int32_t{i});
  }
  return values;
}

TEST(WriteRecords, TitleRecordCountsItsLeadingSkip) {
  const std::string name = "a.pks" + std::string(715, ' ');
  EXPECT_EQ(written(Layout("1X, A60, F8.3, I4"), {std::string_view(name), 0.0f, 12}),
            " a.pks" + std::string(55, ' ') + "   0.000  12\r\n");
}

TEST(WriteRecords, ErrorRecordKeepsTheLinesTrailingBlanks) {
  const std::string line = "END" + std::string(77, ' ');
  const std::string record =
      written(Layout(R"(" *** Error in line: ", A80)"), {std::string_view(line)});
  EXPECT_EQ(record, " *** Error in line: " + line + "\r\n");
  EXPECT_EQ(record.size(), 102u);
}

TEST(WriteRecords, RepeatGroupFillsEightPeaksARecordWithoutTheTrailingBlank) {
  const Layout peaks("8(F7.3, I2, 1X)");
  EXPECT_EQ(written(peaks, ito_pairs(3)), "  1.000 1   2.000 2   3.000 3\r\n");
  const std::string eight = written(peaks, ito_pairs(8));
  EXPECT_EQ(eight.size(), 79u + 2u);
  EXPECT_EQ(eight.substr(70), "  8.000 8\r\n");
  const std::string nine = written(peaks, ito_pairs(9));
  EXPECT_EQ(nine.substr(79), "\r\n  9.000 9\r\n");
}

TEST(WriteRecords, LayoutWithoutGroupStartsAgainForEachSetOfValues) {
  EXPECT_EQ(written(Layout("F13.3, I17"), {10.5f, 9999, 20.0f, 1}),
            "       10.500             9999\r\n       20.000                1\r\n");
  EXPECT_EQ(written(Layout("F7.3"), {5.25f, 6.0f}), "  5.250\r\n  6.000\r\n");
}

TEST(WriteRecords, NoValuesForALeadingFieldGiveOneEmptyRecord) {
  Recorder recorder;
  write_records(recorder, Layout("F13.3, I17"), {});
  EXPECT_EQ(recorder.bytes, "\r\n");
  EXPECT_EQ(recorder.records, 1);
}

TEST(WriteRecords, TrailingSkipNeverLengthensARecord) {
  EXPECT_EQ(written(Layout(R"(1X, /, "CHOICE=3, VOL=1500, CEM=25, WAVE=1.54056,")")),
            "\r\nCHOICE=3, VOL=1500, CEM=25, WAVE=1.54056,\r\n");
  EXPECT_EQ(written(Layout(R"("END*", /, 1X)")), "END*\r\n\r\n");
  EXPECT_EQ(written(Layout(R"(" ")")), " \r\n");
}

TEST(WriteRecords, ItemsAfterTheLastValueRunUpToTheNextField) {
  EXPECT_EQ(written(Layout(R"(I3, " 2 1 1 1 1 1 0")"), {5}), "  5 2 1 1 1 1 1 0\r\n");
  EXPECT_EQ(written(Layout(R"(I3, " 2 1 1 1 1 1 0")"), {256}), "256 2 1 1 1 1 1 0\r\n");
}

TEST(WriteRecords, OpenEndLeavesThePromptUnterminated) {
  Recorder recorder;
  write_records(recorder, Layout(R"(" Input peaks filename: ", $)"));
  EXPECT_EQ(recorder.bytes, " Input peaks filename: ");
  EXPECT_EQ(recorder.bytes.size(), 23u);
}

TEST(WriteRecords, LayoutWithoutFieldsIgnoresValuesItCannotUse) {
  Recorder recorder;
  write_records(recorder, Layout(R"("0")"), {std::vector<RecordValue>{1.0f, 2.0f}});
  EXPECT_EQ(recorder.bytes, "0\r\n");
}

TEST(WriteMessageLine, PutsOneBlankBeforeTheText) {
  Recorder banner;
  write_message_line(banner, "Conversion *.pks file to ITO, TREOR & DICVOL formats");
  EXPECT_EQ(banner.bytes, " Conversion *.pks file to ITO, TREOR & DICVOL formats\r\n");
  Recorder empty;
  write_message_line(empty);
  EXPECT_EQ(empty.bytes, " \r\n");
  Recorder file_error;
  write_message_line(file_error, "*** File error");
  EXPECT_EQ(file_error.bytes, " *** File error\r\n");
}

}  // namespace
}  // namespace indexprep
