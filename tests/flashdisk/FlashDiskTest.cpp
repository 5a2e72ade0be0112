// The zones the triggers fire in.
#include <gtest/gtest.h>

#include "flashdisk/FlashDisk.h"

using namespace tablo;

TEST(DiskZone, BoxesCirclesAndTheDateLine) {
    TDiskZone box{.present = true, .latMin = 55, .latMax = 56, .lonMin = 37, .lonMax = 38};
    EXPECT_TRUE(box.Contains(55.5, 37.5));
    EXPECT_FALSE(box.Contains(56.1, 37.5));
    // lonMin above lonMax makes the box wrap across ±180: it holds 179.95 and -179.95 but not 0,
    // and its centre is 180.
    TDiskZone wrapped{.present = true, .latMin = 0, .latMax = 1, .lonMin = 179.9, .lonMax = -179.9};
    EXPECT_TRUE(wrapped.Contains(0.5, 179.95));
    EXPECT_TRUE(wrapped.Contains(0.5, -179.95));
    EXPECT_FALSE(wrapped.Contains(0.5, 0));
    EXPECT_NEAR(wrapped.CentreLon(), 180, 1e-9);
    TDiskZone circle{.present = true, .circle = true, .lat = 55, .lon = 37, .radius = 100};
    // The two points differ only in how far north they are, one inside the radius-100 circle and
    // one outside.
    EXPECT_TRUE(circle.Contains(55 + 90 / 111194.928, 37));
    EXPECT_FALSE(circle.Contains(55 + 110 / 111194.928, 37));
    EXPECT_FALSE(TDiskZone{}.Contains(0, 0));
}
