#pragma once
// What the editor's tests share: a Qt application on the offscreen platform, a program folder copied
// from the demo with start-up run on it, the editor's own settings in a file of the test, and the
// project window's dialogs answered by the test.
#include <QString>
#include <QStringList>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "flashdisk/Verify.h"
#include "platform/Reporter.h"
#include "routedata/VideoPlaylist.h"
#include "ui/dialogs/ProjDialogs.h"

namespace tablo {

class TEditorSettings;
class TStartup;

namespace test {

// The one QApplication of a test program, on the offscreen platform unless QT_QPA_PLATFORM is set.
void EnsureQtApp();

inline QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Answers the project window's dialogs as a user would, and counts them.
struct TFakeProjDialogs : TProjDialogs {
    TSaveAnswer saveAnswer = TSaveAnswer::Cancel;
    bool confirmAnswer = true;
    QString openFile, saveFile, folder;
    QStringList routeFiles;
    int saveQuestions = 0, saveDialogs = 0, abouts = 0, stopWindows = 0;
    std::vector<QString> confirmations, confirmationDetails, folderPrompts, folderStarts, openedDocuments;
    std::vector<std::string> chosenMessages;

    TSaveAnswer AskSaveChanges(QWidget*) override;
    bool Confirm(QWidget*, const QString& text, const QString& detail) override;
    QString OpenProjectFile(QWidget*, const QString&) override { return openFile; }
    QString SaveProjectFile(QWidget*, const QString&) override;
    QStringList RouteFiles(QWidget*, const QString&) override { return routeFiles; }
    QString ChooseFolder(QWidget*, const QString& prompt, const QString& start) override;
    bool EditMessages(QWidget*, TStartup&, TReporter&, std::vector<std::string>& messages) override;
    void ShowAbout(QWidget*, const TStartup&) override { ++abouts; }
    void StopsDatabase(QWidget*, TStartup&, TReporter&) override { ++stopWindows; }

    // The route editor's windows: stops chosen in turn (none left: cancelled), the route parameters
    // changed by a function (unset: cancelled), the script editor's answer, the file to save to.
    std::deque<std::shared_ptr<TBusStopDescription>> chosenStops;
    std::function<void(TRoute&)> routeParams;
    std::optional<std::string> scriptAnswer;
    QString routeFile, scriptFile;
    QString newRoute;                                    // what "Новый маршрут" saved
    std::function<void(const QString& file)> editRoute;  // what the route editor does to a file
    std::vector<std::string> editedScripts;
    int routeParamDialogs = 0;
    std::shared_ptr<TBusStopDescription> ChooseStop(QWidget*, TStartup&, TReporter&,
                                                    const TBusStopDescription*) override;
    bool RouteParameters(QWidget*, TStartup&, TRoute& route) override;
    std::optional<std::string> EditScript(QWidget*, TStartup&, TReporter&, const std::string& text, bool) override;
    QString SaveRouteFile(QWidget*, const QString&) override { return routeFile; }
    QString OpenRouteFile(QWidget*, const QString&) override { return routeFile; }
    QString SaveScriptFile(QWidget*, const QString&) override { return scriptFile; }
    QString NewRoute(QWidget*, TStartup&, TReporter&) override { return newRoute; }
    int brightnessWindows = 0, calendarWindows = 0, templateWindows = 0;
    bool TemplateConfig(QWidget*, TStartup&, TReporter&) override { return ++templateWindows, false; }
    // The video playlist dialog: a function that edits the list (unset: cancelled).
    std::function<void(TVideoPlayList&, bool defaultInterval)> videoEdit;
    bool VideoPlayList(QWidget*, TStartup&, TReporter&, TVideoPlayList& list, bool defaultInterval) override {
        if (!videoEdit) return false;
        videoEdit(list, defaultInterval);
        return true;
    }
    bool Brightness(QWidget*, TStartup&, TReporter&) override { return ++brightnessWindows, false; }
    bool Calendar(QWidget*, TStartup&, TReporter&) override { return ++calendarWindows, false; }
    void EditRoute(QWidget*, TStartup&, TReporter&, const QString& file) override {
        if (editRoute) editRoute(file);
    }
    struct TEditAt {
        QString file;
        int direction, stop;
    };
    std::vector<TEditAt> editedAt;  // the route editor opened at a stop
    void EditRouteAt(QWidget*, TStartup&, TReporter&, const QString& file, int direction, int stop) override {
        editedAt.push_back({file, direction, stop});
    }
    // The flash-disk check window: what it was given.
    struct TDiskCheckCall {
        QString folder;
        TVerifyReport report;
        std::function<TVerifyReport()> check;
        std::function<bool(const TDiskPlace&)> canOpen;
        std::function<void(const TDiskPlace&)> open;
    };
    std::vector<TDiskCheckCall> diskChecks;
    void DiskCheck(QWidget*, const QString& folder, TVerifyReport report, std::function<TVerifyReport()> check,
                   std::function<bool(const TDiskPlace&)> canOpen,
                   std::function<void(const TDiskPlace&)> open) override {
        diskChecks.push_back({folder, std::move(report), std::move(check), std::move(canOpen), std::move(open)});
    }
    // "Импорт GTFS": what the dialog left for the project.
    TGtfsImportDone gtfsDone;
    int gtfsDialogs = 0;
    TGtfsImportDone ImportGtfs(QWidget*, TStartup&, TReporter&) override { return ++gtfsDialogs, gtfsDone; }
    // The ride window: what it was given.
    struct TRideCall {
        std::shared_ptr<const TFlashDisk> disk;
        int group, route, direction;
        std::function<void(int, int)> onStop;
    };
    std::vector<TRideCall> rides;
    void Ride(QWidget*, std::shared_ptr<const TFlashDisk> disk, int group, int route, int direction,
              std::function<void(int, int)> onStop) override {
        rides.push_back({std::move(disk), group, route, direction, std::move(onStop)});
    }
    bool OpenDocument(const QString& file) override;
};

// A program folder copied from the demo, started up, with the editor's settings in a file of its own.
struct TEditorFixture {
    TEditorFixture();
    ~TEditorFixture();
    // Messages of one kind the reporter collected.
    std::vector<std::string> Texts(TBoxKind kind) const;
    // A route file of its own in the work folder: number 7, no stops.
    std::filesystem::path MakeRoute(const std::string& number = "7", const char* file = "Route7.bus");

    TempDir dir;
    std::filesystem::path program = dir / "demo";
    std::filesystem::path work = program / "WorkDir";
    std::filesystem::path prj = work / "Demo.prj";
    TCollectingReporter reporter{true};
    TFakeProjDialogs dialogs;
    std::unique_ptr<TStartup> app;
    std::unique_ptr<TEditorSettings> settings;
};

}  // namespace test
}  // namespace tablo
