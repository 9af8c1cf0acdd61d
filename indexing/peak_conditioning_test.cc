#include "indexing/peak_conditioning.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace indexprep {
namespace {

PeakTable table_of(const std::vector<float>& angles) {
  PeakTable table;
  for (const float angle : angles) {
    table.two_theta[static_cast<std::size_t>(table.count)] = angle;
    table.intensity[static_cast<std::size_t>(table.count)] = table.count + 1;  // file order
    ++table.count;
  }
  return table;
}

std::vector<std::int32_t> file_order_after_sorting(const std::vector<float>& angles) {
  PeakTable table = table_of(angles);
  sort_peaks(table);
  return {table.intensity.begin(), table.intensity.begin() + table.count};
}

TEST(SortPeaks, OrdersByAngleKeepingTheFileOrderOfEqualAngles) {
  EXPECT_EQ(file_order_after_sorting({30, 10, 20}), (std::vector<std::int32_t>{2, 3, 1}));
  EXPECT_EQ(file_order_after_sorting({20, 10, 20, 10}), (std::vector<std::int32_t>{2, 4, 1, 3}));
  EXPECT_EQ(file_order_after_sorting({5}), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(file_order_after_sorting({}), (std::vector<std::int32_t>{}));
}

TEST(SortPeaks, NotANumberComesLastInFileOrder) {
  EXPECT_EQ(file_order_after_sorting({NAN, 30, INFINITY, NAN, -INFINITY, 10}),
            (std::vector<std::int32_t>{5, 6, 2, 3, 1, 4}));
}

TEST(SortPeaks, MovesTheIntensityWithItsAngle) {
  PeakTable table = table_of({30, 10, 20});
  table.intensity = {3, 1, 2};
  sort_peaks(table);
  EXPECT_EQ(table.two_theta[0], 10.0f);
  EXPECT_EQ(table.intensity[0], 1);
  EXPECT_EQ(table.two_theta[2], 30.0f);
  EXPECT_EQ(table.intensity[2], 3);
}

TEST(Constants, HoldTheirSinglePrecisionValues) {
  EXPECT_EQ(static_cast<double>(shift_factor), 0.4583662748336792);
  EXPECT_EQ(static_cast<double>(angle_divisor), 114.59156799316406);
}

TEST(CorrectedTwoTheta, ShiftOfATenthMillimetreAtTwentyDegrees) {
  // Worked by hand: 0.1f × 0.45836627f in double, rounded to single, is 0.04583662748336792.
  const float offset = shift_offset(0.1f);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(offset), 0x3D3BBF30u);
  EXPECT_EQ(static_cast<double>(corrected_two_theta(20.0f, offset)), 19.95486068725586);
}

TEST(CorrectedTwoTheta, ShiftZeroKeepsEveryAngleBitForBit) {
  const float offset = shift_offset(0.0f);
  for (const float angle : {20.0f, 28.4417f, 0.1f, -3.0f, 179.999f, 1e30f, 0.0f, -0.0f}) {
    const float corrected = corrected_two_theta(angle, offset);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(corrected), std::bit_cast<std::uint32_t>(angle))
        << angle;
  }
}

struct ScaleCase {
  std::int32_t intensity;
  std::int32_t largest;
  std::int32_t treor;
  std::int32_t ito;
};

const ScaleCase kScales[] = {
    {40, 40, 9999, 99},
    {10, 40, 2499, 49},  // a quarter of the strongest
    {0, 40, 0, 0},
    {3, 40, 749, 27},
    {1, 2147483647, 0, 0},
    {2147483647, 2147483647, 9999, 99},
    {5, 0, 0, 0},  // no largest intensity: nothing to scale by
    {0, 0, 0, 0},
    {-5, 40, 0, 0},  // a negative intensity
    {-2147483647 - 1, 7, 0, 0},
};

TEST(IntensityScales, TreorTo9999AndItoTo99) {
  for (const ScaleCase& c : kScales) {
    EXPECT_EQ(treor_intensity(c.intensity, c.largest), c.treor) << c.intensity << "/" << c.largest;
    EXPECT_EQ(ito_intensity(c.intensity, c.largest), c.ito) << c.intensity << "/" << c.largest;
  }
}

}  // namespace
}  // namespace indexprep
