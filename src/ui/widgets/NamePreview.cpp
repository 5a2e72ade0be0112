#include "ui/widgets/NamePreview.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "fonts/FontsLib.h"
#include "scripts/BoardText.h"

namespace tablo {

QImage NamePicture(const TFontsLib& fonts, const std::string& cp1251, const QPalette& palette, int minWidth) {
    struct TCell {
        uint8_t code;
        bool alt;
    };
    std::vector<TCell> cells;
    for (size_t i = 0; i < cp1251.size(); ++i) {
        const auto c = static_cast<uint8_t>(cp1251[i]);
        if (c == kAltMarker && i + 1 < cp1251.size()) {
            cells.push_back({static_cast<uint8_t>(cp1251[++i]), true});
        } else {
            cells.push_back({c, false});
        }
    }
    const int width = std::max(minWidth, static_cast<int>(cells.size()) * kNameCellWidth);
    if (width == 0) return {};
    QImage image(width, kNameCellHeight, QImage::Format_RGB32);
    image.fill(palette.color(QPalette::Window));
    // Lit pixels in the text colour, so that the name reads on a light and on a dark desktop alike.
    const QRgb lit = palette.color(QPalette::WindowText).rgb(), unlit = palette.color(QPalette::Button).rgb();
    for (size_t n = 0; n < cells.size(); ++n) {
        const TMyChar glyph = fonts.GetGlyphByCode(kNameFont, cells[n].code, cells[n].alt);
        const int x0 = static_cast<int>(n) * kNameCellWidth;
        // Every pixel of the cell shows the glyph pixel it falls on, the glyph stretched to the cell.
        for (int y = 0; y < kNameCellHeight; ++y)
            for (int x = 0; x < kNameCellWidth; ++x) {
                const bool on = glyph.width > 0 && glyph.height > 0 &&
                                glyph.Pixel(x * glyph.width / kNameCellWidth, y * glyph.height / kNameCellHeight);
                image.setPixel(x0 + x, y, on ? lit : unlit);
            }
    }
    return image;
}

}  // namespace tablo
