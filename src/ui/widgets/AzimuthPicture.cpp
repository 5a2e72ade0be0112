/*
 * Draws a stop point's direction as a line from the centre of a fixed-size square, and turns mouse
 * presses into azimuth choices through the Clicked signal. A click does not change the shown
 * azimuth by itself; the receiver of Clicked has to call SetAzimuth, which repaints only when the
 * value changes.
 */
#include "ui/widgets/AzimuthPicture.h"

#include <QMouseEvent>
#include <QPainter>

#include "routedata/StopEditing.h"

namespace tablo {

TAzimuthPicture::TAzimuthPicture(QWidget* parent) : QWidget(parent) {
    setFixedSize(kAzimuthPictureSize, kAzimuthPictureSize);
    setCursor(Qt::CrossCursor);
    setToolTip("Щелчок задаёт направление движения от центра; правая кнопка — без направления");
}

void TAzimuthPicture::SetAzimuth(int azimuth) {
    if (azimuth == azimuth_) return;
    azimuth_ = azimuth;
    update();
}

QSize TAzimuthPicture::sizeHint() const { return {kAzimuthPictureSize, kAzimuthPictureSize}; }

void TAzimuthPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.drawRect(0, 0, kAzimuthPictureSize - 1, kAzimuthPictureSize - 1);
    // When AzimuthLineEnd gives no end point, only the white square and its frame are drawn.
    if (const auto end = AzimuthLineEnd(azimuth_))
        p.drawLine(kAzimuthPictureCentre, kAzimuthPictureCentre, end->x, end->y);
}

void TAzimuthPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        emit Clicked(0);
        return;
    }
    const QPoint at = event->position().toPoint();
    // A press for which AzimuthOfClick gives no bearing emits nothing.
    if (const auto a = AzimuthOfClick(at.x(), at.y())) emit Clicked(*a);
}

}  // namespace tablo
