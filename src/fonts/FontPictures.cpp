/*
 * Converts between font glyphs and RGB pictures: set glyph pixels become black, and dark picture
 * pixels become set pixels. A font is laid out as one strip of equal-width cells, glyph k starting
 * at x = k * width, and is read back the same way. The standard character set fixes which picture
 * cell holds which code. LedSample draws lines of glyphs as a board of dots.
 */
#include "fonts/FontPictures.h"

#include <algorithm>

#include "platform/Error.h"

namespace tablo {

// A negative size gives an empty pixel buffer while width and height keep the values passed.
TRgbPicture::TRgbPicture(int w, int h, uint32_t fill)
    : width(w), height(h), rgb(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)), fill) {}

uint32_t TRgbPicture::At(int x, int y) const {
    // Reads outside the picture give white, which counts as unset, so importing past the picture's
    // edge gives empty glyph columns.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFF;
    return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

void TRgbPicture::Set(int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = colour;
}

// All three channels must be below 128: 0x7F7F7F is dark, 0x807F7F is not.
bool IsDarkPixel(uint32_t rgb) { return ((rgb >> 16) & 0xFF) < 128 && ((rgb >> 8) & 0xFF) < 128 && (rgb & 0xFF) < 128; }

TRgbPicture GlyphToPicture(const TMyChar& glyph, int width, int height) {
    TRgbPicture p(width, height);
    for (int c = 0; c < width; ++c)
        for (int r = 0; r < height; ++r)
            if (glyph.Pixel(c, r)) p.Set(c, r, 0x000000);
    return p;
}

void GlyphFromPicture(TMyChar& glyph, const TRgbPicture& picture, int width, int height, int left) {
    glyph.width = width;
    glyph.height = height;
    // The size is width times whole 8-row strips, so a height of 12 gives one byte per column.
    glyph.bitmap.assign(static_cast<size_t>(width) * static_cast<size_t>(height / 8), 0);
    for (int c = 0; c < width; ++c)
        for (int r = 0; r < height; ++r) glyph.SetPixel(c, r, IsDarkPixel(picture.At(left + c, r)));
}

TRgbPicture FontToPicture(const TMyFont& font) {
    const int w = font.Width(), h = font.CellHeight();
    // The picture is Count * Width pixels wide and one cell high.
    TRgbPicture p(font.Count() * w, h);
    for (int k = 0; k < font.Count(); ++k) {
        const TMyChar& g = font.CharAt(k);
        for (int c = 0; c < w; ++c)
            for (int r = 0; r < h; ++r)
                if (g.Pixel(c, r)) p.Set(k * w + c, r, 0x000000);
    }
    return p;
}

void FontFromPicture(TMyFont& font, const TRgbPicture& picture) {
    for (int k = 0; k < font.Count(); ++k)
        GlyphFromPicture(font.CharAt(k), picture, font.Width(), font.CellHeight(), k * font.Width());
}

// Space, codes 33..126, three single-byte codes, then 0xC0..0xFF: 1 + 94 + 3 + 64 = 162 codes, and
// picture cell n holds code set[n].
const std::vector<uint8_t>& StandardCharacterSet() {
    static const std::vector<uint8_t> set = [] {
        std::vector<uint8_t> s{' '};
        for (int c = 33; c <= 126; ++c) s.push_back(static_cast<uint8_t>(c));
        for (uint8_t c : {0xA8, 0xB8, 0xB9}) s.push_back(c);  // Ё ё №
        for (int c = 0xC0; c <= 0xFF; ++c) s.push_back(static_cast<uint8_t>(c));
        return s;
    }();
    return set;
}

// Cell n of the picture is imported as the glyph for code set[n], with AddChar's result minus 1
// taken as the new glyph's index.
int ImportStandardSet(TMyFont& font, const TRgbPicture& picture) {
    const std::vector<uint8_t>& set = StandardCharacterSet();
    int selected = -1;
    for (size_t n = 0; n < set.size(); ++n) {
        const int existing = font.Find(set[n], false);
        if (existing >= 0) return existing;
        selected = font.AddChar(set[n], false) - 1;
        GlyphFromPicture(font.CharAt(selected), picture, font.Width(), font.CellHeight(),
                         static_cast<int>(n) * font.Width());
    }
    return selected;
}

// Frame n, counted from 1, becomes the glyph for set[n], read from x 0 of its own picture.
// Counting stops at 161, the last index of the 162-code set, or at the first frame the callback
// does not return. Existing glyphs are overwritten and missing ones added; the result is the last
// index written, or -1.
int ImportAnimation(TMyFont& font, const std::function<std::optional<TRgbPicture>(int n)>& frame) {
    const std::vector<uint8_t>& set = StandardCharacterSet();
    int selected = -1;
    for (int n = 1; n <= 161 && static_cast<size_t>(n) < set.size(); ++n) {
        const std::optional<TRgbPicture> picture = frame(n);
        if (!picture) break;
        const uint8_t code = set[static_cast<size_t>(n)];
        selected = font.Find(code, false);
        if (selected < 0) selected = font.AddChar(code, false) - 1;
        GlyphFromPicture(font.CharAt(selected), *picture, font.Width(), font.CellHeight());
    }
    return selected;
}

// Each LED is a 3x3 dot at a pitch of 4. The board is the widest line plus one margin column on
// each side; each line is cellHeight rows plus a gap row, plus one top row. Two lines of 8-row
// cells 20 columns wide give 22 x 19 LEDs, 88 x 76 pixels. Boards over four million LEDs are
// refused.
TRgbPicture LedSample(const std::vector<std::vector<TMyChar>>& lines, int cellHeight, TFontSelector selector) {
    constexpr int pitch = 4, dot = 3;
    int columns = 1;
    for (const auto& line : lines) {
        int w = 0;
        for (const auto& g : line) w += GlyphWidth(g, g.width, selector);
        columns = std::max(columns, w);
    }
    const int rowsPerLine = cellHeight + 1;
    const int ledW = columns + 2, ledH = static_cast<int>(lines.size()) * rowsPerLine + 1;
    if (static_cast<long long>(ledW) * ledH > 4'000'000) throw TError("Слишком большая картинка");
    TRgbPicture p(ledW * pitch, ledH * pitch, 0x000000);
    auto led = [&](int x, int y, bool lit) {
        for (int dy = 0; dy < dot; ++dy)
            for (int dx = 0; dx < dot; ++dx) p.Set(x * pitch + dx, y * pitch + dy, lit ? 0xFFB000 : 0x303030);
    };
    for (int y = 0; y < ledH; ++y)
        for (int x = 0; x < ledW; ++x) led(x, y, false);
    for (size_t l = 0; l < lines.size(); ++l) {
        int x = 1;
        const int top = 1 + static_cast<int>(l) * rowsPerLine;
        for (const auto& g : lines[l]) {
            const size_t drawn = DrawnBytes(g, selector);
            const int bpc = std::max(g.BytesPerColumn(), 1);
            for (int c = 0; c < g.width; ++c)
                for (int r = 0; r < g.height; ++r)
                    if (static_cast<size_t>(c * bpc + r / 8) < drawn && g.Pixel(c, r)) led(x + c, top + r, true);
            x += GlyphWidth(g, g.width, selector);
        }
    }
    return p;
}

}  // namespace tablo
