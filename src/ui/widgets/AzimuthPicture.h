#pragma once
// The direction picture of a stop point: a 35 × 35 white square with a black frame and, for an azimuth,
// a black line from the centre in that direction (north up, clockwise). A click sets the azimuth to the
// bearing of the click from the centre; a right click sets none (0).
#include <QWidget>

namespace tablo {

class TAzimuthPicture : public QWidget {
    Q_OBJECT
public:
    explicit TAzimuthPicture(QWidget* parent = nullptr);
    int Azimuth() const { return azimuth_; }
    void SetAzimuth(int azimuth);
    QSize sizeHint() const override;

signals:
    // A click chose an azimuth (0: none).
    void Clicked(int azimuth);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int azimuth_ = 0;
};

}  // namespace tablo
