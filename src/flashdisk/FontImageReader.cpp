// The font image the controller draws its board texts with (the payload of Fonts.dat, Fonts16.dat and
// Fonts.evt): a 24-bit body length, then one 7-byte header per font (width, cell height, bytes per glyph,
// offset of the font's glyphs from the start of the body), then the glyphs, every byte bit-reversed.
//
// The image names no number of fonts and no glyph count: the first font's offset gives the number of
// headers, and a font's glyphs run up to the next font's offset (the last font's to the end of the body).
// Nor does it carry character codes: the programs name glyphs by their position, which is all the
// controller needs, so the fonts read here have glyphs by number only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flashdisk/ContentChecks.h"
#include "fonts/FontsLib.h"
#include "fonts/MyFont.h"
#include "platform/Error.h"

namespace tablo {

namespace {

constexpr size_t kImageHeadBytes = 3;
constexpr size_t kFontHeaderBytes = 7;
constexpr size_t kMaxImageFonts = 255;  // the count the headers' layout allows
constexpr int kMaxImageGlyphs = 255;    // the glyphs a font can hold

unsigned Le(std::string_view bytes, size_t pos, size_t count) {
    unsigned v = 0;
    for (size_t i = 0; i < count; ++i) v |= static_cast<unsigned>(static_cast<uint8_t>(bytes[pos + i])) << (8 * i);
    return v;
}

uint8_t Reversed(uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i)) r |= static_cast<uint8_t>(0x80u >> i);
    return r;
}

struct THeader {
    int width = 0;
    int height = 0;
    size_t glyphBytes = 0;
    size_t offset = 0;
};

[[noreturn]] void Damaged(const std::string& what) { throw TError("шрифтовой образ повреждён: " + what); }

std::string FontNo(size_t index) { return "шрифт " + std::to_string(index); }

}  // namespace

std::shared_ptr<TFontsLib> ReadFontImage(std::string_view image) {
    if (image.size() < kImageHeadBytes) Damaged("нет длины образа");
    const size_t bodyLength = Le(image, 0, 3);
    const std::string_view body = image.substr(kImageHeadBytes);
    if (bodyLength != body.size())
        Damaged("длина образа " + std::to_string(bodyLength) + " байт, а за ней " + std::to_string(body.size()) +
                " байт");
    auto lib = std::make_shared<TFontsLib>();
    if (body.empty()) return lib;
    if (body.size() < kFontHeaderBytes) Damaged("заголовок шрифта 0 обрезан");

    const size_t firstOffset = Le(body, 4, 3);
    if (firstOffset == 0 || firstOffset % kFontHeaderBytes != 0 || firstOffset > body.size())
        Damaged("неверное смещение шрифта 0 (" + std::to_string(firstOffset) + ")");
    const size_t fontCount = firstOffset / kFontHeaderBytes;
    if (fontCount > kMaxImageFonts) Damaged("больше " + std::to_string(kMaxImageFonts) + " шрифтов");

    std::vector<THeader> headers(fontCount);
    for (size_t i = 0; i < fontCount; ++i) {
        const size_t at = i * kFontHeaderBytes;
        THeader& h = headers[i];
        h.width = static_cast<uint8_t>(body[at]);
        h.height = static_cast<uint8_t>(body[at + 1]);
        h.glyphBytes = Le(body, at + 2, 2);
        h.offset = Le(body, at + 4, 3);
        if (h.width < 1 || (h.height != 8 && h.height != 16 && h.height != 24 && h.height != 32))
            Damaged(FontNo(i) + ": неверный размер " + std::to_string(h.width) + "x" + std::to_string(h.height));
        if (h.glyphBytes != static_cast<size_t>(h.width) * static_cast<size_t>(h.height) / 8)
            Damaged(FontNo(i) + ": размер символа " + std::to_string(h.glyphBytes) + " байт не подходит к размеру " +
                    std::to_string(h.width) + "x" + std::to_string(h.height));
        if (h.offset < firstOffset || h.offset > body.size() || (i > 0 && h.offset < headers[i - 1].offset))
            Damaged(FontNo(i) + ": неверное смещение " + std::to_string(h.offset));
    }

    for (size_t i = 0; i < fontCount; ++i) {
        const THeader& h = headers[i];
        const size_t end = i + 1 < fontCount ? headers[i + 1].offset : body.size();
        const size_t length = end - h.offset;
        if (length % h.glyphBytes != 0)
            Damaged(FontNo(i) + ": " + std::to_string(length) + " байт не делятся на символы по " +
                    std::to_string(h.glyphBytes) + " байт");
        const size_t count = length / h.glyphBytes;
        if (count > static_cast<size_t>(kMaxImageGlyphs))
            Damaged(FontNo(i) + ": больше " + std::to_string(kMaxImageGlyphs) + " символов");
        TMyFont font(h.width, h.height);
        for (size_t g = 0; g < count; ++g) {
            TMyChar& glyph = font.CharAt(font.AddChar(0, false) - 1);
            const size_t from = h.offset + g * h.glyphBytes;
            for (size_t b = 0; b < h.glyphBytes; ++b) glyph.bitmap[b] = Reversed(static_cast<uint8_t>(body[from + b]));
        }
        lib->AddFont(std::move(font));
    }
    return lib;
}

}  // namespace tablo
