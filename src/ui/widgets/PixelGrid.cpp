/*
 * Shows one glyph as a grid of square cells and lets the mouse paint it. Each press starts a
 * stroke: it copies the glyph into strokeStart_, and the left button paints lit cells while the
 * right paints unlit ones. Each move paints the cells along the line from the last cell painted,
 * through PaintTo, which keeps lastColumn_ and lastRow_ between calls. Release sends
 * StrokeFinished with the saved copy, and only if the glyph changed. CellSize and Origin decide
 * where the cells sit; painting, hit-testing and CellCentre all go through them, so they always
 * agree.
 */
#include "ui/widgets/PixelGrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tablo {

TPixelGrid::TPixelGrid(QWidget* parent) : QWidget(parent) {
    setObjectName("pbEdit");
    setMinimumSize(256, 128);
    // paintEvent fills the whole rect black before drawing cells, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPixelGrid::SetGlyph(const TMyChar& glyph) {
    glyph_ = glyph;
    update();
}

void TPixelGrid::SetZoom(int cell) {
    // A negative size is treated as 0, which means fit to the widget.
    zoom_ = std::max(cell, 0);
    updateGeometry();
    update();
}

void TPixelGrid::SetGridShown(bool shown) {
    grid_ = shown;
    update();
}

QSize TPixelGrid::sizeHint() const {
    // The extra pixel leaves room for the closing grid line on the right and bottom.
    if (zoom_ > 0) return {glyph_.width * zoom_ + 1, glyph_.height * zoom_ + 1};
    return {768, 256};
}

int TPixelGrid::CellSize() const {
    if (zoom_ > 0) return zoom_;
    if (glyph_.width <= 0 || glyph_.height <= 0) return 1;
    // Picks the largest whole cell that fits both ways, at least 1. Example: a 256 × 128 widget
    // and a 16 × 8 glyph give min(16, 16) = 16.
    return std::max(1, std::min(width() / glyph_.width, height() / glyph_.height));
}

QPoint TPixelGrid::Origin() const {
    const int s = CellSize();
    // With a fixed zoom larger than the widget this goes negative, and the glyph is cropped evenly
    // on both sides.
    return {(width() - glyph_.width * s) / 2, (height() - glyph_.height * s) / 2};
}

bool TPixelGrid::CellAt(const QPoint& point, int& column, int& row) const {
    const int s = CellSize();
    const QPoint p = point - Origin();
    // This test must come before the division, because integer division rounds toward zero and
    // would map points just left of or above the grid into column or row 0.
    if (p.x() < 0 || p.y() < 0) return false;
    column = p.x() / s;
    row = p.y() / s;
    return column < glyph_.width && row < glyph_.height;
}

QPoint TPixelGrid::CellCentre(int column, int row) const {
    const int s = CellSize();
    return Origin() + QPoint(column * s + s / 2, row * s + s / 2);
}

void TPixelGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const int s = CellSize();
    const QPoint o = Origin();
    for (int c = 0; c < glyph_.width; ++c)
        for (int r = 0; r < glyph_.height; ++r)
            if (glyph_.Pixel(c, r)) p.fillRect(o.x() + c * s, o.y() + r * s, s, s, QColor(0x00, 0xFF, 0x00));
    // Below 4 pixels a cell the lines would cover most of the lit area, so they are left out.
    if (grid_ && s >= 4) {
        p.setPen(QColor(0x40, 0x40, 0x40));
        for (int c = 0; c <= glyph_.width; ++c)
            p.drawLine(o.x() + c * s, o.y(), o.x() + c * s, o.y() + glyph_.height * s);
        for (int r = 0; r <= glyph_.height; ++r)
            p.drawLine(o.x(), o.y() + r * s, o.x() + glyph_.width * s, o.y() + r * s);
    }
}

void TPixelGrid::PaintTo(int column, int row) {
    // Every cell on the straight line from the cell before, stepping along the longer axis.
    const int dc = column - lastColumn_, dr = row - lastRow_;
    // On the first cell of a stroke lastColumn_ is -1, so no line is drawn and only the cell
    // itself is set.
    const int steps = lastColumn_ < 0 ? 0 : std::max(std::abs(dc), std::abs(dr));
    for (int k = 1; k <= steps; ++k) {
        // Example: from (0,0) to (3,1), steps is 3, and k = 1, 2, 3 give (1, lround(0.33)=0), (2,
        // lround(0.67)=1) and (3,1).
        const int c = lastColumn_ + static_cast<int>(std::lround(static_cast<double>(dc) * k / steps));
        const int r = lastRow_ + static_cast<int>(std::lround(static_cast<double>(dr) * k / steps));
        glyph_.SetPixel(c, r, paintLit_);
    }
    // Needed for the first cell of a stroke, where the loop does not run.
    glyph_.SetPixel(column, row, paintLit_);
    lastColumn_ = column;
    lastRow_ = row;
    update();
}

void TPixelGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    painting_ = true;
    paintLit_ = event->button() == Qt::LeftButton;
    // This snapshot is what StrokeFinished reports, so a listener can record the whole stroke as
    // one undo step.
    strokeStart_ = glyph_;
    // Resetting here keeps a new stroke from joining onto where the last one ended.
    lastColumn_ = lastRow_ = -1;
    int c, r;
    if (CellAt(event->position().toPoint(), c, r)) PaintTo(c, r);
}

void TPixelGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!painting_) return;
    int c, r;
    // Cells outside the glyph are left out; the line goes on from the last cell inside.
    if (CellAt(event->position().toPoint(), c, r) && (c != lastColumn_ || r != lastRow_)) PaintTo(c, r);
}

void TPixelGrid::mouseReleaseEvent(QMouseEvent*) {
    if (!painting_) return;
    painting_ = false;
    // TMyChar is compared with == only, which is why this is written as a negation.
    if (!(glyph_ == strokeStart_)) emit StrokeFinished(strokeStart_);
}

}  // namespace tablo
