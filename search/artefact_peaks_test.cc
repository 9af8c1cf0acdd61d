#include "search/artefact_peaks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "search/pattern_search.h"
#include "tests/support/search_figures.h"
#include "tests/support/synthetic_patterns.h"

namespace indexprep {
namespace {

TEST(ArtefactPeaks, SpikesAloneGiveNoLine) {
  struct Case {
    const char* name;
    double background;
    double step;
    std::vector<DrawnPeak> drawn;
  };
  const Case cases[] = {
      {"spikes", 300, 0.01, {{10.23, 3000, 0.003, false}, {27.7, 900, 0.004, false}}},
      {"spikes, fine step", 50, 0.002, {{15.1, 800, 0.0008, false}, {31.4, 2000, 0.001, false}}},
      {"spikes on a slope", 2000, 0.02, {{40.1, 5000, 0.006, false}, {55.3, 1500, 0.005, false}}},
  };
  for (const Case& c : cases) {
    SyntheticScan scan;
    scan.cell = {"none", 5, 5, 5, 90, 90, 90};
    scan.lines = false;
    scan.background = c.background;
    scan.hump = 0;
    scan.step = c.step;
    scan.drawn = c.drawn;
    scan.seed = 41;
    const FoundPeaks found = find_peaks(synthetic_pattern(scan).pattern, SearchSettings{});
    std::printf("%-18s: %zu peaks, %zu spikes set apart\n", c.name, found.peaks.size(),
                found.spikes_set_apart.size());
    EXPECT_TRUE(found.peaks.empty()) << c.name;
  }
}

TEST(ArtefactPeaks, SpikesAmongLinesAreSetApartAndTheLinesKept) {
  // Strong broad lines, where a spike is told from a line by far, and narrow lines a few
  // steps wide, which are no spikes however strong.
  struct Case {
    const char* name;
    double fwhm_low, fwhm_high, step, strongest;
  };
  const Case cases[] = {{"broad", 0.15, 0.25, 0.01, 100000},
                        {"narrow", 0.03, 0.05, 0.01, 50000},
                        {"synchrotron", 0.012, 0.02, 0.002, 20000}};
  const double spikes[] = {10.23, 12.7, 40.1};
  for (const Case& c : cases) {
    SyntheticScan scan;
    scan.cell = {"cubic", 5.4309, 5.4309, 5.4309, 90, 90, 90};
    scan.fwhm_low = c.fwhm_low;
    scan.fwhm_high = c.fwhm_high;
    scan.step = c.step;
    scan.strongest = c.strongest;
    scan.background = 300;
    scan.seed = 42;
    for (const double at : spikes) {
      scan.drawn.push_back({at, 3000, 0.3 * c.step, false});
    }
    const SyntheticPattern made = synthetic_pattern(scan);
    const FoundPeaks found = find_peaks(made.pattern, SearchSettings{});
    const Figures figures = measured(made, found);
    std::printf("%-12s: %d of %d found, %d spurious; %zu spikes set apart\n", c.name, figures.found,
                figures.resolvable, figures.spurious, found.spikes_set_apart.size());
    EXPECT_EQ(figures.found, figures.resolvable) << c.name;
    EXPECT_EQ(figures.spurious, 0) << c.name;
    for (const SetApartArtefact& spike : found.spikes_set_apart) {
      bool drawn = false;
      for (const double at : spikes) {
        drawn = drawn || std::fabs(spike.two_theta - at) <= 2 * c.step;
      }
      EXPECT_TRUE(drawn) << c.name << " " << spike.two_theta;
    }
  }
}

}  // namespace
}  // namespace indexprep
