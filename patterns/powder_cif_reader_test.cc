// Powder CIFs written here, positions as a column and as a range, and the real neutron CIF of
// a Zn-MOF-74 refinement.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patterns/pattern_readers.h"
#include "tests/support/shared_patterns.h"

namespace indexprep {
namespace {

TEST(PowderCifReader, ScanColumnWithCountsAndAWavelengthLoop) {
  const PatternRead read = read_powder_cif(
      "data_quartz\n"
      "_pd_spec_id 'quartz, ground'\n"
      "_pd_meas_step_count_time 2.5\n"
      "loop_\n_diffrn_radiation_wavelength_id\n_diffrn_radiation_wavelength\n"
      "_diffrn_radiation_wavelength_wt\n 1 1.540598 1.0\n 2 1.544426 0.5\n"
      "# the counts\n"
      "loop_\n_pd_meas_2theta_scan\n_pd_meas_counts_total\n_pd_calc_intensity_total\n"
      "20.00 100 .\n20.05 121 .\n20.10 144 .\n20.15 169 ?\n"
      "_pd_meas_number_of_points 4\n");
  ASSERT_TRUE(read.ok()) << read.problem;
  const Pattern& p = read.pattern;
  EXPECT_EQ(p.format, "powder CIF");
  EXPECT_EQ(p.sample_name, "quartz, ground");
  EXPECT_EQ(p.two_theta, (std::vector<double>{20.00, 20.05, 20.10, 20.15}));
  EXPECT_EQ(p.intensity, (std::vector<double>{100, 121, 144, 169}));
  EXPECT_EQ(p.esd, (std::vector<double>{10, 11, 12, 13}));
  EXPECT_FALSE(p.esd_from_file);
  EXPECT_TRUE(p.counts);
  EXPECT_NEAR(p.step, 0.05, 1e-12);
  EXPECT_DOUBLE_EQ(p.counting_time, 2.5);
  EXPECT_DOUBLE_EQ(p.wavelengths.alpha1, 1.540598);
  EXPECT_DOUBLE_EQ(p.wavelengths.alpha2, 1.544426);
  EXPECT_DOUBLE_EQ(p.wavelengths.ratio, 0.5);
  EXPECT_EQ(p.wavelengths.probe, "");
}

TEST(PowderCifReader, RangeWithIntensitiesAndTheirUncertainties) {
  const PatternRead read = read_powder_cif(
      "data_a\n_diffrn_radiation_probe neutron\n_diffrn_radiation_wavelength 1.5943(2)\n"
      "_pd_meas_2theta_range_min 10.0\n_pd_meas_2theta_range_max 10.3\n"
      "_pd_meas_2theta_range_inc 0.1\n_pd_proc_info ;\n"
      ";\n a text field; with _pd_meas_2theta_scan in it\n;\n"
      "loop_\n_pd_meas_intensity_total\n1234(35) 980.5(31)\n15.0(12) 2E2(1)\n"
      "data_b\nloop_\n_pd_meas_intensity_total\n1 2 3\n");
  ASSERT_TRUE(read.ok()) << read.problem;
  const Pattern& p = read.pattern;
  ASSERT_EQ(p.two_theta.size(), 4U);
  EXPECT_DOUBLE_EQ(p.two_theta[3], 10.3);
  EXPECT_DOUBLE_EQ(p.step, 0.1);
  EXPECT_EQ(p.intensity, (std::vector<double>{1234, 980.5, 15.0, 200}));
  ASSERT_EQ(p.esd.size(), 4U);
  EXPECT_DOUBLE_EQ(p.esd[0], 35);
  EXPECT_DOUBLE_EQ(p.esd[1], 3.1);
  EXPECT_DOUBLE_EQ(p.esd[2], 1.2);
  EXPECT_DOUBLE_EQ(p.esd[3], 100);
  EXPECT_TRUE(p.esd_from_file);
  EXPECT_FALSE(p.counts);
  EXPECT_DOUBLE_EQ(p.wavelengths.alpha1, 1.5943);
  EXPECT_EQ(p.wavelengths.probe, "neutrons");
  EXPECT_EQ(p.not_taken, std::vector<std::string>{"a second pattern"});
}

// Zn-MOF-74 on a neutron powder diffractometer at 2.0785 Å: 3296 points from 1.5° to 166.25° by
// 0.05°, each intensity with its uncertainty (first and last rows read outside this code).
TEST(PowderCifReader, RealNeutronCif) {
  const std::optional<std::string> bytes = testing::shared_pattern("znmof_neutron.cif");
  if (!bytes) {
    GTEST_SKIP() << "no ../shared/patterns/znmof_neutron.cif";
  }
  const PatternRead read = read_powder_cif(*bytes);
  ASSERT_TRUE(read.ok()) << read.problem;
  const Pattern& p = read.pattern;
  ASSERT_EQ(p.two_theta.size(), 3296U);
  EXPECT_DOUBLE_EQ(p.two_theta.front(), 1.5);
  EXPECT_NEAR(p.two_theta.back(), 166.25, 1e-9);
  EXPECT_DOUBLE_EQ(p.step, 0.05);
  EXPECT_EQ(p.intensity.front(), 5540);
  EXPECT_EQ(p.esd.front(), 160);
  EXPECT_EQ(p.intensity.back(), 797);
  EXPECT_EQ(p.esd.back(), 37);
  EXPECT_TRUE(p.esd_from_file);
  EXPECT_FALSE(p.counts);
  EXPECT_DOUBLE_EQ(p.wavelengths.alpha1, 2.0785);
  EXPECT_DOUBLE_EQ(p.wavelengths.alpha2, 0);
  EXPECT_EQ(p.wavelengths.probe, "neutrons");
  EXPECT_TRUE(p.not_taken.empty());
}

}  // namespace
}  // namespace indexprep
