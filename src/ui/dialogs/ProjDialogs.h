#pragma once
// The dialogs and questions the project window opens, behind one interface so that tests answer them.
// The editor's own implementation shows the real dialogs.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMessageBox;
class QWidget;

namespace tablo {

class TBusStopDescription;
struct TDiskPlace;
struct TFlashDisk;
struct TVerifyReport;
class TMessageDB;
class TPlayList;
class TRoute;
class TVideoPlayList;
class TReporter;
class TSetup;
class TSimplePlayer;
class TStartup;

// Whether the settings loaded whole; otherwise the reason is reported. Commands that would write Setup.cfg
// or use the settings to rewrite the user's files never run on settings that stand in for a damaged file.
bool SettingsUsable(TStartup& app, TReporter& reporter);

// "Изменения не сохранены! ..." with Yes, No and Cancel and a line on what each does.
std::unique_ptr<QMessageBox> SaveChangesBox(QWidget* parent);

// What "Импорт GTFS" leaves for the project: the route files written (native paths) and the name of the
// group to put them in; no files when nothing is to be added.
struct TGtfsImportDone {
    QStringList routeFiles;
    std::string groupName;  // Windows-1251
};

class TProjDialogs {
public:
    // The program's one sound player (set by the editor's start-up; the dialogs that play use it).
    TSimplePlayer* player = nullptr;

    enum class TSaveAnswer { Yes, No, Cancel };
    virtual ~TProjDialogs() = default;
    // "Изменения не сохранены! ..." with Yes, No and Cancel; Esc or closing is Cancel.
    virtual TSaveAnswer AskSaveChanges(QWidget* parent);
    // A yes/no question of the window; detail says what will happen. No is the default and the safe answer.
    virtual bool Confirm(QWidget* parent, const QString& text, const QString& detail);
    // Empty when cancelled.
    virtual QString OpenProjectFile(QWidget* parent, const QString& startDir);
    virtual QString SaveProjectFile(QWidget* parent, const QString& startDir);
    virtual QStringList RouteFiles(QWidget* parent, const QString& startDir);
    // A folder chooser with the prompt inside the dialog; empty when cancelled.
    virtual QString ChooseFolder(QWidget* parent, const QString& prompt, const QString& startDir);
    // The project's messages, chosen among those of the message database; false when cancelled.
    virtual bool EditMessages(QWidget* parent, TStartup& app, TReporter& reporter, std::vector<std::string>& messages);
    virtual void ShowAbout(QWidget* parent, const TStartup& app);
    // A font file to edit (.fnt); empty when cancelled.
    virtual QString OpenFontFile(QWidget* parent, const QString& startDir);
    // The font editor on a font file, modal; true when the font was saved in it.
    virtual bool RunFontEditor(QWidget* parent, const QString& file, TReporter& reporter);
    // "Служебные звуковые файлы": the three service sounds (stored paths) as chosen; nothing when cancelled.
    virtual std::optional<std::array<std::string, 3>> ServiceSounds(QWidget* parent,
                                                                    const std::array<std::string, 3>& sounds,
                                                                    const TSetup& setup);
    // A stand-alone script to edit (.prg); empty when cancelled.
    virtual QString OpenScriptFile(QWidget* parent, const QString& startDir);
    // The script editor on a script file (a file that is not there yet starts as the default script).
    virtual void RunScriptEditor(QWidget* parent, TStartup& app, const QString& file, TReporter& reporter);
    // "База данных остановок": the stop database window, browsing; it saves the database when it closes.
    virtual void StopsDatabase(QWidget* parent, TStartup& app, TReporter& reporter);

    // ---- The route editor and the windows it opens ----
    // "Новый маршрут": the route editor on a new route; the file it was saved to (empty: never saved).
    virtual QString NewRoute(QWidget* parent, TStartup& app, TReporter& reporter);
    // "Редактировать маршрут": the route editor on a route file, modal.
    virtual void EditRoute(QWidget* parent, TStartup& app, TReporter& reporter, const QString& file);
    // The same with the stop at position stop of direction selected (the flash-disk check shows a stop).
    virtual void EditRouteAt(QWidget* parent, TStartup& app, TReporter& reporter, const QString& file, int direction,
                             int stop);
    // A route file to open / to save to (.bus); empty when cancelled.
    virtual QString OpenRouteFile(QWidget* parent, const QString& start);
    virtual QString SaveRouteFile(QWidget* parent, const QString& start);
    // A script file to save to (.prg); empty when cancelled.
    virtual QString SaveScriptFile(QWidget* parent, const QString& start);
    // The stop database window choosing a stop (current preselected); nullptr when cancelled.
    virtual std::shared_ptr<TBusStopDescription> ChooseStop(QWidget* parent, TStartup& app, TReporter& reporter,
                                                            const TBusStopDescription* current);
    // The stop editor on a stop of a route; the result applied to the database (and to the stop), which is
    // saved. False when cancelled.
    virtual bool EditStop(QWidget* parent, TStartup& app, TReporter& reporter,
                          const std::shared_ptr<TBusStopDescription>& stop);
    // The script editor on a script text; the new text, nothing when cancelled.
    virtual std::optional<std::string> EditScript(QWidget* parent, TStartup& app, TReporter& reporter,
                                                  const std::string& text, bool additionalScript);
    // "Параметры маршрута" on a copy of the route; true when confirmed (the copy then holds the result).
    virtual bool RouteParameters(QWidget* parent, TStartup& app, TRoute& route);
    // "Внешние динамики": the two passages' external speaker playlists; false when cancelled.
    virtual bool ExtSounds(QWidget* parent, const TSetup& setup, TPlayList& forward, TPlayList& backward);

    // "Настройка шаблонов": the templates of the settings; true when saved.
    virtual bool TemplateConfig(QWidget* parent, TStartup& app, TReporter& reporter);
    // "Редактировать список видеороликов" on a route's or a stop's playlist (a stop's has the default
    // interval); false when cancelled.
    virtual bool VideoPlayList(QWidget* parent, TStartup& app, TReporter& reporter, TVideoPlayList& list,
                               bool defaultInterval);
    // "Настройка яркости" and "Настройка расписания": true when saved.
    virtual bool Brightness(QWidget* parent, TStartup& app, TReporter& reporter);
    virtual bool Calendar(QWidget* parent, TStartup& app, TReporter& reporter);

    // "Импорт GTFS": stops and routes from a GTFS feed into the work folder, modal.
    virtual TGtfsImportDone ImportGtfs(QWidget* parent, TStartup& app, TReporter& reporter);

    // ---- The compiled flash disk ----
    // "Проверить флэш-диск": the findings of a check of folder, modal. check runs the check again
    // ("Проверить снова"); openPlace opens the route editor at a finding's place, canOpen says whether the
    // project has that route.
    virtual void DiskCheck(QWidget* parent, const QString& folder, TVerifyReport report,
                           std::function<TVerifyReport()> check, std::function<bool(const TDiskPlace&)> canOpen,
                           std::function<void(const TDiskPlace&)> openPlace);
    // "Поездка": the ride of a route of the disk, modal; onStop follows the stops of the events run.
    virtual void Ride(QWidget* parent, std::shared_ptr<const TFlashDisk> disk, int group, int route, int direction,
                      std::function<void(int direction, int stop)> onStop);

    // Opens a file with the desktop's program for it (the user guide); false when that failed.
    virtual bool OpenDocument(const QString& file);
};

}  // namespace tablo
