/*
 * A panel of progress bars laid over another widget while long work runs on the UI thread. Begin
 * places and shows it and takes the wait cursor; SetTotal and SetStep update the bars; End hides
 * it. Every update repaints at once and handles pending non-input events.
 */
#include "ui/widgets/ProgressPanel.h"

#include <QApplication>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace tablo {

TProgressPanel::TProgressPanel(QWidget* over, QWidget* parent) : QWidget(parent), over_(over) {
    setObjectName("ProgressPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    prTotal_ = new QProgressBar(this);
    prTotal_->setObjectName("prTotal");
    prBus_ = new QProgressBar(this);
    prBus_->setObjectName("prBus");
    for (QProgressBar* bar : {prTotal_, prBus_}) {
        bar->setTextVisible(true);
        layout->addWidget(bar);
    }
    hide();
}

void TProgressPanel::Place() {
    const QRect area = over_->geometry();
    const int textWidth = fontMetrics().horizontalAdvance("Копирование звуковых файлов 100%") + 24;
    // The width is at least 250 pixels, or the width of the longest caption, and never wider than
    // the area. Example: a 600-pixel area and a 280-pixel text give 304, placed 148 pixels in.
    const int width = std::min(area.width(), std::max(250, textWidth));
    const int height = sizeHint().height();
    setGeometry(area.x() + (area.width() - width) / 2, area.y() + area.height() / 2 - height / 2, width, height);
}

void TProgressPanel::Begin(bool twoBars) {
    prBus_->setVisible(twoBars);
    prTotal_->setValue(0);
    prBus_->setValue(0);
    Place();
    show();
    raise();
    // Override cursors stack in QApplication, so one is pushed per Begin/End cycle. End then needs
    // only one restore, even if Begin was called again.
    if (!active_) QApplication::setOverrideCursor(Qt::WaitCursor);
    active_ = true;
    Repaint();
}

void TProgressPanel::SetTotal(int value, int maximum, const QString& text) {
    // A maximum of at least 1 keeps the bar from the 0..0 range, in which QProgressBar shows a
    // busy indicator. The value is clamped into the range.
    prTotal_->setMaximum(std::max(maximum, 1));
    prTotal_->setValue(std::clamp(value, 0, std::max(maximum, 1)));
    prTotal_->setFormat(text);
    Repaint();
}

void TProgressPanel::SetStep(int value, int maximum, const QString& text) {
    prBus_->setMaximum(std::max(maximum, 1));
    prBus_->setValue(std::clamp(value, 0, std::max(maximum, 1)));
    prBus_->setFormat(text);
    Repaint();
}

void TProgressPanel::End() {
    hide();
    if (active_) QApplication::restoreOverrideCursor();
    active_ = false;
}

void TProgressPanel::Repaint() {
    repaint();
    // User input is left queued, so clicks made during the work cannot re-enter the window.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace tablo
