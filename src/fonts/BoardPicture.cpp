#include "fonts/BoardPicture.h"

namespace tablo {

const std::array<uint32_t, kBoardPaletteSize> kBoardPalette = {
    0x000000,  // black
    0x303030,  // dark LED
    0xF80000,  // red    F800
    0xF8FC00,  // yellow FFE0
    0x00FC00,  // green  07E0
    0xF8FC00,  // frame  FFE0
    0x787C00,  // frame  7BE0
};

TBoardPicture RenderBoardPicture(const TBoardFrame& frame, bool large, bool withFrame) {
    const int pitch = LedPitch(large);
    const int size = large ? 3 : 2;
    const int border = withFrame ? kPreviewFrame : 0;
    TBoardPicture p;
    p.width = frame.width * pitch + 2 * border;
    p.height = frame.height * pitch + 2 * border;
    p.pixels.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height), kPixBlack);
    auto put = [&p](int x, int y, uint8_t v) {
        p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)] = v;
    };
    if (withFrame) {
        // The outer edge: light at the top and left, dark at the bottom and right.
        for (int x = 0; x < p.width; ++x) {
            put(x, 0, kPixFrameLight);
            put(x, p.height - 1, kPixFrameDark);
        }
        for (int y = 0; y < p.height; ++y) {
            put(0, y, kPixFrameLight);
            put(p.width - 1, y, kPixFrameDark);
        }
    }
    for (int r = 0; r < frame.height; ++r)
        for (int c = 0; c < frame.width; ++c) {
            const uint8_t led = frame.At(c, r);
            const int x0 = border + c * pitch, y0 = border + r * pitch;
            if (led == kLedOff) {
                // A dark LED is a dim dot: one pixel of a small LED, the whole square of a large one.
                const int n = large ? size : 1;
                for (int y = 0; y < n; ++y)
                    for (int x = 0; x < n; ++x) put(x0 + x, y0 + y, kPixDark);
                continue;
            }
            const uint8_t v = static_cast<uint8_t>(kPixRed + ((led - 1) & 3) % 3);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) put(x0 + x, y0 + y, v);
        }
    return p;
}

}  // namespace tablo
