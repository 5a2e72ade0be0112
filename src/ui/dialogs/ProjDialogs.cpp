/*
 * Implements each question and window of the project window by building the real Qt dialog or
 * editor window and running it modally with exec. The outcome comes back as a plain value: an
 * empty string, nullopt, nullptr or false when the dialog is cancelled. Save choosers go through
 * SaveFileName so that a default extension is added. The template, brightness and calendar
 * commands first pass SettingsUsable, which reports why the settings cannot be used. The shared
 * player member is handed to the dialogs that play sound; where it may be null they fall back to a
 * local player or refuse.
 */
#include "ui/dialogs/ProjDialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <algorithm>

#include "compiler/RouteLimits.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "routedata/BusStopsDB.h"
#include "routedata/Route.h"
#include "startup/Startup.h"
#include "ui/QtReporter.h"
#include "ui/QtText.h"
#include "ui/SimplePlayer.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/Brightness.h"
#include "ui/dialogs/BusName.h"
#include "ui/dialogs/BusNum.h"
#include "ui/dialogs/CalendarDialog.h"
#include "ui/dialogs/ExtSound.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/FontDialogs.h"
#include "ui/dialogs/GtfsImport.h"
#include "ui/dialogs/MessageDbForm.h"
#include "ui/dialogs/ScriptDialogs.h"
#include "ui/dialogs/SoundFiles.h"
#include "ui/dialogs/TemplateConfig.h"
#include "ui/dialogs/VideoPlayList.h"
#include "ui/documents/RouteDocument.h"
#include "ui/documents/ScriptDocument.h"
#include "ui/documents/StopsDocument.h"
#include "ui/windows/BusStopsDB.h"
#include "ui/windows/DiskCheck.h"
#include "ui/windows/FrmMain.h"
#include "ui/windows/FrmTabMain.h"
#include "ui/windows/MainForm.h"
#include "ui/windows/RideWindow.h"

