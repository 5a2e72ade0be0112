#pragma once
// TfrmGtfsImport: "Импорт GTFS" — the stops and routes of a city's GTFS feed (a zip, or a folder of its
// tables) brought into the work folder. The feed's routes are listed to choose from (number, name,
// directions, trips, stops); "Импортировать" adds the stops to the stop database, writes one route file
// per chosen route (existing files only when allowed) with a progress bar, and shows what it did. The
// project window then adds the written routes to the project as one group, as one undo step.
#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gtfs/GtfsImport.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace tablo {

class TBusStopsDB;
class TGtfsFeed;

class TfrmGtfsImport : public QDialog {
    Q_OBJECT
public:
    TfrmGtfsImport(TBusStopsDB& db, const std::filesystem::path& workDir, QWidget* parent = nullptr);
    ~TfrmGtfsImport() override;

    // Asked instead of the file dialogs (tests answer them): a feed's zip file, or its folder; empty:
    // cancelled.
    std::function<QString(const QString& startDir)> ChooseFile, ChooseFolder;

    // Reads a feed and lists its routes, all chosen; false (the reason shown) when it cannot be read.
    bool LoadFeed(const QString& path);
    void ChooseAll(bool on);
    // The short names of the routes chosen (Windows-1251).
    std::vector<std::string> ChosenRoutes() const;
    // "Импортировать"; false (the reason shown, nothing written) when refused.
    bool Import();

    bool Imported() const { return imported_; }
    const TGtfsImportResult& Result() const { return result_; }
    // Whether the routes go into the project, and the name of their group.
    bool AddToProject() const;
    std::string GroupName() const { return groupName_; }

    QTreeWidget* RouteList() const { return routes_; }
    QCheckBox* OverwriteBox() const { return chkOverwrite_; }
    QCheckBox* ProjectBox() const { return chkProject_; }
    QPlainTextEdit* Report() const { return report_; }
    QLabel* Status() const { return lbStatus_; }
    QPushButton* ImportButton() const { return btnImport_; }

private:
    void UpdateButtons();
    void ShowResult();

    TBusStopsDB& db_;
    std::filesystem::path workDir_;
    std::unique_ptr<TGtfsFeed> feed_;
    TGtfsImportResult result_;
    bool imported_ = false;
    std::string groupName_;

    QLineEdit* edFeed_;
    QTreeWidget* routes_;
    QCheckBox* chkOverwrite_;
    QCheckBox* chkProject_;
    QProgressBar* progress_;
    QLabel* lbStatus_;
    QPlainTextEdit* report_;
    QPushButton* btnImport_;
    QPushButton* btnClose_;
};

}  // namespace tablo
