#pragma once
// The pixels of one glyph as a grid of square cells to paint with the mouse: the left button paints lit
// cells, the right button unlit ones, and dragging paints every cell on the straight line between the
// cells the mouse passed. A stroke (press to release) is reported once it ends, with the glyph as it was.
#include <QWidget>

#include "fonts/MyFont.h"

namespace tablo {

class TPixelGrid : public QWidget {
    Q_OBJECT
public:
    explicit TPixelGrid(QWidget* parent = nullptr);

    const TMyChar& Glyph() const { return glyph_; }
    void SetGlyph(const TMyChar& glyph);
    // Cell size in pixels; 0: as large as fits.
    void SetZoom(int cell);
    int Zoom() const { return zoom_; }
    void SetGridShown(bool shown);
    // The cell under a point of the widget; false outside the glyph.
    bool CellAt(const QPoint& point, int& column, int& row) const;
    // The point in the middle of a cell (for tests and keyboard use).
    QPoint CellCentre(int column, int row) const;
    QSize sizeHint() const override;

signals:
    void StrokeFinished(const TMyChar& before);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int CellSize() const;
    QPoint Origin() const;
    void PaintTo(int column, int row);

    TMyChar glyph_;
    TMyChar strokeStart_;
    int zoom_ = 0;
    bool grid_ = true;
    bool painting_ = false;
    bool paintLit_ = true;
    int lastColumn_ = -1, lastRow_ = -1;
};

}  // namespace tablo