namespace tablo {

std::unique_ptr<QMessageBox> SaveChangesBox(QWidget* parent) {
    // The box is returned without being run, so AskSaveChanges, or any other caller, decides when
    // to exec it. Enter gives Yes and Esc gives Cancel.
    auto box =
        std::make_unique<QMessageBox>(QMessageBox::Warning, FromUtf8(BoxTitle(TBoxKind::Warning)),
                                      "Изменения не сохранены! Вы хотите сохранить изменения перед продолжением?",
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box->setInformativeText("«Да» — сохранить проект, «Нет» — продолжить без сохранения, «Отмена» — вернуться.");
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

TProjDialogs::TSaveAnswer TProjDialogs::AskSaveChanges(QWidget* parent) {
    switch (SaveChangesBox(parent)->exec()) {
        case QMessageBox::Yes: return TSaveAnswer::Yes;
        case QMessageBox::No: return TSaveAnswer::No;
        // Every other result, including the Esc button and closing the box, counts as Cancel.
        default: return TSaveAnswer::Cancel;
    }
}

bool TProjDialogs::Confirm(QWidget* parent, const QString& text, const QString& detail) {
    return AskYesNo(parent, text, detail);
}

QString TProjDialogs::OpenProjectFile(QWidget* parent, const QString& startDir) {
    return QFileDialog::getOpenFileName(parent, "Открыть проект", startDir, "Файлы проектов (*.prj)");
}

namespace {

// A file to save to, the extension added when the name has none; empty when cancelled.
QString SaveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                     const QString& suffix) {
    // A QFileDialog object is used so that setDefaultSuffix can add the extension to a typed name
    // that has none; for example, "line5" with "bus" becomes "line5.bus".
    QFileDialog dialog(parent, caption, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // Cancelling, or accepting with no file, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace

QString TProjDialogs::SaveProjectFile(QWidget* parent, const QString& startDir) {
    return SaveFileName(parent, "Сохранить проект как", startDir, "Файлы проектов (*.prj)", "prj");
}

QStringList TProjDialogs::RouteFiles(QWidget* parent, const QString& startDir) {
    return QFileDialog::getOpenFileNames(parent, "Добавить маршрут", startDir, "Файлы маршрутов (*.bus)");
}

void TProjDialogs::StopsDatabase(QWidget* parent, TStartup& app, TReporter& reporter) {
    RunStopsDatabase(parent, app, *this, reporter);
}

QString TProjDialogs::ChooseFolder(QWidget* parent, const QString& prompt, const QString& startDir) {
    TFolderDialog dialog("Выбор папки", prompt, startDir, parent);
    // Folder() is read only on accept.
    return dialog.exec() == QDialog::Accepted ? dialog.Folder() : QString();
}

bool TProjDialogs::EditMessages(QWidget* parent, TStartup& app, TReporter& reporter,
                                std::vector<std::string>& messages) {
    return RunMessages(parent, app, reporter, messages);
}

void TProjDialogs::ShowAbout(QWidget* parent, const TStartup& app) {
    TAboutDialog dialog(parent, &app);
    dialog.exec();
}

QString TProjDialogs::OpenFontFile(QWidget* parent, const QString& startDir) {
    return QFileDialog::getOpenFileName(parent, "Редактор шрифтов", startDir, "Шрифты табло (*.fnt);;Все файлы (*)");
}

bool TProjDialogs::RunFontEditor(QWidget* parent, const QString& file, TReporter& reporter) {
    return RunFontEditorOn(parent, file, reporter);
}

std::optional<std::array<std::string, 3>> TProjDialogs::ServiceSounds(QWidget* parent,
                                                                      const std::array<std::string, 3>& sounds,
                                                                      const TSetup& setup) {
    // A player of this call only, used when the shared player is null; it lives until the dialog
    // has closed.
    TSimplePlayer local;
    TfrmSoundFiles dialog(sounds, setup, player ? player : &local, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Sounds();
}

QString TProjDialogs::OpenScriptFile(QWidget* parent, const QString& startDir) {
    return QFileDialog::getOpenFileName(parent, "Открыть программу", startDir, "Сценарии табло (*.prg);;Все файлы (*)");
}

void TProjDialogs::RunScriptEditor(QWidget* parent, TStartup& app, const QString& file, TReporter& reporter) {
    TScriptDialogs dialogs;
    TfrmTabMain editor(app, dialogs, reporter, false, parent);
    // A file that exists but fails to load ends the call without showing the editor; a missing
    // file leaves the editor on the document it starts with.
    if (QFileInfo::exists(file) && !editor.Document().Load(PathOf(file))) return;
    editor.exec();
}

QString TProjDialogs::NewRoute(QWidget* parent, TStartup& app, TReporter& reporter) {
    TfrmMain editor(app, *this, reporter, parent);
    editor.NewRoute();
    editor.exec();
    // An empty file name means the new route was never saved; otherwise its native form is
    // returned.
    return editor.Document().FileName().empty() ? QString() : NativeText(editor.Document().FileName());
}

void TProjDialogs::EditRoute(QWidget* parent, TStartup& app, TReporter& reporter, const QString& file) {
    TfrmMain editor(app, *this, reporter, parent);
    // A route that cannot be read is reported and no editor opens on an empty route in its place.
    if (!editor.OpenRoute(PathOf(file))) return;
    editor.exec();
}

void TProjDialogs::EditRouteAt(QWidget* parent, TStartup& app, TReporter& reporter, const QString& file, int direction,
                               int stop) {
    TfrmMain editor(app, *this, reporter, parent);
    // As in EditRoute, a failed open returns without showing the editor.
    if (!editor.OpenRouteAt(PathOf(file), direction, stop)) return;
    editor.exec();
}

TGtfsImportDone TProjDialogs::ImportGtfs(QWidget* parent, TStartup& app, TReporter&) {
    TfrmGtfsImport dialog(app.Stops(), NativePath(app.Setup().WorkDir), parent);
    // The choosers capture the dialog by reference and are parented to it; they are its members,
    // so they go away with it.
    dialog.ChooseFile = [&dialog](const QString& start) {
        return QFileDialog::getOpenFileName(&dialog, "Данные GTFS", start, "Архивы GTFS (*.zip);;Все файлы (*)");
    };
    dialog.ChooseFolder = [&dialog](const QString& start) {
        return QFileDialog::getExistingDirectory(&dialog, "Папка с таблицами GTFS", start);
    };
    dialog.exec();
    TGtfsImportDone done;
    // The files are written once imported, however the dialog was closed.
    if (!dialog.Imported() || !dialog.AddToProject()) return done;
    for (const TGtfsRouteFile& route : dialog.Result().routes) done.routeFiles << NativeText(route.file);
    done.groupName = dialog.GroupName();
    return done;
}

void TProjDialogs::DiskCheck(QWidget* parent, const QString& folder, TVerifyReport report,
                             std::function<TVerifyReport()> check, std::function<bool(const TDiskPlace&)> canOpen,
                             std::function<void(const TDiskPlace&)> openPlace) {
    TfrmDiskCheck window(folder, std::move(check), parent);
    window.CanOpen = std::move(canOpen);
    window.OpenPlace = std::move(openPlace);
    // The callbacks are in place before Show hands over the first report.
    window.Show(std::move(report));
    window.exec();
}

void TProjDialogs::Ride(QWidget* parent, std::shared_ptr<const TFlashDisk> disk, int group, int route, int direction,
                        std::function<void(int direction, int stop)> onStop) {
    // The shared player is passed as it is and may be null.
    TfrmRide window(std::move(disk), group, route, direction, player, parent);
    window.OnStop = std::move(onStop);
    window.ChooseTrack = [&window](const QString& start) {
        return QFileDialog::getOpenFileName(&window, "Трек поездки", start, "Треки GPS (*.gpx *.kml);;Все файлы (*)");
    };
    // The ride is started before exec shows the window modally.
    window.Ride();
    window.exec();
}

QString TProjDialogs::OpenRouteFile(QWidget* parent, const QString& start) {
    return QFileDialog::getOpenFileName(parent, "Открыть маршрут", start, "Файлы маршрутов (*.bus)");
}

QString TProjDialogs::SaveRouteFile(QWidget* parent, const QString& start) {
    return SaveFileName(parent, "Сохранить маршрут как", start, "Файлы маршрутов (*.bus)", "bus");
}

QString TProjDialogs::SaveScriptFile(QWidget* parent, const QString& start) {
    return SaveFileName(parent, "Сохранить сценарий как", start, "Сценарии табло (*.prg)", "prg");
}

std::shared_ptr<TBusStopDescription> TProjDialogs::ChooseStop(QWidget* parent, TStartup& app, TReporter& reporter,
                                                              const TBusStopDescription* current) {
    TfrmBusStopsDB window(app, *this, reporter, parent);
    window.StartChoose(current);
    // Chosen() is read only on accept.
    return window.exec() == QDialog::Accepted ? window.Chosen() : nullptr;
}

bool TProjDialogs::EditStop(QWidget* parent, TStartup& app, TReporter& reporter,
                            const std::shared_ptr<TBusStopDescription>& stop) {
    // The editor works on its own copy (Work()), so a cancel leaves the database untouched.
    TfrmBusName editor(app.Stops(), app.Setup(), app.Fonts(), player, parent);
    editor.StartEdit(*stop);
    if (editor.exec() != QDialog::Accepted) return false;
    TStopsDocument doc(app.Stops());
    try {
        // The edit goes through the stops document with the stop itself named, so the change
        // reaches both the database entry and the shared stop.
        doc.Edit("Изменить остановку", [&](TBusStopsDB& db) { db.ApplyEdit(stop, editor.Work(), editor.StartName()); },
                 {stop});
        // The database is written when it was read completely, or when the user confirms that the
        // stops it could not read will be lost; declining keeps the edit in memory without saving.
        if (app.Stops().LoadedCompletely() ||
            Confirm(parent, "База данных остановок была прочитана не полностью.",
                    "Записать её с изменениями? Остановки, которые не удалось прочитать, будут потеряны."))
            doc.Save();
    } catch (const TError& e) {
        reporter.Error(e.what());
    }
    return true;
}

std::optional<std::string> TProjDialogs::EditScript(QWidget* parent, TStartup& app, TReporter& reporter,
                                                    const std::string& text, bool additionalScript) {
    TScriptDialogs dialogs;
    return EditScriptText(parent, app, dialogs, reporter, text, additionalScript);
}

bool TProjDialogs::RouteParameters(QWidget* parent, TStartup& app, TRoute& route) {
    const TRouteParams params = TRouteParams::Of(route);
    // The device's route records hold the number, "-" and the name in a field of their own length.
    const int whole = RouteNameLimit(app.Profile());
    // The name gets the device's whole field length less the number and the "-". For example, a
    // field of 20 and number "12A" leave 20-3-1 = 16, never less than 1; a field length of 0 or
    // less is passed on as 0.
    const int nameLimit = whole > 0 ? std::max(whole - static_cast<int>(params.number.size()) - 1, 1) : 0;
    TfrmBusNum dialog(params, app.Profile(), app.Fonts(), nameLimit, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The route is changed only after the dialog was accepted.
    dialog.Params().ApplyTo(route, app.Profile());
    return true;
}

bool TProjDialogs::ExtSounds(QWidget* parent, const TSetup& setup, TPlayList& forward, TPlayList& backward) {
    // Without a shared player the dialog does not open, and the answer is the same as a cancel.
    if (!player) return false;
    TfrmExtSound dialog(forward, backward, setup, *player, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    forward = dialog.Forward();
    backward = dialog.Backward();
    return true;
}

bool SettingsUsable(TStartup& app, TReporter& reporter) {
    try {
        // RequireLoaded throws when the settings did not load whole; the message of any
        // std::exception is reported and the command does not run.
        app.Setup().RequireLoaded();
        return true;
    } catch (const std::exception& e) {
        reporter.Error(e.what());
        return false;
    }
}

bool TProjDialogs::TemplateConfig(QWidget* parent, TStartup& app, TReporter& reporter) {
    // && short-circuits, so the dialog never opens on unusable settings; the same holds for
    // Brightness and Calendar.
    return SettingsUsable(app, reporter) && RunTemplateConfig(parent, app, reporter);
}

bool TProjDialogs::VideoPlayList(QWidget* parent, TStartup& app, TReporter& reporter, TVideoPlayList& list,
                                 bool defaultInterval) {
    return EditVideoPlayList(parent, app, reporter, list, defaultInterval);
}

bool TProjDialogs::Brightness(QWidget* parent, TStartup& app, TReporter& reporter) {
    return SettingsUsable(app, reporter) && RunBrightness(parent, app, reporter);
}

bool TProjDialogs::Calendar(QWidget* parent, TStartup& app, TReporter& reporter) {
    return SettingsUsable(app, reporter) && RunCalendar(parent, app, reporter);
}

// The local path becomes a file URL that the desktop opens with its associated program.
bool TProjDialogs::OpenDocument(const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); }

}  // namespace tablo
