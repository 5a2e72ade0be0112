#pragma once
// TfrmBrightness, "Настройки яркости табло": the boards' brightness for the 16 steps of ambient light
// (cbl0 … cbl15) and for each hour (cbc0 … cbc23), the speed of change (cbSpeed), the way each board of the
// device is regulated (cbbc0 … cbbc7 beside lblTab0 … lblTab7, shown only for the boards the device has) and
// the fixed brightness (cbFixed). The lists show a working copy of the settings' table, filled anew each
// time the window opens; every choice is an undo step (Ctrl+Z / Ctrl+Y) while it is open.
#include <QDialog>
#include <QUndoStack>
#include <array>

#include "core/DeviceProfile.h"
#include "core/Setup.h"

class QComboBox;
class QLabel;

namespace tablo {

class TReporter;
class TStartup;

class TfrmBrightness : public QDialog {
    Q_OBJECT
public:
    TfrmBrightness(const TBrightnessTab& tab, const DeviceProfile& profile, QWidget* parent = nullptr);

    // The table the lists give: the levels of the chosen items, the mode of each board the device has and
    // 0 for the others.
    TBrightnessTab Tab() const;
    QUndoStack& Undo() { return undo_; }

private:
    void Show(const TBrightnessTab& tab);
    void Edited();

    QUndoStack undo_;
    TBrightnessTab shown_;
    std::array<QComboBox*, 16> cbl_{};
    std::array<QComboBox*, 24> cbc_{};
    std::array<QComboBox*, 8> cbbc_{};
    std::array<bool, 8> boards_{};
    QComboBox* cbSpeed_ = nullptr;
    QComboBox* cbFixed_ = nullptr;
};

// Shows the window on the settings' table; "Ок" stores the table into the settings and writes Setup.cfg.
// True when saved.
bool RunBrightness(QWidget* parent, TStartup& app, TReporter& reporter);

}  // namespace tablo
