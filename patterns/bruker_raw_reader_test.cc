// Bruker RAW files of each version built here from their published layouts, two ranges each,
// and the real RAW1.01 file of a LaB6 scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "patterns/pattern_readers.h"
#include "tests/support/binary_file.h"
#include "tests/support/shared_patterns.h"

namespace indexprep {
namespace {

using testing::Binary;

struct Scan {
  double start;
  double step;
  std::vector<float> counts;
  float counting_time;
};

// Two ranges: the first the pattern, the second from 20 to 40 degrees.
const Scan kFirst{10.0, 0.02, {100, 150, 400, 150, 100}, 1.5F};
const Scan kSecond{20.0, 5.0, {7, 8, 9, 8, 7}, 2.0F};

void put_counts(Binary& file, std::size_t at, const Scan& scan) {
  for (std::size_t i = 0; i < scan.counts.size(); ++i) {
    file.f32(at + 4 * i, scan.counts[i]);
  }
}

// DIFFRAC-AT v1: each range a 156-byte record after its magic, ending in a following flag;
// early files leave the magic out before a following range.
std::string version1(bool magic_repeated = true) {
  Binary file;
  std::size_t at = 0;
  for (const Scan* scan : {&kFirst, &kSecond}) {
    if (scan == &kSecond && !magic_repeated) {
      at -= 4;
    }
    file.text(at, scan == &kFirst || magic_repeated ? "RAW " : "");
    file.u32(at + 4, static_cast<std::uint32_t>(scan->counts.size()));
    file.f32(at + 8, scan->counting_time);
    file.f32(at + 12, static_cast<float>(scan->step));
    file.f32(at + 24, static_cast<float>(scan->start));
    file.text(at + 40, "quartz");
    file.f32(at + 72, 1.5406F);
    file.f32(at + 76, 1.54439F);
    file.u32(at + 152, scan == &kFirst ? 1 : 0);
    put_counts(file, at + 156, *scan);
    at = file.size();
  }
  return file.bytes();
}

// v2: a 256-byte header, then ranges of a 48-byte header.
std::string version2() {
  Binary file;
  file.text(0, "RAW2");
  file.u16(4, 2);
  file.text(188, "Cu");
  file.f32(190, 1.5406F);
  file.f32(194, 1.54439F);
  file.f32(198, 0.5F);
  file.grow(256);
  for (const Scan* scan : {&kFirst, &kSecond}) {
    const std::size_t at = file.size();
    file.u16(at, 48);
    file.u16(at + 2, static_cast<std::uint16_t>(scan->counts.size()));
    file.f32(at + 8, scan->counting_time);
    file.f32(at + 12, static_cast<float>(scan->step));
    file.f32(at + 16, static_cast<float>(scan->start));
    put_counts(file, at + 48, *scan);
  }
  return file.bytes();
}

// DIFFRAC plus: a 712-byte header, 304-byte range headers, the first with 40 supplementary bytes.
std::string version3() {
  Binary file;
  file.text(0, "RAW1.01");
  file.u32(8, 1);
  file.u32(12, 2);
  file.text(326, "quartz");
  file.text(608, "Cu");
  file.f64(624, 1.5406);
  file.f64(632, 1.54439);
  file.f64(648, 0.5);
  file.grow(712);
  for (const Scan* scan : {&kFirst, &kSecond}) {
    const std::size_t at = file.size();
    const std::uint32_t supplementary = scan == &kFirst ? 40 : 0;
    file.u32(at, 304);
    file.u32(at + 4, static_cast<std::uint32_t>(scan->counts.size()));
    file.f64(at + 16, scan->start);
    file.f64(at + 176, scan->step);
    file.f32(at + 192, scan->counting_time);
    file.u32(at + 256, supplementary);
    file.grow(at + 304 + supplementary);
    put_counts(file, at + 304 + supplementary, *scan);
  }
  return file.bytes();
}

// DIFFRAC.SUITE: a 61-byte header, a text and a hardware segment, 160-byte range headers each
// followed by a 64-byte segment of its own. Without the hardware segment, the wavelength is
// only the one each range states it was measured at.
std::string version4(bool hardware = true) {
  Binary file;
  file.text(0, "RAW4.00");
  std::size_t at = 61;
  file.u32(at, 10);
  file.u32(at + 4, 36 + 8);
  file.text(at + 12, "SAMPLEID");
  file.text(at + 36, "quartz");
  at += 44;
  if (hardware) {
    file.u32(at, 30);
    file.u32(at + 4, 120);
    file.f64(at + 80, 1.5406);
    file.f64(at + 88, 1.54439);
    file.f64(at + 104, 0.5);
    at += 120;
  }
  for (const Scan* scan : {&kFirst, &kSecond}) {
    file.u32(at, 160);
    file.text(at + 32, "Locked Coupled");
    file.f64(at + 72, scan->start);
    file.f64(at + 80, scan->step);
    file.u32(at + 88, static_cast<std::uint32_t>(scan->counts.size()));
    file.f32(at + 92, scan->counting_time);
    file.f64(at + 112, 1.5418);
    file.u32(at + 136, 4);
    file.u32(at + 140, 64);
    file.u32(at + 160, 50);
    file.u32(at + 164, 64);
    put_counts(file, at + 160 + 64, *scan);
    at = file.size();
  }
  return file.bytes();
}

struct VersionCase {
  const char* format;
  std::function<std::string()> build;
  bool single_precision;  // the version writes its angles and wavelengths as 4-byte floats
  bool ratio;             // the version states Kα2/Kα1
  const char* sample;
};

TEST(BrukerRawReader, EveryVersionWithTwoRanges) {
  const VersionCase cases[] = {
      {"Bruker RAW1", [] { return version1(); }, true, false, "quartz"},
      {"Bruker RAW1", [] { return version1(false); }, true, false, "quartz"},
      {"Bruker RAW2", version2, true, true, ""},
      {"Bruker RAW1.01", version3, false, true, "quartz"},
      {"Bruker RAW4.00", [] { return version4(); }, false, true, "quartz"},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.format);
    const PatternRead read = read_bruker_raw(c.build());
    ASSERT_TRUE(read.ok()) << read.problem;
    const Pattern& p = read.pattern;
    const auto angle = [&](double value) {
      return c.single_precision ? static_cast<double>(static_cast<float>(value)) : value;
    };
    EXPECT_EQ(p.format, c.format);
    ASSERT_EQ(p.two_theta.size(), 5U);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_DOUBLE_EQ(p.two_theta[i], angle(10.0) + static_cast<double>(i) * angle(0.02));
      EXPECT_EQ(p.intensity[i], kFirst.counts[i]);
      EXPECT_DOUBLE_EQ(p.esd[i], std::sqrt(static_cast<double>(kFirst.counts[i])));
    }
    EXPECT_FALSE(p.esd_from_file);
    EXPECT_TRUE(p.counts);
    EXPECT_DOUBLE_EQ(p.step, angle(0.02));
    EXPECT_DOUBLE_EQ(p.counting_time, 1.5);
    EXPECT_DOUBLE_EQ(p.wavelengths.alpha1, angle(1.5406));
    EXPECT_DOUBLE_EQ(p.wavelengths.alpha2, angle(1.54439));
    EXPECT_DOUBLE_EQ(p.wavelengths.ratio, c.ratio ? 0.5 : 0.0);
    EXPECT_EQ(p.wavelengths.ratio_stated, c.ratio);
    EXPECT_EQ(p.sample_name, c.sample);
    EXPECT_EQ(p.not_taken, std::vector<std::string>{"a second range, 20.00-40.00 deg"});
  }
}

