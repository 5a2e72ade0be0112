#pragma once
// The picture of an LED board as the preview draws it: every LED a square of pixels, lit red, yellow or
// green, dark LEDs as dim dots on black; optionally the preview's 3-pixel frame around it. Pixels are
// indexes into kBoardPalette, so the window paints them and the command line writes them to GIF and PNG.
#include <array>
#include <cstdint>
#include <vector>

#include "fonts/BoardPlayer.h"

namespace tablo {

enum TBoardPixel : uint8_t {
    kPixBlack = 0,
    kPixDark,  // an unlit LED
    kPixRed,   // lit LEDs, in the order of the colour numbers
    kPixYellow,
    kPixGreen,
    kPixFrameLight,  // the frame's outer edges
    kPixFrameDark,
    kBoardPaletteSize
};
// RGB of each pixel index: lit LEDs are the board colours F800, FFE0 and 07E0 (5-6-5) in full 8 bits.
extern const std::array<uint32_t, kBoardPaletteSize> kBoardPalette;  // 0xRRGGBB

constexpr int kPreviewFrame = 3;  // pixels of the frame on every side

struct TBoardPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // row by row, TBoardPixel values
    uint8_t At(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Pixels per LED: normal 2 x 2 without gap, large 3 x 3 at a pitch of 4.
constexpr int LedPitch(bool large) { return large ? 4 : 2; }

// The board's picture; with the frame it is the size of the preview control.
TBoardPicture RenderBoardPicture(const TBoardFrame& frame, bool large, bool withFrame);

}  // namespace tablo
