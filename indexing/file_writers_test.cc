#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/padded_text.h"
#include "indexing/dicvol_file_writer.h"
#include "indexing/ito_file_writer.h"
#include "indexing/output_file.h"
#include "indexing/treor_file_writer.h"
#include "platform/fake_system.h"
#include "tests/support/peak_tables.h"

namespace indexprep {
namespace {

using Peak = TablePeak;

// Peaks at 5.5, 6.0, 6.5, ... degrees; intensity 1, 2, 3, ... unless one is given for all.
std::vector<Peak> ascending(int count, std::int32_t intensity = 0) {
  std::vector<Peak> peaks;
  for (int i = 1; i <= count; ++i) {
    peaks.push_back({5.0f + 0.5f * static_cast<float>(i), intensity != 0 ? intensity : i});
  }
  return peaks;
}

struct Outputs {
  std::string tre, ito, dic;
};

Outputs write_all(const std::vector<Peak>& peaks, float shift = 0.0f,
                  const std::string& input = "p.pks", IndexingSettings settings = {}) {
  platform::FakeSystem system;
  const LongText name(input);
  const FileTitle title = {name.view(), shift};
  settings.sample_shift = shift;
  const PeakTable table = peak_table_of(peaks);
  EXPECT_TRUE(write_output_file(system, "p.tre", title, table, settings, write_treor_records));
  EXPECT_TRUE(write_output_file(system, "p.ito", title, table, settings, write_ito_records));
  EXPECT_TRUE(write_output_file(system, "p.dic", title, table, settings, write_dicvol_records));
  EXPECT_EQ(system.open_file_count(), 0u);
  return {system.files["/lab/p.tre"].content, system.files["/lab/p.ito"].content,
          system.files["/lab/p.dic"].content};
}

std::string title(const std::string& shift_and_count, const std::string& name = "p.pks") {
  return " " + name + std::string(60 - name.size(), ' ') + shift_and_count + "\r\n";
}

const std::string kTreorTail =
    "\r\n"
    "CHOICE=3, VOL=1500, CEM=25, WAVE=1.54056,\r\n"
    "END*\r\n"
    "\r\n";
const std::string kItoHead =
    "9018 0 0 0  3.0  3.5   1.54060 011 3 6 6 6 0 0 1 0               4.0            \r\n"
    "     0.000        4.0       14\r\n";
const std::string kItoTail = "0\r\nEND\r\n";
const std::string kDicvolParameters =
    "25. 25. 25. 10. 1500. 90. 130.\r\n"
    "1.54056 0. 0. 0.\r\n"
    "0.03 0.\r\n";

TEST(FileWriters, NoPeaks) {
  const Outputs out = write_all({});
  EXPECT_EQ(out.tre, title("   0.000   0") + "\r\n" + kTreorTail);
  EXPECT_EQ(out.ito, title("   0.000   0") + kItoHead + "\r\n" + kItoTail);
  EXPECT_EQ(out.dic,
            title("   0.000   0") + "  0 2 1 1 1 1 1 0\r\n" + kDicvolParameters + "\r\n \r\n");
}

TEST(FileWriters, OnePeak) {
  const Outputs out = write_all({{10.5f, 40}});
  EXPECT_EQ(out.tre, title("   0.000   1") + "       10.500             9999\r\n" + kTreorTail);
  EXPECT_EQ(out.ito, title("   0.000   1") + kItoHead + " 10.50099\r\n" + kItoTail);
  EXPECT_EQ(out.dic, title("   0.000   1") + "  1 2 1 1 1 1 1 0\r\n" + kDicvolParameters +
                         " 10.500\r\n \r\n");
}

TEST(FileWriters, EightPeaksFillOneItoCardAndNinePeaksBeginASecond) {
  // Equal intensities all scale to 99: each peak is its angle and "99", then a blank.
  const std::string card =
      "  5.50099   6.00099   6.50099   7.00099   7.50099   8.00099   8.50099   9.00099\r\n";
  EXPECT_EQ(card.size(), 79u + 2u);
  EXPECT_EQ(write_all(ascending(8, 7)).ito, title("   0.000   8") + kItoHead + card + kItoTail);
  EXPECT_EQ(write_all(ascending(9, 7)).ito,
            title("   0.000   9") + kItoHead + card + "  9.50099\r\n" + kItoTail);
}

TEST(FileWriters, ShiftCorrectsEveryAngleButNotTheTitle) {
  const Outputs out = write_all({{20.0f, 10}, {100.25f, 5}}, 0.1f);
  EXPECT_EQ(out.tre, title("   0.100   2") +
                         "       19.955             9999\r\n"
                         "      100.221             4999\r\n" +
                         kTreorTail);
  // An angle of 100 or more fills all seven columns of its ITO field.
  EXPECT_EQ(out.ito, title("   0.100   2") + kItoHead + " 19.95599 100.22170\r\n" + kItoTail);
  EXPECT_EQ(out.dic, title("   0.100   2") + "  2 2 1 1 1 1 1 0\r\n" + kDicvolParameters +
                         " 19.955\r\n100.221\r\n \r\n");
}

TEST(FileWriters, TitleShowsTheFirstSixtyCharactersOfALongName) {
  const std::string name(75, 'n');
  const Outputs out = write_all({{10.0f, 1}}, 0.0f, name);
  EXPECT_EQ(out.dic.substr(0, 75), " " + std::string(60, 'n') + "   0.000   1\r\n");
}

TEST(FileWriters, TwoHundredFiftySixPeaks) {
  const Outputs out = write_all(ascending(256));
  const std::string dicvol_count = out.dic.substr(title("   0.000 256").size(), 19);
  EXPECT_EQ(dicvol_count, "256 2 1 1 1 1 1 0\r\n");
  const std::size_t title_bytes = 75;
  const std::size_t peaks = 256;
  EXPECT_EQ(out.tre.size(), title_bytes + peaks * 32 + kTreorTail.size());
  // 32 full cards of 79 characters, nothing empty after the last.
  EXPECT_EQ(out.ito.size(), title_bytes + kItoHead.size() + peaks / 8 * 81 + kItoTail.size());
  EXPECT_EQ(out.dic.size(), title_bytes + 19 + kDicvolParameters.size() + peaks * 9 + 3);
  EXPECT_EQ(out.tre.substr(out.tre.size() - kTreorTail.size() - 32),
            "      133.000             9999\r\n" + kTreorTail);
}

TEST(FileWriters, ExistingLongerFileIsCutToTheNewRecords) {
  platform::FakeSystem system;
  system.files["/lab/p.dic"].content = std::string(5000, 'x');
  const LongText name("p.pks");
  const FileTitle peak_file = {name.view(), 0.0f};
  ASSERT_TRUE(
      write_output_file(system, "p.dic", peak_file, peak_table_of({}), {}, write_dicvol_records));
  EXPECT_EQ(system.files["/lab/p.dic"].content,
            title("   0.000   0") + "  0 2 1 1 1 1 1 0\r\n" + kDicvolParameters + "\r\n \r\n");
}

TEST(FileWriters, RefuseAnOutputThatIsThePeakFileItself) {
  platform::FakeSystem system;
  system.files["/lab/x.tre"].content = "10 0 20\r\n";
  const LongText name("x.tre");
  const FileTitle peak_file = {name.view(), 0.0f};
  EXPECT_FALSE(write_output_file(system, "x.tre", peak_file, peak_table_of({{20.0f, 10}}), {},
                                 write_treor_records));
  EXPECT_EQ(system.files["/lab/x.tre"].content, "10 0 20\r\n");
}

TEST(FileWriters, UnopenableFileIsReportedBackWithNothingWritten) {
  platform::FakeSystem system;
  system.files["/lab/p.ito"].directory = true;
  const LongText name("p.pks");
  const FileTitle peak_file = {name.view(), 0.0f};
  EXPECT_FALSE(write_output_file(system, "p.ito", peak_file, peak_table_of({{20.0f, 10}}), {},
                                 write_ito_records));
  EXPECT_EQ(system.file_writes, 0);
}

}  // namespace
}  // namespace indexprep
