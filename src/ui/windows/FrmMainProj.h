#pragma once
// The project window: the program's main window. It shows the open project as a tree of groups and
// route entries and carries the commands for project files, route entries, the board templates run over
// all routes, the compile command ("Подготовить файлы для записи на флэш-диск") and the folders of the
// settings. Edits of the project are undo commands on the project document; the tree is a view of the
// document's model. Closing the window ends the program.
#include <QMainWindow>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "ui/windows/ProjectActions.h"

class QLabel;
class QMenu;
class QTreeView;

namespace tablo {

class TEditorSettings;
class TProgressPanel;
class TProjDialogs;
class TProjectDocument;
class TProjectModel;
class TReporter;
class TStartup;

class TfrmMainProj : public QMainWindow {
    Q_OBJECT
public:
    // app, reporter, dialogs and settings outlive the window.
    TfrmMainProj(TStartup& app, TReporter& reporter, TProjDialogs& dialogs, TEditorSettings& settings,
                 QWidget* parent = nullptr);
    ~TfrmMainProj() override;

    TProjectDocument& Document() { return *doc_; }
    TProjectModel& Model() { return *model_; }
    QTreeView* Tree() const { return tvProject_; }
    TProgressPanel* Progress() const { return progress_; }
    const TProjectActions& Actions() const { return actions_; }

    // Called after the work folder was changed and stored: the shell starts the program anew and ends
    // this instance.
    std::function<void()> OnRestart;
    // Called after each progress report of the compiler, once the bars are repainted (tests look at
    // the bars here).
    std::function<void()> OnCompileProgress;

    // Loads a project file and shows it; false (reported) when it could not be read.
    bool OpenProject(const std::filesystem::path& file);
    // Saves to the file given; false (reported) when the save failed.
    bool SaveProjectTo(const std::filesystem::path& file);
    // Adds route files (native paths) to group g (-1: the selected node's group), as one undoable step;
    // the number of entries added.
    int AddRouteFiles(const QStringList& files, int g = -1);
    // Compiles the project into a folder (the non-empty folder question comes first); false when it
    // was cancelled or failed (reported).
    bool CompileInto(const std::filesystem::path& folder);
    // Checks a compiled folder and shows what was found; false when the folder could not be checked.
    bool VerifyFolder(const std::filesystem::path& folder);
    // The route editor on route j of group g of the project, at a stop when direction and stop are not -1.
    void EditRouteEntry(int g, int j, int direction = -1, int stop = -1);
    // The unsaved-changes question; true when the command may go on.
    bool CanContinue();
    // Brings the commands' enabled state up to date with the document and the selection.
    void UpdateActions();

public slots:
    void actFileNewExecute();
    void actFileOpenExecute();
    bool actFileSaveExecute();
    bool actFileSaveAsExecute();
    void actCompileExecute();
    void actVerifyDiskExecute();
    void actAddBusExecute();
    void actImportGtfsExecute();
    void actAddGroupExecute();
    void actRenameExecute();
    void actDeleteExecute();
    void actMessagesExecute();
    void actBusFormScriptsExecute();
    void actWorkDirExecute();
    void actVideoDirExecute();
    void actImagesDirExecute();
    void actGuideExecute();
    void actFontEditorExecute();
    void actNewBusExecute();
    void actEditBusExecute();
    void actStopScriptExecute();
    void actOpenScriptExecute();
    void actSoundFilesExecute();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ConnectActions();
    void CreateMenusAndToolBar();
    void RebuildRecentMenu();
    void OpenRecent(const QString& file);
    // The project file opened or saved goes to the top of the recent projects.
    void RememberProject(const std::filesystem::path& file);
    void ShowContextMenu(const QPoint& pos);
    void UpdateTitle();
    void Select(int g, int j = -1);
    // Group index of the node that new routes go to.
    int TargetGroup() const;
    // The selected groups and entries (group, entry).
    void SelectedNodes(std::set<int>& groups, std::set<std::pair<int, int>>& entries) const;
    // A folder of the settings (video, slides) chosen anew and saved with Setup.cfg.
    void ChooseSettingsFolder(const QString& prompt, std::string& storedFolder);
    // Says in a message box why nothing is done while the settings stand in for a damaged Setup.cfg.
    bool SettingsLoaded();
    QString WorkDirNative() const;
    // Where the user guide is: beside the installed program, in the source tree of a build.
    QString GuideFile() const;

    TStartup& app_;
    TReporter& reporter_;
    TProjDialogs& dialogs_;
    TEditorSettings& settings_;
    std::unique_ptr<TProjectDocument> doc_;
    TProjectModel* model_;
    QTreeView* tvProject_;
    TProgressPanel* progress_;
    QLabel* lbProjectPath_;
    QMenu* mnuRecent_ = nullptr;
    TProjectActions actions_;
    bool closingForRestart_ = false;
};

}  // namespace tablo
