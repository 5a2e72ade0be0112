/*
 * Lays out the font and brightness images byte by byte and frames Fonts.dat. BuildFontImage makes
 * two passes over the fonts in the same order. The first pass writes the 7-byte headers, whose
 * offsets add up the glyph data sizes, and the second writes the glyph data, so each offset points
 * at its font's glyphs. The library overload only gathers the non-null loaded fonts.
 */
#include "compiler/FontImage.h"

#include <algorithm>
#include <array>

#include "fonts/FontsLib.h"
#include "fonts/MyFont.h"
#include "platform/Bytes.h"

namespace tablo {
namespace {

// Swaps the nibbles, then the bit pairs, then neighbouring bits: 0x01 becomes 0x10, then 0x40,
// then 0x80.
uint8_t ReverseBits(uint8_t b) {
    b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// Built once on first use, so each glyph byte is reversed by a table lookup.
const std::array<char, 256>& ReversedBytes() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<size_t>(b)] = static_cast<char>(ReverseBits(static_cast<uint8_t>(b)));
        return t;
    }();
    return table;
}

// An 8-wide font with 16 rows takes 8*16/8 = 16 bytes per glyph.
uint32_t BytesPerGlyph(const TMyFont& f) { return static_cast<uint32_t>(f.Width() * f.CellHeight() / 8); }

bool Included(const TMyFont& f, bool skipTallFonts) { return !skipTallFonts || f.CellHeight() < 17; }

}  // namespace

std::string BuildFontImage(const std::vector<const TMyFont*>& fonts, bool skipTallFonts) {
    std::string body;
    // Offsets count from the first header, so glyph data starts after all headers: two fonts give
    // 14.
    uint32_t offset = static_cast<uint32_t>(7 * fonts.size());
    for (const TMyFont* f : fonts) {
        const uint32_t bpg = BytesPerGlyph(*f);
        body += static_cast<char>(f->Width() & 0xFF);
        body += static_cast<char>(f->CellHeight() & 0xFF);
        AppendIntBytes(body, bpg, 2, true);
        AppendIntBytes(body, offset, 3, true);
        // An excluded font still gets a header but adds no data, so the next font shares its
        // offset. Starting at 14, a first font of 100 glyphs at 16 bytes puts the second font at
        // 1614.
        if (Included(*f, skipTallFonts)) offset += bpg * static_cast<uint32_t>(f->Count());
    }
    body.reserve(offset);
    const auto& reversed = ReversedBytes();
    for (const TMyFont* f : fonts) {
        if (!Included(*f, skipTallFonts)) continue;
        const size_t bpg = BytesPerGlyph(*f);
        for (int i = 0; i < f->Count(); ++i) {
            const TMyChar glyph = f->GetChar(i, 0);
            const size_t at = body.size();
            body.resize(at + bpg);  // bytes beyond the bitmap stay 0
            // A bitmap longer than bpg is cut to bpg bytes.
            const size_t n = std::min(bpg, glyph.bitmap.size());
            for (size_t k = 0; k < n; ++k) body[at + k] = reversed[glyph.bitmap[k]];
        }
    }
    std::string image;
    AppendIntBytes(image, static_cast<uint32_t>(body.size()), 3, true);
    return image + body;
}

std::string BuildFontImage(const TFontsLib& lib, bool skipTallFonts) {
    std::vector<const TMyFont*> fonts;
    for (int i = 0; i < lib.LoadedCount(); ++i)
        if (const TMyFont* f = lib.Font(i)) fonts.push_back(f);
    return BuildFontImage(fonts, skipTallFonts);
}

std::string BuildBrightnessImage(const TBrightnessTab& tab) {
    std::string out;
    for (uint8_t v : tab.Light) out += static_cast<char>(v);
    out += static_cast<char>(tab.Speed);
    out += static_cast<char>(tab.FixedValue);
    uint8_t sensor = 0, clock = 0;
    for (int b = 0; b < 8; ++b) {
        // A control value of 1 sets the board's bit in the sensor byte and 2 sets it in the clock
        // byte; any other value sets neither.
        if (tab.Control[b] == 1) sensor |= static_cast<uint8_t>(1u << b);
        if (tab.Control[b] == 2) clock |= static_cast<uint8_t>(1u << b);
    }
    out += static_cast<char>(sensor);
    out += static_cast<char>(clock);
    for (uint8_t v : tab.Clock) out += static_cast<char>(v);
    out.append(4, '\0');
    return out;
}

}  // namespace tablo

#include "compiler/FramedBlock.h"
#include "platform/Error.h"

namespace tablo {

std::string FontsDatBlock(const TFontsLib& lib) {
    std::string block = FramedBlock(BuildFontImage(lib, false));
    // The limit is checked on the framed block, so the 4 frame bytes count toward it.
    if (block.size() > kFontImageLimit)
        throw TError("Размер шрифтов превышает допустимый (" + std::to_string(block.size()) +
                     " > 30000). Только шрифты 0-6 являются обязательными (см файл fonts.txt). Список "
                     "неиспользуемых в настоящий ммоент шрифтов находятся в файле unusedFonts.txt");
    return block;
}

}  // namespace tablo
