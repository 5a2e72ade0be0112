#pragma once
// The project window: the program's main window. It shows the open project as a tree of groups and
// route entries and carries the commands for project files, route entries, the board templates run over
// all routes, the compile command ("Подготовить файлы для записи на флэш-диск") and the folders of the
// settings. Closing it ends the program.
#include <QMainWindow>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "routedata/Project.h"

class QAction;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tablo {

class TMessageDB;
class TReporter;
class TStartup;

// The dialogs the project window opens. The editor uses Qt's own; a test answers them itself.
class TProjDialogs {
public:
    enum class TSaveAnswer { Yes, No, Cancel };
    virtual ~TProjDialogs() = default;
    // "Изменения не сохранены! ..." with Yes, No and Cancel; Esc or closing is Cancel.
    virtual TSaveAnswer AskSaveChanges(QWidget* parent);
    // Empty when cancelled.
    virtual QString OpenProjectFile(QWidget* parent, const QString& startDir);
    virtual QString SaveProjectFile(QWidget* parent, const QString& startDir);
    virtual QStringList RouteFiles(QWidget* parent, const QString& startDir);
    virtual QString ChooseFolder(QWidget* parent, const QString& prompt, const QString& startDir);
    // The project's messages, chosen among those of the message database; false when cancelled.
    virtual bool EditMessages(QWidget* parent, const TMessageDB& db, std::vector<std::string>& messages);
};

class TfrmMainProj : public QMainWindow {
    Q_OBJECT
public:
    // app, reporter and dialogs outlive the window.
    TfrmMainProj(TStartup& app, TReporter& reporter, TProjDialogs& dialogs, QWidget* parent = nullptr);
    ~TfrmMainProj() override;

    TProject& Project() { return project_; }
    // The project file (native path); empty for a project never opened or saved.
    const std::filesystem::path& FileName() const { return fileName_; }
    QTreeWidget* Tree() const { return tvProject_; }
    QProgressBar* TotalBar() const { return prTotal_; }
    QProgressBar* BusBar() const { return prBus_; }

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
    // Adds a route file (stored path) to the selected node's group; false when nothing was added.
    bool AddRouteFile(const std::string& storedPath);
    // Compiles the project into an existing folder (the non-empty folder question comes first); false
    // when it was cancelled or failed (reported).
    bool CompileInto(const std::filesystem::path& folder);
    // Renames the group at index (cut to 16 characters, Windows-1251 text).
    void RenameGroup(int index, const std::string& name);
    // The unsaved-changes question; true when the command may go on.
    bool CanContinue();

    // The commands, named as the window's actions.
    QAction *actFileNew, *actFileOpen, *actFileSave, *actFileSaveAs, *actCompile, *actExit;
    QAction *actNewBus, *actAddBus, *actAddGroup, *actDelete, *actEditBus, *actMessages, *actBusFormScripts;
    QAction *actWorkDir, *actBusStopsDB, *actBrightness, *actCalendar, *actVideoDir, *actImagesDir;

public slots:
    void actFileNewExecute();
    void actFileOpenExecute();
    bool actFileSaveExecute();
    bool actFileSaveAsExecute();
    void actCompileExecute();
    void actAddBusExecute();
    void actAddGroupExecute();
    void actDeleteExecute();
    void actMessagesExecute();
    void actBusFormScriptsExecute();
    void actWorkDirExecute();
    void actVideoDirExecute();
    void actImagesDirExecute();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenusAndToolBar();
    // Shows the project anew; selects the group node g (and its child j when j >= 0).
    void RebuildTree(int selectGroup = -1, int selectItem = -1);
    void tvProjectItemChanged(QTreeWidgetItem* item, int column);
    // Group index of the node that new routes go to.
    int TargetGroup() const;
    void PlaceBars(int count);
    void HideBars();
    void NewEmptyProject();
    // A folder of the settings (video, slides) chosen anew and saved with Setup.cfg.
    void ChooseSettingsFolder(const QString& prompt, std::string& storedFolder);
    // Says in a message box why nothing is done while the settings stand in for a damaged Setup.cfg.
    bool SettingsLoaded();
    QString WorkDirNative() const;

    TStartup& app_;
    TReporter& reporter_;
    TProjDialogs& dialogs_;
    TProject project_;
    std::filesystem::path fileName_;
    QTreeWidget* tvProject_;
    QProgressBar* prTotal_;
    QProgressBar* prBus_;
    bool rebuilding_ = false;
    bool closingForRestart_ = false;
};

}  // namespace tablo