TEST(BrukerRawReader, CutShortInTheSecondRangeIsRefused) {
  for (const auto& build :
       {+[] { return version1(); }, version2, version3, +[] { return version4(); }}) {
    std::string bytes = build();
    bytes.pop_back();
    const PatternRead read = read_bruker_raw(bytes);
    EXPECT_NE(read.problem.find("truncated: range 2 wants 5 points"), std::string::npos)
        << read.problem;
  }
}

// Bytes past the last range no range declares are said, whatever put them there: something
// appended to the file, or a range's count lowered below what its data hold.
TEST(BrukerRawReader, BytesAfterTheLastRangeAreSaid) {
  const std::string appended = "appended after the last rang";  // 28 bytes
  for (const auto& build :
       {+[] { return version1(); }, version2, version3, +[] { return version4(); }}) {
    const PatternRead read = read_bruker_raw(build() + appended);
    ASSERT_TRUE(read.ok()) << read.problem;
    EXPECT_EQ(read.pattern.two_theta.size(), 5U) << read.pattern.format;
    EXPECT_EQ(read.pattern.not_taken, (std::vector<std::string>{"a second range, 20.00-40.00 deg",
                                                                "28 bytes after the last range"}))
        << read.pattern.format;
  }
  const std::optional<std::string> real = testing::shared_pattern("lab6_cu.raw");
  if (!real) {
    GTEST_SKIP() << "no ../shared/patterns/lab6_cu.raw";
  }
  // The first range's count, 3040, at 716 (the range header's 4th byte) lowered to 3000.
  Binary lowered;
  lowered.text(0, *real);
  lowered.u32(716, 3000);
  const PatternRead read = read_bruker_raw(lowered.bytes());
  ASSERT_TRUE(read.ok()) << read.problem;
  EXPECT_EQ(read.pattern.two_theta.size(), 3000U);
  EXPECT_EQ(read.pattern.not_taken, std::vector<std::string>{"160 bytes after the last range"});
}

