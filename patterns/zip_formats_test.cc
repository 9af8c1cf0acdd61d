#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patterns/pattern_readers.h"
#include "patterns/zip_archive.h"
#include "patterns/zip_xml_members.h"
#include "tests/support/known_points.h"
#include "tests/support/zip_writer.h"

namespace indexprep {
namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(ZipArchive, ReadsStoredAndDeflatedMembersWhole) {
  const std::string text(5000, 'x');
  const auto archive = zip_archive_of({{.name = "a.txt", .content = "stored", .deflated = false},
                                       {.name = "b/c.xml", .content = text}});
  const auto directory = read_zip_directory(archive);
  ASSERT_TRUE(directory.ok()) << directory.problem;
  ASSERT_EQ(directory.members.size(), 2u);
  EXPECT_EQ(extract_zip_member(archive, *directory.find("a.txt"), 100).bytes, "stored");
  const auto* deflated = directory.find("b/c.xml");
  ASSERT_NE(deflated, nullptr);
  EXPECT_EQ(deflated->method, 8);
  EXPECT_LT(deflated->compressed_size, 100u);
  EXPECT_EQ(extract_zip_member(archive, *deflated, 5000).bytes, text);
}

TEST(ZipArchive, RefusesDamagedTruncatedAndUnreadArchives) {
  const std::string text(5000, 'x');
  const auto archive = zip_archive_of({{.name = "m", .content = text}});
  const auto member = read_zip_directory(archive).members.at(0);
  auto lying = member;
  lying.size = 100;  // the stream holds 5000 bytes
  auto boasting = member;
  boasting.size = 1032 * member.compressed_size + 65;
  auto damaged = archive;
  damaged[34] = static_cast<char>(damaged[34] ^ 0x55);  // in the deflated data
  auto stored_damaged = zip_archive_of({{.name = "s", .content = "stored", .deflated = false}});
  const auto stored = read_zip_directory(stored_damaged).members.at(0);
  stored_damaged[31] = 'S';  // its first byte: 30 of header and a name of one
  auto bzip2 = member;
  bzip2.method = 12;
  auto zip64 = archive;
  zip64.replace(zip64.size() - 6, 4, "\xFF\xFF\xFF\xFF");  // the directory's offset
  const struct {
    std::string what;
    std::string problem;
    const char* reason;
  } cases[] = {
      {"cut short", read_zip_directory(archive.substr(0, archive.size() - 30)).problem,
       "without its central directory's end"},
      {"cut in its data", extract_zip_member(archive.substr(0, 40), member, 5000).problem,
       "cut short"},
      {"zip64", read_zip_directory(zip64).problem, "zip64"},
      {"too large", extract_zip_member(archive, member, 4999).problem,
       "would inflate to 5000 bytes, more than any pattern needs"},
      {"more than stated", extract_zip_member(archive, lying, 5000).problem,
       "does not inflate to its stated 100 bytes"},
      {"more than deflate gives", extract_zip_member(archive, boasting, 1u << 30).problem,
       "more than deflate can give"},
      {"damaged", extract_zip_member(damaged, member, 5000).problem, "damaged or truncated"},
      {"crc", extract_zip_member(stored_damaged, stored, 100).problem, "fails its CRC-32 check"},
      {"bzip2", extract_zip_member(archive, bzip2, 5000).problem, "method 12"},
      {"encrypted",
       extract_zip_member(
           archive,
           read_zip_directory(zip_archive_of({{.name = "e", .content = "x", .flags = 1}}))
               .members.at(0),
           5000)
           .problem,
       "encrypted"},
  };
  for (const auto& bad : cases) {
    EXPECT_NE(bad.problem.find(bad.reason), std::string::npos) << bad.what << ": " << bad.problem;
  }
}

// The known points of the XRDML tests, read as counts.
void expect_known_points(const Pattern& pattern) {
  test_support::expect_known_points(pattern);
  EXPECT_TRUE(pattern.counts);
}

const std::string kRawData =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<RawData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    " <DataRoutes>\n  <DataRoute RouteFlag=\"Measured\">\n"
    "   <ScanInformation ScanName=\"Coupled TwoTheta/Theta\">\n"
    "    <TimePerStep>0.5</TimePerStep><MeasurementPoints>5</MeasurementPoints>\n"
    "    <ScanAxes><ScanAxisInfo AxisId=\"TwoTheta\" "
    "Unit=\"deg\"><Start>10</Start><Stop>10.08</Stop>"
    "<Increment>0.02</Increment></ScanAxisInfo>\n"
    "     <ScanAxisInfo AxisId=\"Theta\" Unit=\"deg\"><Start>5</Start><Stop>5.04</Stop>"
    "<Increment>0.01</Increment></ScanAxisInfo></ScanAxes>\n"
    "   </ScanInformation>\n"
    "   <DataViews>\n"
    "    <RawDataView xsi:type=\"FixedRawDataView\" Start=\"0\" Length=\"1\" "
    "LogicName=\"MeasuredTime\"/>\n"
    "    <RawDataView xsi:type=\"FixedRawDataView\" Start=\"1\" Length=\"1\" "
    "LogicName=\"AbsorptionFactor\"/>\n"
    "    <RawDataView xsi:type=\"VaryingRawDataView\" Start=\"2\" Length=\"2\"><Varying>"
    "<FieldDefinitions FieldName=\"TwoTheta\"/><FieldDefinitions "
    "FieldName=\"Theta\"/></Varying></RawDataView>\n"
    "    <RawDataView xsi:type=\"RecordedRawDataView\" Start=\"4\" Length=\"1\"><Recording "
    "LogicName=\"Counter1D\"/></RawDataView>\n"
    "   </DataViews>\n"
    "   <Datum>0.5,1,10.0000,5.0000,100</Datum>\n   <Datum>0.5,1,10.0200,5.0100,144</Datum>\n"
    "   <Datum>0.5,1,10.0400,5.0200,0</Datum>\n   <Datum>0.5,1,10.0600,5.0300,2500</Datum>\n"
    "   <Datum>0.5,1,10.0800,5.0400,81</Datum>\n"
    "  </DataRoute>\n </DataRoutes>\n"
    " <FixedInformation><Instrument><PrimaryTracks><TrackInfoData><MountedOptics><InfoData>"
    "<Tube><WaveLengthAlpha1 Unit=\"Å\" Value=\"1.5406\"/><WaveLengthAlpha2 Unit=\"Å\" "
    "Value=\"1.54439\"/>"
    "<WaveLengthBeta Unit=\"Å\" Value=\"1.39222\"/><WaveLengthRatio Unit=\"\" "
    "Value=\"0.5\"/></Tube>"
    "</InfoData></MountedOptics></TrackInfoData></PrimaryTracks></Instrument></FixedInformation>\n"
    "</RawData>\n";
const std::string kDataContainer =
    "<?xml version=\"1.0\"?><DataContainer><MeasurementInfo UserName=\"lab\" "
    "SampleName=\"LaB6 &amp; Si\"/><RawDataReferenceList><string>RawData0.xml</string>"
    "</RawDataReferenceList></DataContainer>";

std::string brml(const std::string& raw_data, const std::vector<ZipEntry>& more = {}) {
  std::vector<ZipEntry> entries = {
      {.name = "experimentCollection.xml", .content = "<c/>", .deflated = false},
      {.name = "Experiment0/DataContainer.xml", .content = kDataContainer},
      {.name = "Experiment0/RawData0.xml", .content = raw_data}};
  entries.insert(entries.end(), more.begin(), more.end());
  return zip_archive_of(entries);
}

TEST(BrmlReader, ReadsTheFirstMeasuredRouteWithItsColumnsAndTube) {
  const auto read =
      read_brml(brml(kRawData, {{.name = "Experiment0/RawData1.xml", .content = kRawData}}));
  ASSERT_TRUE(read.ok()) << read.problem;
  const auto& pattern = read.pattern;
  expect_known_points(pattern);
  EXPECT_EQ(pattern.wavelengths.alpha1, 1.5406);
  EXPECT_EQ(pattern.wavelengths.alpha2, 1.54439);
  EXPECT_EQ(pattern.wavelengths.ratio, 0.5);
  EXPECT_TRUE(pattern.wavelengths.ratio_stated);
  EXPECT_EQ(pattern.counting_time, 0.5);
  EXPECT_EQ(pattern.sample_name, "LaB6 & Si");
  EXPECT_EQ(pattern.format, "Bruker BRML");
  EXPECT_EQ(pattern.not_taken, std::vector<std::string>{"1 more scan (RawData1.xml on)"});
}

TEST(BrmlReader, RowsWithoutDataViewsAndAnAbsorber) {
  auto raw = kRawData;
  raw.replace(raw.find("   <DataViews>"), raw.find("   <Datum>") - raw.find("   <DataViews>"), "");
  raw = replaced(raw, "0.5,1,10.0600,5.0300,2500", "0.5,10,10.0600,5.0300,2500");
  const auto read = read_brml(brml(raw));
  ASSERT_TRUE(read.ok()) << read.problem;
  EXPECT_EQ(read.pattern.intensity[3], 25000);
  EXPECT_EQ(read.pattern.esd[3], 500);
  EXPECT_EQ(read.pattern.intensity[4], 81);
  EXPECT_NEAR(read.pattern.two_theta[3], 10.06, 1e-12);
  EXPECT_FALSE(read.pattern.counts);
}

const std::string kConditions =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MeasurementConditions>\n"
    " <GeneralInformation><SampleName>ZnO film</SampleName></GeneralInformation>\n"
    " <HWConfigurations><XrayGenerator><TargetName>Cu</TargetName>"
    "<WavelengthKalpha1>1.540593</WavelengthKalpha1><WavelengthKalpha2>1.544414</WavelengthKalpha2>"
    "<WavelengthKbeta>1.392250</WavelengthKbeta></XrayGenerator></HWConfigurations>\n"
    " <ScanInformation><AxisName>TwoThetaTheta</AxisName><Mode>CONTINUOUS</Mode>"
    "<Start>10</Start><Stop>10.08</Stop><Step>0.02</Step><Speed>2.4</Speed>"
    "<SpeedUnit>deg/min</SpeedUnit><Unit>deg</Unit></ScanInformation>\n"
    "</MeasurementConditions>\n";
const std::string kProfile =
    "\xEF\xBB\xBF"
    "10.0000\t100\t1\r\n10.0200\t144\t1\r\n10.0400\t0\t1\r\n10.0600\t2500\t1\r\n10.0800\t81\t1\r\n";

std::string rasx(const std::string& conditions, const std::string& profile, bool more = false) {
  std::vector<ZipEntry> entries = {
      {.name = "Data0/MesurementConditions0.xml", .content = conditions},
      {.name = "Data0/Profile0.txt", .content = profile, .deflated = false}};
  if (more) {
    entries.push_back({.name = "Data1/Profile1.txt", .content = profile});
  }
  return zip_archive_of(entries);
}

TEST(RasxReader, ReadsTheProfileAndItsConditions) {
  const auto read = read_rasx(rasx(kConditions, kProfile, true));
  ASSERT_TRUE(read.ok()) << read.problem;
  const auto& pattern = read.pattern;
  expect_known_points(pattern);
  EXPECT_EQ(pattern.wavelengths.alpha1, 1.540593);
  EXPECT_EQ(pattern.wavelengths.alpha2, 1.544414);
  EXPECT_EQ(pattern.wavelengths.ratio, 0);
  EXPECT_FALSE(pattern.wavelengths.ratio_stated);
  EXPECT_NEAR(pattern.counting_time, 0.5, 1e-12);  // 0.02° at 2.4°/min
  EXPECT_EQ(pattern.sample_name, "ZnO film");
  EXPECT_EQ(pattern.format, "Rigaku RASX");
  EXPECT_EQ(pattern.not_taken, std::vector<std::string>{"1 more scan"});
}

TEST(ZipFormats, BadFilesAreRefusedWithTheirReason) {
  // Zeros one past the largest member a pattern may need: they deflate to a few kilobytes.
  const std::string huge(kMostMemberBytes + 1, '0');
  const auto good_brml = brml(kRawData);
  const struct {
    std::string what;
    PatternRead read;
    const char* reason;
  } cases[] = {
      {"truncated archive", read_brml(good_brml.substr(0, good_brml.size() / 2)), "truncated"},
      {"no raw data", read_rasx(brml(kRawData)), "no member Data0/MesurementConditions0.xml"},
      {"two members of one name",
       read_brml(brml(kRawData, {{.name = "Experiment0/RawData0.xml", .content = kRawData}})),
       "BRML: a zip archive holding two members named Experiment0/RawData0.xml"},
      {"rasx of two members of one name",
       read_rasx(
           zip_archive_of({{.name = "Data0/MesurementConditions0.xml", .content = kConditions},
                           {.name = "Data0/Profile0.txt", .content = kProfile},
                           {.name = "Data0/Profile0.txt", .content = kProfile}})),
       "a zip archive holding two members named Data0/Profile0.txt"},
      {"points the rows do not hold",
       read_brml(brml(replaced(kRawData, "<MeasurementPoints>5", "<MeasurementPoints>6"))),
       "the scan says 6 points, its Datum rows hold 5"},
      {"range the rows do not hold",
       read_brml(brml(replaced(kRawData, "<Stop>10.08", "<Stop>10.1"))),
       "holds 6 points, its Datum rows 5"},
      {"Ka2 below Ka1", read_brml(brml(replaced(kRawData, "Value=\"1.54439\"", "Value=\"1.5\""))),
       "BRML: a Ka2 of 1.5 below its Ka1 of 1.5406"},
      {"step 0", read_brml(brml(replaced(kRawData, "<Increment>0.02", "<Increment>0"))),
       "a step of 0"},
      {"backwards rows", read_brml(brml(replaced(kRawData, "10.0400,5.0200", "10.0100,5.0200"))),
       "goes backwards (or stands still) at point 3"},
      {"negative count", read_brml(brml(replaced(kRawData, "5.0400,81", "5.0400,-81"))),
       "a negative count at point 5"},
      {"energy-dispersive",
       read_brml(brml(
           replaced(kRawData, "AxisId=\"Theta\" Unit=\"deg\"", "AxisId=\"Energy\" Unit=\"keV\""))),
       "energy-dispersive"},
      {"a member beyond any pattern",
       read_brml(zip_archive_of({{.name = "Experiment0/RawData0.xml", .content = huge}})),
       "more than any pattern needs"},
      {"an XML bomb",
       read_brml(brml("<!DOCTYPE RawData [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                      "<RawData>&b;</RawData>")),
       "a DOCTYPE that declares entities"},
      {"rasx rows the range does not hold",
       read_rasx(rasx(kConditions, kProfile + "10.1000\t5\t1\r\n")),
       "holds 5 points, its profile 6"},
      {"rasx step 0", read_rasx(rasx(replaced(kConditions, "<Step>0.02", "<Step>0"), kProfile)),
       "a step of 0"},
      {"rasx not finite", read_rasx(rasx(kConditions, replaced(kProfile, "\t144\t", "\tinf\t"))),
       "not a finite number at point 2"},
      {"rasx omega scan",
       read_rasx(rasx(replaced(kConditions, "TwoThetaTheta", "Omega"), kProfile)),
       "a scan of Omega"},
      {"rasx energy-dispersive",
       read_rasx(rasx(replaced(kConditions, "<Unit>deg", "<Unit>keV"), kProfile)),
       "energy-dispersive"},
  };
  for (const auto& bad : cases) {
    EXPECT_FALSE(bad.read.ok()) << bad.what;
    EXPECT_NE(bad.read.problem.find(bad.reason), std::string::npos)
        << bad.what << ": " << bad.read.problem;
    EXPECT_TRUE(bad.read.pattern.two_theta.empty()) << bad.what;
  }
}

}  // namespace
}  // namespace indexprep
