/*
 * Draws a board text as lit LED squares. The model supplies the elements from its first shown one
 * and each element's column offset; each element's glyphs come from the font library and are drawn
 * pixel by pixel in the element's colour, cut to the given columns and rows. The second overload
 * builds a temporary model for a plain text and passes it to the first.
 */
#include "ui/widgets/LedText.h"

#include <QPainter>

#include "fonts/BoardPicture.h"
#include "fonts/FontsLib.h"
#include "scripts/TextEditModel.h"

namespace tablo {

namespace {

QColor LedColour(int colour) {
    // The colour is clamped to 0 to 2, so it picks one of the three palette entries starting at
    // kPixRed; any value outside that range takes the nearer end.
    return QColor::fromRgb(kBoardPalette[static_cast<size_t>(kPixRed + std::clamp(colour, 0, 2))]);
}

// The glyphs one element shows: one glyph, or a field's sample characters.
std::vector<TMyChar> GlyphsOf(const TFontsLib& fonts, const TTextElement& e) {
    const TFontSelector font = e.font;
    switch (e.code.kind) {
        case TCodeKind::Plain:
        case TCodeKind::Slash: return {fonts.GetGlyphByCode(font, static_cast<uint8_t>(e.code.value), false)};
        case TCodeKind::Alt: return {fonts.GetGlyphByCode(font, static_cast<uint8_t>(e.code.value), true)};
        case TCodeKind::Number: return {fonts.GetGlyphByNumber(font, e.code.value)};
        case TCodeKind::Field: {
            std::vector<TMyChar> glyphs;
            // A field shows its sample characters, each as a plain, non-Alt glyph.
            for (unsigned char c : FieldSample(e.code.value)) glyphs.push_back(fonts.GetGlyphByCode(font, c, false));
            return glyphs;
        }
        default: return {};
    }
}

}  // namespace

int PaintLedText(QPainter& p, const QPoint& origin, const TTextEditModel& model, int px, int columns, int lines) {
    const TFontsLib* fonts = model.Fonts();
    // With no font library or no loaded fonts, nothing is drawn and the result is 0.
    if (!fonts || fonts->LoadedCount() == 0) return 0;
    const int rows = lines * 8;
    const int first = model.FirstShown();
    // Offsets are taken relative to the first shown element, so that element starts at column 0.
    const int shift = model.OffsetOf(first);
    const auto& elements = model.Elements();
    int drawn = 0;
    for (int i = first; i < static_cast<int>(elements.size()); ++i) {
        const TTextElement& e = elements[static_cast<size_t>(i)];
        int x = model.OffsetOf(i) - shift;
        // The first element that starts at or past the last column ends the drawing.
        if (x >= columns) break;
        // The lower-line bit moves an element 8 rows down only when there are two or more lines;
        // on a single line it stays at the top.
        const int top = (e.font & kFontLowerLine) && lines > 1 ? 8 : 0;
        const QColor lit = LedColour(e.colour);
        for (const TMyChar& g : GlyphsOf(*fonts, e)) {
            for (int c = 0; c < g.width && x + c < columns; ++c)
                for (int r = 0; r < g.height && top + r < rows; ++r)
                    if (g.Pixel(c, r)) p.fillRect(origin.x() + (x + c) * px, origin.y() + (top + r) * px, px, px, lit);
            x += g.width;
        }
        // The result is the end column of the last element drawn, capped at columns; e.g. an
        // element ending at column 70 on 64 columns gives 64.
        drawn = std::min(x, columns);
    }
    return drawn;
}

int PaintLedText(QPainter& p, const QPoint& origin, const TFontsLib& fonts, std::string_view text, int px, int columns,
                 int lines) {
    TTextEditModel model(&fonts);
    model.SetYSize(lines);
    model.SetText(text);
    // Home is called after the text is set and before drawing, so the model starts from the text's
    // beginning.
    model.Home();
    return PaintLedText(p, origin, model, px, columns, lines);
}

}  // namespace tablo
