#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "patterns/pattern_readers.h"
#include "tests/support/known_points.h"

namespace indexprep {
namespace {

// One known pattern, 10.00 to 10.08° in steps of 0.02, with counts whose roots are whole: σ is
// 10, 12, 1 (a count of 0 counts as 1), 50 and 9.
constexpr const char* kCounts = "100 144 0 2500 81";

std::string xrdml(const std::string& version, const std::string& data_points,
                  const std::string& more_scans = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
         "<xrdMeasurements xmlns=\"http://www.xrdml.com/XRDMeasurement/" +
         version +
         "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n"
         "<sample type=\"To be analyzed\"><id>S-17</id><name>quartz &amp; "
         "corundum</name></sample>\n"
         "<xrdMeasurement measurementType=\"Scan\">\n"
         " <usedWavelength intended=\"K-Alpha 1\">\n"
         "  <kAlpha1 unit=\"Angstrom\">1.540598</kAlpha1><kAlpha2 "
         "unit=\"Angstrom\">1.544426</kAlpha2>\n"
         "  <kBeta "
         "unit=\"Angstrom\">1.392250</kBeta><ratioKAlpha2KAlpha1>0.5</ratioKAlpha2KAlpha1>\n"
         " </usedWavelength>\n"
         " <scan appendNumber=\"0\" scanAxis=\"Gonio\"><!-- the first scan -->\n"
         "  <dataPoints>\n"
         "   <positions axis=\"Omega\" unit=\"deg\"><startPosition>5</startPosition>"
         "<endPosition>5.04</endPosition></positions>\n" +
         data_points + "  </dataPoints>\n </scan>\n" + more_scans +
         "</xrdMeasurement>\n</xrdMeasurements>\n";
}

const std::string kStartEnd =
    "   <positions axis=\"2Theta\" unit=\"deg\"><startPosition>10.00</startPosition>"
    "<endPosition>10.08</endPosition></positions>\n";
const std::string kList =
    "   <positions axis=\"2Theta\" unit=\"deg\"><listPositions>10.00 10.02 10.04 10.06 10.08"
    "</listPositions></positions>\n";
const std::string kSecondScan =
    " <scan appendNumber=\"1\"><dataPoints><positions axis=\"2Theta\"><startPosition>20"
    "</startPosition><endPosition>30</endPosition></positions><intensities>1 2</intensities>"
    "</dataPoints></scan>\n";

void expect_known_pattern(const Pattern& pattern) {
  test_support::expect_known_points(pattern);
  EXPECT_FALSE(pattern.esd_from_file);
  EXPECT_EQ(pattern.wavelengths.alpha1, 1.540598);
  EXPECT_EQ(pattern.wavelengths.alpha2, 1.544426);
  EXPECT_EQ(pattern.wavelengths.ratio, 0.5);
  EXPECT_TRUE(pattern.wavelengths.ratio_stated);
  EXPECT_EQ(pattern.sample_name, "quartz & corundum");
}

TEST(XrdmlReader, Version1WithStartAndEndPositions) {
  const auto read =
      read_xrdml(xrdml("1.5", kStartEnd +
                                  "<commonCountingTime unit=\"seconds\">2.5</commonCountingTime>"
                                  "<intensities unit=\"counts\">" +
                                  kCounts + "</intensities>\n"));
  ASSERT_TRUE(read.ok()) << read.problem;
  expect_known_pattern(read.pattern);
  EXPECT_TRUE(read.pattern.counts);
  EXPECT_EQ(read.pattern.counting_time, 2.5);
  EXPECT_EQ(read.pattern.format, "XRDML 1.5");
  EXPECT_TRUE(read.pattern.not_taken.empty());
}

TEST(XrdmlReader, Version2WithListedPositionsAndTwoScans) {
  const auto read = read_xrdml(xrdml("2.1",
                                     kList +
                                         "<countingTimes unit=\"seconds\">4 4 4 4 4</countingTimes>"
                                         "<counts unit=\"counts\">" +
                                         kCounts + "</counts>\n",
                                     kSecondScan));
  ASSERT_TRUE(read.ok()) << read.problem;
  expect_known_pattern(read.pattern);
  EXPECT_EQ(read.pattern.counting_time, 4);
  EXPECT_EQ(read.pattern.format, "XRDML 2.1");
  EXPECT_EQ(read.pattern.not_taken, std::vector<std::string>{"1 more scan"});
}

// `xml` with every element's name written with the prefix `x:`, bound where the root's default
// namespace was.
std::string prefixed(const std::string& xml) {
  std::string out;
  for (std::size_t at = 0; at < xml.size(); ++at) {
    out += xml[at];
    if (xml[at] == '<' && at + 1 < xml.size() && xml[at + 1] != '?' && xml[at + 1] != '!') {
      if (xml[at + 1] == '/') {
        out += xml[++at];
      }
      out += "x:";
    }
  }
  const std::size_t declared = out.find("xmlns=");
  return out.replace(declared, 6, "xmlns:x=");
}

// The namespace is the one the root's prefix is bound to, whatever the prefix: a document whose
// elements are written x:... is the same XRDML.
TEST(XrdmlReader, ARootWrittenWithANamespacePrefix) {
  const std::string data =
      kStartEnd + "<intensities unit=\"counts\">" + kCounts + "</intensities>\n";
  std::string root_only = xrdml("1.5", data);
  root_only.replace(root_only.find("<xrdMeasurements xmlns="), 23, "<x:xrdMeasurements xmlns:x=");
  root_only.replace(root_only.find("</xrdMeasurements>"), 18, "</x:xrdMeasurements>");
  for (const std::string& bytes : {root_only, prefixed(xrdml("2.1", data))}) {
    const auto read = read_xrdml(bytes);
    ASSERT_TRUE(read.ok()) << read.problem;
    expect_known_pattern(read.pattern);
  }
  std::string unbound = root_only;
  unbound.replace(unbound.find("xmlns:x="), 8, "xmlns:y=");
  EXPECT_EQ(read_xrdml(unbound).problem, "XRDML: an unknown version (namespace \"\")");
}

TEST(XrdmlReader, CountsOfVersion2AreScaledByTheirAttenuationFactors) {
  const auto read =
      read_xrdml(xrdml("2.0", kStartEnd +
                                  "<beamAttenuationFactors>1 1 1 100 1</beamAttenuationFactors>"
                                  "<counts unit=\"counts\">" +
                                  kCounts + "</counts>\n"));
  ASSERT_TRUE(read.ok()) << read.problem;
  EXPECT_EQ(read.pattern.intensity[3], 250000);
  EXPECT_EQ(read.pattern.esd[3], 5000);
  EXPECT_EQ(read.pattern.intensity[1], 144);
  EXPECT_FALSE(read.pattern.counts);
}

TEST(XrdmlReader, BadFilesAreRefusedWithTheirReason) {
  const std::string counts = "<intensities>" + std::string(kCounts) + "</intensities>";
  const struct {
    const char* what;
    std::string file;
    const char* reason;
  } cases[] = {
      {"truncated", xrdml("1.5", kStartEnd + counts).substr(0, 700), "ends inside"},
      {"unknown version", xrdml("3.0", kStartEnd + counts), "unknown version"},
      {"Ka2 below Ka1",
       [&] {
         std::string file = xrdml("1.5", kStartEnd + counts);
         return file.replace(file.find("1.544426"), 8, "1.532000");
       }(),
       "XRDML 1.5: a Ka2 of 1.532 below its Ka1 of 1.540598"},
      {"ratio above 1",
       [&] {
         std::string file = xrdml("1.5", kStartEnd + counts);
         return file.replace(file.find(">0.5<"), 5, ">2<");
       }(),
       "XRDML 1.5: a Ka2/Ka1 ratio of 2, above 1"},
      {"list shorter than the counts",
       xrdml("1.5",
             "<positions axis=\"2Theta\"><listPositions>10 10.02</listPositions></positions>" +
                 counts),
       "2Theta list holds 2 positions for 5 values"},
      {"step 0",
       xrdml("1.5",
             "<positions axis=\"2Theta\"><startPosition>10</startPosition><endPosition>10"
             "</endPosition></positions>" +
                 counts),
       "a step of 0"},
      {"backwards",
       xrdml("1.5",
             "<positions axis=\"2Theta\"><startPosition>12</startPosition><endPosition>10"
             "</endPosition></positions>" +
                 counts),
       "goes backwards"},
      {"listed backwards",
       xrdml("1.5",
             "<positions axis=\"2Theta\"><listPositions>10 10.02 10.01 10.06 10.08"
             "</listPositions></positions>" +
                 counts),
       "goes backwards (or stands still) at point 3"},
      {"negative count", xrdml("1.5", kStartEnd + "<intensities>1 2 -3 4 5</intensities>"),
       "a negative count at point 3"},
      {"not finite", xrdml("1.5", kStartEnd + "<intensities>1 2 nan 4 5</intensities>"),
       "not a finite number at point 3"},
      {"not a number", xrdml("1.5", kStartEnd + "<intensities>1 2 x3 4 5</intensities>"),
       "\"x3\" is not a number"},
      {"energy-dispersive",
       xrdml("1.5",
             "<positions axis=\"Energy\" unit=\"keV\"><startPosition>10</startPosition>"
             "<endPosition>20</endPosition></positions>" +
                 counts),
       "energy-dispersive"},
      {"no 2theta", xrdml("1.5", counts), "without 2Theta positions"},
      {"an entity bomb",
       "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
       "\"&lol;&lol;&lol;\">]><xrdMeasurements>&lol2;</xrdMeasurements>",
       "a DOCTYPE that declares entities"},
  };
  for (const auto& bad : cases) {
    const auto read = read_xrdml(bad.file);
    EXPECT_FALSE(read.ok()) << bad.what;
    EXPECT_NE(read.problem.find(bad.reason), std::string::npos) << bad.what << ": " << read.problem;
    EXPECT_TRUE(read.pattern.two_theta.empty()) << bad.what;
  }
}

// A file as an instrument wrote it (XRDML 1.3, X'Pert PRO), read from beside the checkout.
TEST(XrdmlReader, ReadsAnInstrumentsFileExactly) {
  std::ifstream in(INDEXPREP_SHARED_PATTERNS "/unknown_cu.xrdml", std::ios::binary);
  if (!in) {
    GTEST_SKIP() << "no " INDEXPREP_SHARED_PATTERNS "/unknown_cu.xrdml here";
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto read = read_xrdml(bytes);
  ASSERT_TRUE(read.ok()) << read.problem;
  const auto& pattern = read.pattern;
  // The file: 2Theta from 5.013 to 49.993, 1731 intensities, so a step of 44.98 / 1730.
  ASSERT_EQ(pattern.two_theta.size(), 1731u);
  EXPECT_EQ(pattern.two_theta.front(), 5.013);
  EXPECT_EQ(pattern.two_theta.back(), 49.993);
  EXPECT_NEAR(pattern.step, 0.026, 1e-12);
  EXPECT_NEAR(pattern.two_theta[100], 5.013 + 100 * 0.026, 1e-9);
  EXPECT_EQ(pattern.intensity.front(), 51482);
  EXPECT_EQ(pattern.intensity[1], 47370);
  EXPECT_EQ(pattern.intensity[100], 8387);
  EXPECT_EQ(pattern.intensity[500], 16349);
  EXPECT_EQ(pattern.intensity.back(), 1892);
  EXPECT_EQ(pattern.esd.back(), std::sqrt(1892.0));
  EXPECT_EQ(pattern.wavelengths.alpha1, 1.540598);
  EXPECT_EQ(pattern.wavelengths.alpha2, 1.544426);
  EXPECT_EQ(pattern.wavelengths.ratio, 0.5);
  EXPECT_EQ(pattern.counting_time, 18.685);
  EXPECT_EQ(pattern.format, "XRDML 1.3");
  EXPECT_TRUE(pattern.sample_name.empty());
  EXPECT_TRUE(pattern.not_taken.empty());
}

}  // namespace
}  // namespace indexprep
