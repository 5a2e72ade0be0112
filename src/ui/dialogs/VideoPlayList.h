#pragma once
// TfrmEditVideoPlayList: "Список видеофайлов" — the videos and slides of a route's or a stop's video
// playlist. The dialog edits a copy (undoable with Ctrl+Z / Ctrl+Y); "Ок" hands it back to the caller,
// "Отмена" drops it. Files are added from the video folder (VideoDir) or the slide folder (ImagesDir) and
// kept by their name inside that folder; playlists are read from and written to .pls files. "Проиграть"
// opens an entry on the desktop only when it names a video or slide inside those folders.
#include <QDialog>
#include <QStringList>
#include <QUndoStack>
#include <functional>
#include <string>
#include <vector>

#include "routedata/VideoPlaylist.h"

class QCheckBox;
class QListWidget;

namespace tablo {

class TReporter;
class TSetup;
class TStartup;

class TfrmEditVideoPlayList : public QDialog {
    Q_OBJECT
public:
    // The text appended to a new entry while the default-interval flag is set: every day, all day, once.
    static constexpr const char* kDefaultInterval = "!01011231(00002400:1)";

    // defaultInterval: whether new entries get the default interval (set for a stop's playlist).
    TfrmEditVideoPlayList(const TVideoPlayList& list, bool defaultInterval, const TSetup& setup, TReporter& reporter,
                          QWidget* parent = nullptr);
    const TVideoPlayList& List() const { return list_; }
    QUndoStack& Undo() { return undo_; }
    QListWidget* Files() const { return lbFiles_; }

    // Asked instead of the file dialogs and the desktop (tests answer them): the files to add from a
    // folder (native paths), the .pls file to open or to save to (empty: cancelled), and the opening of a
    // file on the desktop.
    std::function<QStringList(const QString& folder, bool slides)> ChooseFiles;
    std::function<QString(const QString&startDir)> OpenPlsFile, SavePlsFile;
    std::function<bool(const QString& nativeFile)> OpenFile;

    // The buttons' actions.
    void AddFiles(bool slides);
    void DeleteSelected();
    void MoveSelected(int step);  // -1 up, +1 down
    // True when the selected entry was handed to the desktop.
    bool PlaySelected();
    void OpenPls();
    void SavePlsAs();

private:
    void Change(const QString& what, const std::vector<std::string>& after);
    void Put(const std::vector<std::string>& texts);
    std::vector<int> SelectedRows() const;
    void SelectRows(const std::vector<int>& rows);

    TVideoPlayList list_;
    const TSetup& setup_;
    TReporter& reporter_;
    QUndoStack undo_;
    QListWidget* lbFiles_;
    QCheckBox* cbDefaultInterval_;
};

// The video playlist window; true when the user pressed "Ок", list then holding the edited playlist.
bool EditVideoPlayList(QWidget* parent, TStartup& app, TReporter& reporter, TVideoPlayList& list,
                       bool defaultInterval = false);

}  // namespace tablo
