#pragma once
// The board preview control: shows a TVisString's LED board, lit LEDs red, yellow or green and dark
// LEDs as dim dots, inside a 3-pixel frame. A timer looks for new frames of the animation and repaints;
// the messages of playback (and of a failed snapshot) are handed on as the signal message, which the
// host shows. A click takes a snapshot: the picture without the frame goes to "SnapShot.bmp" in the
// current folder and to the clipboard.
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "core/DeviceProfile.h"
#include "fonts/VisString.h"

namespace tablo {

class TVisStringView : public QWidget {
    Q_OBJECT
public:
    explicit TVisStringView(QWidget* parent = nullptr);
    ~TVisStringView() override;

    // The engine: set its program, fonts and flags, then Start(); see TVisString.
    TVisString& Vis() { return vis_; }

    // Board size in 8-column modules and 8-row strips; the control takes the size they need.
    void SetSymbWidth(int modules);
    void SetSymbHeight(int strips);
    // 3 x 3 pixels per LED at a pitch of 4 instead of 2 x 2.
    void SetLargeDisplay(bool large);
    bool LargeDisplay() const { return large_; }
    // The size and route-number section of a board of the profile (the section's modules off the width).
    void SetBoard(const TBoardProfile& board);
    void SetBuiltInSofits(bool on) {
        vis_.SetBuiltInSofits(on);
        update();
    }

    void Start();
    void Stop();
    void Clear();

    // The board without the frame, as the snapshot takes it.
    QImage Picture() const;
    // Saves the picture as "SnapShot.bmp" in the current folder and puts it on the clipboard. False
    // when the file could not be written (the clipboard still gets it).
    bool Snapshot();

    QSize sizeHint() const override;

signals:
    void message(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Poll();
    void FitSize();

    TVisString vis_;
    bool large_ = false;
    QTimer timer_;
};

// The QImage of a board picture (indexed colours of the preview's palette).
QImage BoardImage(const TBoardFrame& frame, bool large, bool withFrame);

}  // namespace tablo
