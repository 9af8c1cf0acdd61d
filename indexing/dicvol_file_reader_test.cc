#include "indexing/dicvol_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/padded_text.h"
#include "indexing/dicvol_file_writer.h"
#include "indexing/output_file.h"
#include "indexing/treor_file_writer.h"
#include "platform/fake_system.h"
#include "tests/support/peak_tables.h"

namespace indexprep {
namespace {

// The file a conversion writes for these peaks, named and shifted so.
std::string written(const std::vector<TablePeak>& peaks, const std::string& input, float shift,
                    IndexingSettings settings, FileBody writer = write_dicvol_records) {
  platform::FakeSystem system;
  const LongText name(input);
  settings.sample_shift = shift;
  EXPECT_TRUE(write_output_file(system, "p.out", {name.view(), shift}, peak_table_of(peaks),
                                settings, writer));
  return system.files["/lab/p.out"].content;
}

TEST(DicvolFileReader, ReadsBackWhatTheConversionWrote) {
  IndexingSettings settings;
  settings.wavelength = 1.23795;
  settings.wavelength_text = "1.23795";
  settings.zero_error = 0.05;
  const std::string text =
      written({{20.0f, 10}, {35.5f, 1}, {100.25f, 5}}, "data/run 1.pks", 0.1f, settings);
  const std::optional<DicvolFileContent> content = read_dicvol_file(text);
  ASSERT_TRUE(content);
  EXPECT_EQ(content->peak_file, "data/run 1.pks");
  EXPECT_FLOAT_EQ(content->sample_shift, 0.1f);
  EXPECT_DOUBLE_EQ(content->wavelength, 1.23795);
  // The angles as the file holds them: corrected, to its three decimals.
  EXPECT_EQ(content->two_theta, (std::vector<double>{19.905, 35.406, 100.171}));
}

TEST(DicvolFileReader, RefusesWhatIsNotAWholeFileOfOurs) {
  const std::string whole = written({{20.0f, 10}, {30.0f, 5}}, "p.pks", 0, {});
  std::string lf = whole;
  for (std::size_t at = lf.find("\r\n"); at != std::string::npos; at = lf.find("\r\n", at)) {
    lf.erase(at, 1);
  }
  EXPECT_TRUE(read_dicvol_file(lf)) << "LF line ends, as an editor may leave them";
  const struct {
    const char* what;
    std::string text;
  } refused[] = {
      {"empty", ""},
      {"cut before its closing record", whole.substr(0, whole.size() - 3)},
      {"cut inside a record", whole.substr(0, whole.size() - 12)},
      {"a TREOR file", written({{20.0f, 10}, {30.0f, 5}}, "p.pks", 0, {}, write_treor_records)},
      {"a count the angles disagree with",
       std::string(whole).replace(whole.find("  2 2 1"), 3, "  3")},
      {"an angle that is no number", std::string(whole).replace(whole.find("20.000"), 6, "2O.000")},
      {"a wavelength that is no number",
       std::string(whole).replace(whole.find("1.54056"), 7, "1.5405x")},
  };
  for (const auto& file : refused) {
    EXPECT_FALSE(read_dicvol_file(file.text)) << file.what;
  }
}

}  // namespace
}  // namespace indexprep
