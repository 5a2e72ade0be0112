#pragma once
// "О программе": the program's name and version, the Qt version it runs on, the program folder in use
// and why, and the licences.
#include <QDialog>

namespace tablo {

class TStartup;

class TAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit TAboutDialog(QWidget* parent = nullptr, const TStartup* app = nullptr);
    // The text shown (for tests and the user guide); the program folder only when app is given.
    static QString Text(const TStartup* app = nullptr);
};

}  // namespace tablo
