#pragma once
// TOpenSoundFile: "Выберите звуковое сообщение" — the sound files of the work folder (a folder tree, the
// chosen folder's "..", folders and files through the extension filter "*.mp3"/"*.wav" and a name filter),
// listening to the file selected, and for templates the variable choices: the current and the next stop's
// name in each of three languages. Up to 99 files can be chosen at once.
#include <QDialog>
#include <QStringList>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tablo {

class TDir;
class TSimplePlayer;

class TOpenSoundFile : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxChosen = 99;

    // root: the work folder. current/next: whether the stop-name choices are offered; several: whether
    // several files may be chosen.
    TOpenSoundFile(const QString& root, TSimplePlayer* player, bool current, bool next, bool several,
                   QWidget* parent = nullptr);
    ~TOpenSoundFile() override;

    // The chosen paths (native) or the one variable (":C", ":N", ":C2", ":N2", ":C3", ":N3").
    QStringList Chosen() const { return chosen_; }
    QListWidget* Files() const { return lbFiles_; }
    QString ChosenText() const;
    // Opens a folder of the tree (a path under the root).
    void OpenFolder(const QString& path);
    // Chooses a variable as its button does (0: file from the disk, 1..6: the variables in order).
    void ChooseKind(int kind);

protected:
    // The general chooser's form: every file ("*.*"), no variable choices, no listening.
    void MakeGeneral();

private:
    void Relist();
    void FilesSelected();
    void FillTree(QTreeWidgetItem* item, TDir& dir);
    TDir* DirAt(const QString& path);

    std::unique_ptr<TDir> root_;
    TDir* current_ = nullptr;
    TSimplePlayer* player_;
    bool several_;
    QTreeWidget* tvFolders_;
    QListWidget* lbFiles_;
    QComboBox* cbExt_;
    QLineEdit* edName_;
    QLabel* lbChosen_;
    QButtonGroup* kinds_;
    QStringList chosen_;
};

// TCustomOpenFile: "Выберите файл" — the same chooser for any file under a root the caller gives (the video
// and slide folders), without variable choices and without listening.
class TCustomOpenFile : public TOpenSoundFile {
    Q_OBJECT
public:
    TCustomOpenFile(const QString& root, QWidget* parent = nullptr);
};

}  // namespace tablo
