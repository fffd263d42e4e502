/*
 * Tests placeWindow with one window size on a short monitor, a large monitor placed to the right
 * of another, monitors below the minimum or unknown, and a frame larger than the area.
 */
#include "host/placement.h"

#include <gtest/gtest.h>

namespace velmora::host {
namespace {

// The window as created: 1100 × 760 inside, with a frame of 2 × 30.
constexpr Size kOuter{1102, 790};
constexpr Size kInner{1100, 760};

TEST(Placement, TooSmallMonitorShrinksCentresAndMaximizes) {
  const Placement p = placeWindow(Area{0, 0, 1280, 720}, kOuter, kInner);
  // Only the height misses (790 > 720), which is enough to count as not fitting, so both inner
  // sides are recomputed as the used size less the frame.
  ASSERT_TRUE(p.inner.has_value());
  EXPECT_EQ(p.inner->width, 1100);  // 1102 fits the width; less the frame
  EXPECT_EQ(p.inner->height, 690);  // 720 less the frame's 30
  EXPECT_TRUE(p.move);
  EXPECT_EQ(p.x, 89);  // (1280 − 1102) / 2
  EXPECT_EQ(p.y, 0);
  EXPECT_TRUE(p.maximize);
}

TEST(Placement, LargeMonitorCentresWithoutResizing) {
  // The area starts at x = 1920, and that offset is added to the centring, as on a second monitor.
  const Placement p = placeWindow(Area{1920, 0, 1920, 1080}, kOuter, kInner);
  EXPECT_FALSE(p.inner.has_value());
  EXPECT_FALSE(p.maximize);
  EXPECT_TRUE(p.move);
  EXPECT_EQ(p.x, 1920 + 409);  // (1920 − 1102) / 2 rounded down
  EXPECT_EQ(p.y, 145);         // (1080 − 790) / 2
}

TEST(Placement, NarrowOrUnknownMonitorLeavesTheWindowAlone) {
  // 780 is under the 800 minimum width, 499 is under the 500 minimum height, and the third is no
  // monitor at all.
  for (const auto& monitor : {std::optional<Area>{Area{0, 0, 780, 1000}}, std::optional<Area>{Area{0, 0, 1000, 499}},
                              std::optional<Area>{}}) {
    const Placement p = placeWindow(monitor, kOuter, kInner);
    EXPECT_FALSE(p.move);
    EXPECT_FALSE(p.inner.has_value());
    EXPECT_FALSE(p.maximize);
  }
}

TEST(Placement, FrameLargerThanTheAreaGivesZeroNotNegative) {
  // The frame, 1000 × 800, is larger than the 800 × 500 area; 800 − 1000 would be −200, which is
  // clamped to 0.
  const Placement p = placeWindow(Area{0, 0, 800, 500}, Size{2000, 1500}, Size{1000, 700});
  ASSERT_TRUE(p.inner.has_value());
  EXPECT_EQ(p.inner->width, 0);
  EXPECT_EQ(p.inner->height, 0);
}

}  // namespace
}  // namespace velmora::host