// A Kα2 shorter than its Kα1, or stronger, is no doublet: the header's fields are damaged.
TEST(BrukerRawReader, AHeaderOfNoDoubletIsRefused) {
  const struct {
    std::string (*build)();
    std::size_t at;
    double value;
    bool single_precision;
    const char* problem;
  } cases[] = {
      {version3, 632, 1.5, false, "Bruker RAW1.01: a Ka2 of 1.5 below its Ka1 of 1.5406"},
      {version3, 648, 1.25, false, "Bruker RAW1.01: a Ka2/Ka1 ratio of 1.25, above 1"},
      {version2, 194, 1.5, true, "Bruker RAW2: a Ka2 of 1.5 below its Ka1 of 1.5406"},
      {version2, 198, 2, true, "Bruker RAW2: a Ka2/Ka1 ratio of 2, above 1"},
      {[] { return version4(); }, 105 + 88, 1.39222, false,
       "Bruker RAW4.00: a Ka2 of 1.39222 below its Ka1 of 1.5406"},
  };
  for (const auto& c : cases) {
    Binary file;
    file.text(0, c.build());
    if (c.single_precision) {
      file.f32(c.at, static_cast<float>(c.value));
    } else {
      file.f64(c.at, c.value);
    }
    EXPECT_EQ(read_bruker_raw(file.bytes()).problem, c.problem);
  }
}

TEST(BrukerRawReader, WavelengthOfTheRangeWhereTheHeaderStatesNone) {
  const PatternRead read = read_bruker_raw(version4(false));
  ASSERT_TRUE(read.ok()) << read.problem;
  EXPECT_DOUBLE_EQ(read.pattern.wavelengths.alpha1, 1.5418);
  EXPECT_DOUBLE_EQ(read.pattern.wavelengths.alpha2, 0);
}

// LaB6 from a laboratory diffractometer: 3040 steps of 0.0197448° from 10°, Cu Kα1/Kα2 in the
// header (the values as the file's bytes hold them, read outside this code).
TEST(BrukerRawReader, RealRaw101File) {
  const std::optional<std::string> bytes = testing::shared_pattern("lab6_cu.raw");
  if (!bytes) {
    GTEST_SKIP() << "no ../shared/patterns/lab6_cu.raw";
  }
  const PatternRead read = read_bruker_raw(*bytes);
  ASSERT_TRUE(read.ok()) << read.problem;
  const Pattern& p = read.pattern;
  EXPECT_EQ(p.format, "Bruker RAW1.01");
  ASSERT_EQ(p.two_theta.size(), 3040U);
  EXPECT_DOUBLE_EQ(p.two_theta.front(), 10.0);
  EXPECT_DOUBLE_EQ(p.step, 0.0197448);
  EXPECT_NEAR(p.two_theta.back(), 10.0 + 3039 * 0.0197448, 1e-9);
  EXPECT_DOUBLE_EQ(p.counting_time, 95.0);
  EXPECT_DOUBLE_EQ(p.wavelengths.alpha1, 1.5406);
  EXPECT_DOUBLE_EQ(p.wavelengths.alpha2, 1.54439);
  EXPECT_DOUBLE_EQ(p.wavelengths.ratio, 0.5);
  EXPECT_TRUE(p.not_taken.empty());
  EXPECT_EQ(p.intensity.front(), 7393.0);
  EXPECT_EQ(p.intensity.back(), 1110.0);
  EXPECT_EQ(*std::max_element(p.intensity.begin(), p.intensity.end()), 134930.0);
}

}  // namespace
}  // namespace indexprep
