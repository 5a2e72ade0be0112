#pragma once
// A folder chooser with its prompt inside the dialog (a long prompt with a warning does not fit into a
// window title): the prompt, the folder as an editable native path, "Обзор..." for the system's folder
// dialog, and "Ок" / "Отмена". "Ок" is enabled only for a folder that exists.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tablo {

class TFolderDialog : public QDialog {
    Q_OBJECT
public:
    TFolderDialog(const QString& title, const QString& prompt, const QString& startFolder, QWidget* parent = nullptr);
    // The folder chosen (native path, as typed or browsed).
    QString Folder() const;
    void SetFolder(const QString& folder);

private:
    void Browse();
    void UpdateOk();

    QLabel* lbPrompt_;
    QLineEdit* edFolder_;
    QPushButton* btnOk_;
};

}  // namespace tablo
