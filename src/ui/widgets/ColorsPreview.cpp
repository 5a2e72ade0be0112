/*
 * Paints a board sample into the widget: a black face, the route number cell, side strips or
 * number cells in the section colours, and the text area, each filled only where its colour is
 * valid. The setters store a value and ask for a repaint. paintEvent derives every size from the
 * current width and height, and SampleFont scales the font to the height. The free functions map
 * board colour codes and section choices to screen colours.
 */
#include "ui/widgets/ColorsPreview.h"

#include <QPainter>
#include <cmath>

#include "routedata/Route.h"

namespace tablo {

QColor ColorOfCode(int code) {
    // Only the low six bits are passed on, so codes 64 and 0 give the same colour.
    const std::array<uint8_t, 3> rgb = ColorCodeRgb(static_cast<uint8_t>(code & 0x3F));
    return QColor(rgb[0], rgb[1], rgb[2]);
}

QStringList SectionColorNames() { return {"---", "Синий", "Желтый", "Красный", "Зеленый", "Белый"}; }

// Index 0 ("---") and any index outside 1 to 5 give a default-constructed, invalid QColor, which
// the painter's fill step skips.
QColor SectionColor(int index) {
    switch (index) {
        case 1: return QColor(0, 0, 255);
        case 2: return QColor(255, 255, 0);
        case 3: return QColor(255, 0, 0);
        case 4: return QColor(0, 255, 0);
        case 5: return QColor(255, 255, 255);
        default: return {};
    }
}

TColorsPreview::TColorsPreview(QWidget* parent) : QWidget(parent) {
    resize(sizeHint());
    setMinimumSize(160, 24);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TColorsPreview::Set(QColor& field, const QColor& c) {
    field = c;
    update();
}

void TColorsPreview::SetText(const QString& text) {
    text_ = text;
    update();
}
void TColorsPreview::SetNumber(const QString& number) {
    number_ = number;
    update();
}
void TColorsPreview::SetNumberColor(const QColor& c) { Set(numberColor_, c); }
void TColorsPreview::SetNumberBackColor(const QColor& c) { Set(numberBackColor_, c); }
void TColorsPreview::SetTextColor(const QColor& c) { Set(textColor_, c); }
void TColorsPreview::SetTextBackColor(const QColor& c) { Set(textBackColor_, c); }
void TColorsPreview::SetLeftColor(const QColor& c) { Set(leftColor_, c); }
void TColorsPreview::SetRightColor(const QColor& c) { Set(rightColor_, c); }
void TColorsPreview::SetSofitProportion(double proportion) {
    sofitProportion_ = proportion;
    update();
}
void TColorsPreview::SetSofitKind(TSofitKind kind) {
    sofitKind_ = kind;
    update();
}

// UnpackBoardColor gives the four codes in the order number, number background, text, text
// background, and each becomes a screen colour through ColorOfCode.
void TColorsPreview::SetBoardColor(uint32_t value) {
    const std::array<uint8_t, 4> codes = UnpackBoardColor(value);
    numberColor_ = ColorOfCode(codes[0]);
    numberBackColor_ = ColorOfCode(codes[1]);
    textColor_ = ColorOfCode(codes[2]);
    textBackColor_ = ColorOfCode(codes[3]);
    update();
}

QFont TColorsPreview::SampleFont() const {
    // The line (ascent and descent) as high as the control, as board letters fill the board's height.
    QFont f = font();
    const int h = std::max(1, height());
    f.setPixelSize(h);
    const int line = QFontMetrics(f).height();
    // If the line is still taller than the control, the pixel size shrinks in proportion; e.g. a
    // height of 40 with a line of 46 gives 40 × 40 / 46 = 34.
    if (line > h) f.setPixelSize(std::max(1, h * h / line));
    return f;
}

void TColorsPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int W = width(), H = height();
    // What no colour leaves: the dark face of an unlit board.
    painter.fillRect(rect(), Qt::black);
    const QFont f = SampleFont();
    painter.setFont(f);
    const int w = QFontMetrics(f).horizontalAdvance(number_);
    // For Standart each strip is the height times the proportion, e.g. 40 × 1.0 = 40 pixels; the
    // other kinds have no strips, so a is 0.
    const int a = sofitKind_ == TSofitKind::Standart ? static_cast<int>(std::lround(H * sofitProportion_)) : 0;
    // t is the width left for the text: after one number cell, after two strips and the number, or
    // for Number after the number drawn at both ends. It may come out negative and is clamped to 0
    // below.
    int t = W - w;
    if (sofitKind_ == TSofitKind::Standart) t = W - 2 * a - w;
    if (sofitKind_ == TSofitKind::Number) t = W - 2 * w;

    auto fill = [&](const QRect& r, const QColor& c) {
        if (c.isValid()) painter.fillRect(r, c);
    };
    auto number = [&](const QRect& r, const QColor& back) {
        fill(r, back);
        painter.setPen(numberColor_);
        painter.drawText(r, Qt::AlignCenter, number_);
    };
    // Number draws the number twice, on the left colour at the left end and on the right colour at
    // the right end; the other kinds draw one number cell right after the left strip.
    if (sofitKind_ == TSofitKind::Number) {
        number(QRect(0, 0, w, H), leftColor_);
        number(QRect(W - w, 0, w, H), rightColor_);
    } else {
        number(QRect(a, 0, w, H), numberBackColor_);
        if (sofitKind_ == TSofitKind::Standart) {
            fill(QRect(0, 0, a, H), leftColor_);
            fill(QRect(W - a, 0, a, H), rightColor_);
        }
    }
    const QRect textArea(a + w, 0, std::max(0, t), H);
    fill(textArea, textBackColor_);
    painter.setPen(textColor_);
    // Clipping keeps the text from spilling onto the right strip or the right number cell.
    painter.setClipRect(textArea);
    // A text wider than its area is drawn smaller, so that the sample shows it whole.
    const int textWidth = QFontMetrics(f).horizontalAdvance(text_);
    const int room = textArea.width() - 4;  // a little dark space at each end
    if (textWidth > room && textWidth > 0) {
        QFont smaller = f;
        // The size shrinks by room / textWidth; e.g. a 34-pixel font with 200 pixels of room and a
        // text 272 wide gives 34 × 200 / 272 = 25.
        smaller.setPixelSize(std::max(1, f.pixelSize() * std::max(1, room) / textWidth));
        painter.setFont(smaller);
    }
    painter.drawText(textArea, Qt::AlignCenter, text_);
}

}  // namespace tablo
