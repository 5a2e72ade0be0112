#pragma once
// The progress of long work shown over a window's main control: a total bar ("prTotal") and, for work in
// two levels, a step bar ("prBus") below it. The work runs on the UI thread (the windows are modal);
// this panel is the one place that lets the window repaint meanwhile, without taking user input.
#include <QWidget>

class QProgressBar;

namespace tablo {

class TProgressPanel : public QWidget {
    Q_OBJECT
public:
    // over: the control the panel is centred on.
    TProgressPanel(QWidget* over, QWidget* parent);
    // Shows the panel with one or two bars and the wait cursor.
    void Begin(bool twoBars);
    void SetTotal(int value, int maximum, const QString& text);
    void SetStep(int value, int maximum, const QString& text);
    // Hides the panel and restores the cursor; safe to call when not begun.
    void End();
    QProgressBar* TotalBar() const { return prTotal_; }
    QProgressBar* StepBar() const { return prBus_; }

private:
    void Place();
    void Repaint();

    QWidget* over_;
    QProgressBar* prTotal_;
    QProgressBar* prBus_;
    bool active_ = false;
};

}  // namespace tablo
