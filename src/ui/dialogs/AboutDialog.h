#pragma once
// "О программе": the program's name and version, the Qt version it runs on, and the licences.
#include <QDialog>

namespace tablo {

class TAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit TAboutDialog(QWidget* parent = nullptr);
    // The text shown (for tests and the user guide).
    static QString Text();
};

}  // namespace tablo
