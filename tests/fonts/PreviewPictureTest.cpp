// The picture of a board: LED squares at their pitch, dark dots, the frame.
#include <gtest/gtest.h>

#include "fonts/BoardPicture.h"

namespace tablo {
namespace {

TBoardFrame TwoByOne(uint8_t left, uint8_t right) { return {2, 1, {left, right}}; }

TEST(PreviewPicture, LedsAreSquaresAtTheirPitch) {
    // Normal: 2 x 2 pixels per LED without gap; a dark LED is one dim pixel.
    TBoardPicture p = RenderBoardPicture(TwoByOne(kLedGreen, kLedOff), false, false);
    ASSERT_EQ(p.width, 4);
    ASSERT_EQ(p.height, 2);
    EXPECT_EQ(p.pixels, (std::vector<uint8_t>{kPixGreen, kPixGreen, kPixDark, kPixBlack,  //
                                              kPixGreen, kPixGreen, kPixBlack, kPixBlack}));
    // Large: 3 x 3 at a pitch of 4, a dark LED is a dim square.
    p = RenderBoardPicture(TwoByOne(kLedOff, kLedYellow), true, false);
    ASSERT_EQ(p.width, 8);
    ASSERT_EQ(p.height, 4);
    EXPECT_EQ(p.At(2, 2), kPixDark);
    EXPECT_EQ(p.At(3, 0), kPixBlack);
    EXPECT_EQ(p.At(4, 0), kPixYellow);
    EXPECT_EQ(p.At(6, 2), kPixYellow);
    EXPECT_EQ(p.At(7, 3), kPixBlack);
    EXPECT_EQ(kBoardPalette[kPixRed], 0xF80000u);  // 5-6-5 F800
}

TEST(PreviewPicture, FrameSurroundsTheBoard) {
    const TBoardPicture p = RenderBoardPicture(TwoByOne(kLedRed, kLedRed), false, true);
    ASSERT_EQ(p.width, 4 + 6);
    ASSERT_EQ(p.height, 2 + 6);
    EXPECT_EQ(p.At(0, 0), kPixFrameLight);
    EXPECT_EQ(p.At(p.width - 1, 4), kPixFrameDark);
    EXPECT_EQ(p.At(4, p.height - 1), kPixFrameDark);
    EXPECT_EQ(p.At(1, 1), kPixBlack);
    EXPECT_EQ(p.At(3, 3), kPixRed);
    EXPECT_EQ(p.At(6, 4), kPixRed);
}

}  // namespace
}  // namespace tablo
