// tablo-screenshots [DIR]: draws every window and dialog of the editor, without a display, into PNG files
// named by purpose (default DIR: docs/screenshots of the source tree). It starts the editor's windows on a
// copy of the demo program folder and goes through the real commands; where a command opens a dialog or
// asks a question, the picture is taken of the real box before it is answered.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTranslator>
#include <QTreeView>
#include <QUndoStack>
#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "flashdisk/Verify.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/Calendar.h"
#include "routedata/MessageDB.h"
#include "routedata/Route.h"
#include "startup/Startup.h"
#include "ui/EditorSettings.h"
#include "ui/QtReporter.h"
#include "ui/QtText.h"
#include "ui/SimplePlayer.h"
#include "ui/Style.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/BlockParams.h"
#include "ui/dialogs/Brightness.h"
#include "ui/dialogs/BusName.h"
#include "ui/dialogs/BusNum.h"
#include "ui/dialogs/CalendarDialog.h"
#include "ui/dialogs/CharPicker.h"
#include "ui/dialogs/ColorConfig.h"
#include "ui/dialogs/Config.h"
#include "ui/dialogs/EditForm.h"
#include "ui/dialogs/ExtSound.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/FontDialogs.h"
#include "ui/dialogs/GtfsImport.h"
#include "ui/dialogs/LanguagesTemplates.h"
#include "ui/dialogs/MessageDbForm.h"
#include "ui/dialogs/OpenSoundFile.h"
#include "ui/dialogs/ProjDialogs.h"
#include "ui/dialogs/ScriptDialogs.h"
#include "ui/dialogs/Scrolling.h"
#include "ui/dialogs/SoundFiles.h"
#include "ui/dialogs/TemplateConfig.h"
#include "ui/dialogs/VideoPlayList.h"
#include "ui/documents/FontDocument.h"
#include "ui/documents/ProjectDocument.h"
#include "ui/documents/ScriptDocument.h"
#include "ui/models/ProjectModel.h"
#include "ui/widgets/ColorsPreview.h"
#include "ui/widgets/PlayListEditor.h"
#include "ui/widgets/ProgressPanel.h"
#include "ui/windows/BusStopsDB.h"
#include "ui/windows/DiskCheck.h"
#include "ui/windows/FrmMain.h"
#include "ui/windows/FrmMainProj.h"
#include "ui/windows/FrmTabMain.h"
#include "ui/windows/MainForm.h"
#include "ui/windows/RideWindow.h"

namespace fs = std::filesystem;

namespace tablo {
namespace {

QString outDir;
int written = 0;

// Shows a top-level widget at its natural size and keeps its picture.
void Shot(QWidget* w, const QString& name, bool natural = true) {
    if (natural) w->adjustSize();
    w->show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    const QString file = outDir + "/" + name + ".png";
    if (!w->grab().save(file)) {
        std::cerr << "tablo-screenshots: не удалось записать " << file.toStdString() << std::endl;
        std::exit(1);
    }
    ++written;
    std::cout << file.toStdString() << std::endl;
}

// The project window's dialogs: each is drawn, then answered as the tour needs.
struct TShotDialogs : TProjDialogs {
    QString folder;       // the folder the chooser returns
    QString folderShot;   // the picture's name for the next folder chooser (empty: none)
    QString confirmShot;  // the picture's name for the next question (empty: none)
    bool confirmAnswer = false;

    TSaveAnswer AskSaveChanges(QWidget* parent) override {
        auto box = SaveChangesBox(parent);
        Shot(box.get(), "save-changes-question");
        return TSaveAnswer::Cancel;
    }
    bool Confirm(QWidget* parent, const QString& text, const QString& detail) override {
        auto box = QuestionBox(parent, text, detail);
        if (!confirmShot.isEmpty()) Shot(box.get(), confirmShot);
        return confirmAnswer;
    }
    QString ChooseFolder(QWidget* parent, const QString& prompt, const QString& start) override {
        TFolderDialog dialog("Выбор папки", prompt, start, parent);
        if (!folderShot.isEmpty()) Shot(&dialog, folderShot);
        return folder;
    }
};

// The core's messages and questions drawn as the editor shows them; questions are answered Yes.
struct TShotReporter : TReporter {
    QWidget* parent = nullptr;
    QString messageShot, questionShot;  // the pictures' names for the next boxes (empty: none)
    void Report(TBoxKind kind, const std::string& text) override {
        auto box = MessageBox(parent, kind, FromUtf8(text));
        if (!messageShot.isEmpty()) Shot(box.get(), messageShot);
        messageShot.clear();
    }
    bool Ask(const std::string& text) override {
        auto box = QuestionBox(parent, FromUtf8(text));
        if (!questionShot.isEmpty()) Shot(box.get(), questionShot);
        questionShot.clear();
        return true;
    }
};

int Run(int argc, char** argv) {
    QApplication qapp(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(TABLO_SOURCE_DIR "/docs/screenshots");
    QDir().mkpath(outDir);
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    ApplyEditorStyle(qapp);

    // A copy of the demo program folder, and editor settings of this run only.
    // A fixed place, so that the paths the pictures show stay the same from one run to the next.
    const QString tmp = QDir::temp().filePath("tablo-screenshots");
    const fs::path root = PathOf(tmp);
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(fs::path(TABLO_SOURCE_DIR) / "data" / "demo", root / "demo", fs::copy_options::recursive);
    const fs::path work = root / "demo" / "WorkDir";

    TShotReporter reporter;
    TStartupOptions options;
    options.programDir = root / "demo";
    TStartup app(options, reporter);
    TEditorSettings settings(QString::fromStdString((root / "tablo-editor.ini").string()));
    TShotDialogs dialogs;
    {
        TfrmMainProj window(app, reporter, dialogs, settings);
        reporter.parent = &window;
        window.resize(720, 560);
        window.show();
        window.OpenProject(work / "Demo.prj");
        window.Tree()->setCurrentIndex(window.Model().EntryIndex(0, 1));
        Shot(&window, "project-window", false);

        // The compilation into a folder that is not empty: the folder chooser, the question, the progress
        // and the result in the status bar.
        const fs::path out = root / "flash";
        fs::create_directories(out);
        std::ofstream(out / "readme.txt") << "x";
        dialogs.folder = NativeText(out);
        dialogs.folderShot = "compile-folder";
        dialogs.confirmShot = "compile-question";
        dialogs.confirmAnswer = true;
        bool progressShot = false;
        window.OnCompileProgress = [&] {
            if (progressShot || window.Progress()->TotalBar()->value() < 1) return;
            progressShot = true;
            Shot(&window, "project-window-compiling", false);
        };
        window.findChild<QAction*>("actCompile")->trigger();
        window.OnCompileProgress = nullptr;
        Shot(&window, "project-window-compiled", false);

        // A compilation that fails half-way: one box that says what is left in the folder.
        const fs::path broken = root / "broken";
        fs::create_directories(broken);
        std::ofstream(broken / "Sounds") << "a file where a folder goes";
        dialogs.folder = NativeText(broken);
        dialogs.folderShot.clear();
        dialogs.confirmShot.clear();
        reporter.messageShot = "compile-error";
        window.findChild<QAction*>("actCompile")->trigger();

        // Questions: deleting a group, applying the board templates, unsaved changes.
        window.Tree()->setCurrentIndex(window.Model().GroupIndex(1));
        dialogs.confirmAnswer = false;
        dialogs.confirmShot = "delete-group-question";
        window.findChild<QAction*>("actDelete")->trigger();
        dialogs.confirmShot = "apply-templates-question";
        window.findChild<QAction*>("actBusFormScripts")->trigger();
        window.findChild<QAction*>("actAddGroup")->trigger();
        window.findChild<QAction*>("actFileNew")->trigger();

        TAboutDialog about(&window);  // no program folder: it is a temporary one here
        Shot(&about, "about");
        window.Document().UndoStack()->clear();
        window.Document().UndoStack()->setClean();
    }
    {
        // The font editor on the demo's 8 x 16 font, a Cyrillic letter selected, and its dialogs.
        TFontDialogs fontDialogs;
        TMainForm editor(fontDialogs, reporter);
        editor.resize(900, 600);
        editor.Open(root / "demo" / "Fonts" / "8x16.fnt");
        const int letter = editor.Document().Font().Find(static_cast<uint8_t>(0xC1), false);  // Б
        editor.Select(std::max(letter, 0));
        Shot(&editor, "font-editor", false);
        TEditForm edit(editor.Document().Font().CharAt(std::max(letter, 0)), &editor);
        edit.resize(800, 420);
        Shot(&edit, "font-glyph-edit", false);
        TNewCharForm newChar(&editor);
        QKeyEvent altA(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier, 38, 0, 0, "a");
        newChar.TakeKey(&altA);
        Shot(&newChar, "font-new-char");
        TSizeForm size({8, 16, editor.Document().Font().Name()}, &editor);
        Shot(&size, "font-properties");
        Shot(SaveFormBox(&editor).get(), "font-save-question");
    }
    {
        // The script editor on the demo's first route, first stop: the front board selected and playing.
        TScriptDialogs scriptDialogs;
        TfrmTabMain editor(app, scriptDialogs, reporter);
        editor.resize(1100, 720);
        TRoute route;
        if (route.Load(work / "Route1.bus", &app.Stops(), reporter) == TRouteLoad::Ok && route.StopCount(0) > 0)
            editor.Document().LoadText(route.Stop(0, 0).Script);
        // The first board of the departure that has texts, its first text selected.
        TStrNode* event = editor.Document().Tree().Event(0);
        for (int i = 0; event && i < event->Count(); ++i)
            if (event->Child(i)->Count() > 0) {
                editor.Select(event->Child(i)->Child(0));
                break;
            }
        editor.StartPreview();
        editor.show();
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
        Shot(&editor, "script-editor", false);
        editor.StopPreview();
        TCharPicker picker(*app.Fonts().Font(0), &editor);
        picker.setWindowFlags(Qt::Dialog);  // a popup is not drawn offscreen
        Shot(&picker, "character-picker", false);
    }
    {
        // The sound chooser on the demo's sounds, and a stop's playlist in its editor panel.
        TOpenSoundFile chooser(NativeText(work), nullptr, true, true, true);
        chooser.OpenFolder(NativeText(work / "Sounds" / "ru"));
        if (chooser.Files()->count() > 2) chooser.Files()->setCurrentRow(2);
        Shot(&chooser, "sound-chooser", false);
        TRoute route;
        TPlayList playlist;
        if (route.Load(work / "Route1.bus", &app.Stops(), reporter) == TRouteLoad::Ok && route.StopCount(0) > 1)
            playlist = *route.Stop(0, 1).Events.PlayList(0);
        QUndoStack undo;
        TSimplePlayer player;
        TfPlayListEditor panel(playlist, undo, app.Setup(), player);
        panel.resize(420, 220);
        Shot(&panel, "playlist-editor", false);
        TPlayList backward;
        backward.Add("%0.\\Sounds\\service\\gong.mp3");
        TfrmExtSound ext(playlist, backward, app.Setup(), player);
        Shot(&ext, "external-speakers", false);
        TfrmSoundFiles service({StoredPath(work / "Sounds" / "service" / "gong.mp3"), "", ""}, app.Setup(), &player);
        Shot(&service, "service-sounds");
    }
    {
        // The script editor's dialogs.
        TfrmScrolling scrolling({{Cp("Добро пожаловать"), "", Cp("Следующая остановка")}, 0, kSpeedNormal}, app.Fonts(),
                                16);
        Shot(&scrolling, "scrolling-dialog", false);
        TfrmBlockParams block({kSpeedNormal, PauseWord(1, 50)});
        Shot(&block, "block-parameters");
        TfrmConfig config(app.EffectSpeeds());
        Shot(&config, "effect-speeds", false);
    }
    {
        // The stop database with a stop selected, and the stop editor on a demo stop with its points.
        TShotDialogs dialogs;
        TfrmBusStopsDB stops(app, dialogs, reporter);
        stops.resize(900, 520);
        const int vokzal = app.Stops().FindByName(Cp("Вокзал"));
        if (vokzal >= 0) stops.Select({app.Stops().Get(vokzal)});
        Shot(&stops, "stop-database", false);
        TfrmBusName editor(app.Stops(), app.Setup(), app.Fonts(), nullptr);
        if (vokzal >= 0) editor.StartEdit(*app.Stops().Get(vokzal));
        Shot(&editor, "stop-editor");
    }
    {
        // The route editor on a demo route, a stop selected and its boards playing.
        TShotDialogs dialogs;
        TfrmMain editor(app, dialogs, reporter);
        if (editor.OpenRoute(work / "Route1.bus")) {
            editor.resize(1100, 720);
            editor.SelectStop(0, 1);
            editor.show();
            editor.Play();
            // The previews draw their first frames on their own threads.
            for (int i = 0; i < 20; ++i) {
                QApplication::processEvents();
                QThread::msleep(50);
            }
            Shot(&editor, "route-editor", false);
            editor.StopPlay();
        }
    }
    {
        // The route parameters of the demo's first route and its colour dialog. The demo's boards have no
        // colours, so a copy of its profile makes the front and side boards colour boards and turns the
        // talking city on: the pictures then show every part of both dialogs.
        DeviceProfile profile = app.Profile();
        profile.Boards[0].Color = true;
        profile.Boards[1].Color = true;
        profile.UseSpCity = true;
        TRoute route;
        route.Load(work / "Route1.bus", &app.Stops(), reporter);
        TRouteParams params = TRouteParams::Of(route);
        if (params.color0 == 0 && params.color1 == 0) {
            params.color0 = 3;  // "Красный"
            params.color1 = 4;  // "Зеленый"
        }
        const int nameLimit = TfrmBusNum::kNumberAndName - static_cast<int>(params.number.size());
        TfrmBusNum parameters(params, profile, app.Fonts(), nameLimit);
        Shot(&parameters, "route-parameters");
        TfrmColorConfig colours(profile, params.boardColors, SectionColor(params.color0), SectionColor(params.color1));
        Shot(&colours, "route-colours");
    }
    {
        // The brightness window on the settings' table, and the schedule calendar with a few marked days: a
        // week of one file, a day of another, and 1 and 2 March being edited (marked) with a third.
        TfrmBrightness brightness(app.Setup().BrightnessTab, app.Profile());
        Shot(&brightness, "brightness");
        TCalendar calendar;
        const std::vector<std::string> a = {"%0.\\Sounds\\ru\\pl_kolasa.mp3"};
        const std::vector<std::string> b = {"%0.\\Sounds\\ru\\partizanskaya.mp3"};
        const std::vector<std::string> c = {"%0.\\Sounds\\ru\\pl_nezavisimosti.mp3", a[0]};
        for (int day = 1; day <= 7; ++day) calendar.Set(1, day, &a);
        calendar.Set(1, 8, &b);
        calendar.Set(5, 9, &c);
        calendar.Set(3, 1, &b);
        calendar.Set(3, 2, &b);
        TSimplePlayer player;
        TfrmCalendar calendarWindow(calendar, 2, app.Setup(), player);
        calendarWindow.Grid()->Drag(3, 1, 3, 2, false);
        Shot(&calendarWindow, "calendar", false);
    }
    {
        // The template dialog on the side board's list of stops, and the interior board's text templates
        // of "Остановка" with the preview of a line.
        TfrmTemplateConfig templates(app);
        templates.Boards()->setCurrentIndex(1);
        Shot(&templates, "templates", false);
        TEventTexts texts = app.Setup().ScriptTemplates[3].StrTemplates[2];
        texts[0][0] = {Cp("%g%Остановка: %r%%stop%"), 30};
        texts[0][1] = {Cp("Следующая: %next_stop%"), 30};
        texts[0][2] = {"%time% %date% %t_out%", 25};
        TfrmLanguagesTemplates languages(texts, app.Fonts());
        languages.Preview()->SetLine(texts[0][0].string);
        Shot(&languages, "language-templates", false);
    }
    {
        // The messages window with a message chosen and selected, and a stop's video playlist with a slide.
        TMessageDB& db = app.Messages();
        if (db.Count() < 2) db.Add(std::make_unique<TMessageElement>(Cp("Оплачивайте проезд при входе"), TGuid::New()));
        TMessageDbForm messages(db, {db.At(0).TextForm()});
        messages.findChild<QListWidget*>("lbMessages")->setCurrentRow(db.Count() - 1);
        Shot(&messages, "messages");
        TVideoPlayList videos;
        for (const char* name : {"\\Реклама.avi!01011231(00002400:1)", "\\Город.mp4!01011231(00002400:1)",
                                 "\\Схема маршрута.jpg!01011231(00002400:1)"})
            videos.Add(Cp(name));
        TfrmEditVideoPlayList video(videos, true, app.Setup(), reporter);
        video.Files()->item(1)->setSelected(true);
        Shot(&video, "video-playlist");
    }
    {
        // The check of the compiled folder with a sound and a board program taken away, and the ride of
        // the first route a few events in, its boards playing.
        const fs::path flash = root / "flash";
        const fs::path damaged = root / "flash-damaged";
        fs::copy(flash, damaged, fs::copy_options::recursive);
        const DeviceProfile profile = app.Profile();
        std::vector<TDiskFinding> found;
        const TFlashDisk compiled = ReadFlashDisk(flash, profile, found);
        if (const TDiskRoute* route = compiled.Route(0, 0); route && !route->directions.empty())
            for (const TDiskEvent& event : route->directions[0].events)
                if (event.stop == 2 && !event.sounds.empty()) {
                    fs::remove(damaged / event.sounds.back());
                    break;
                }
        fs::remove(damaged / "001" / "000" / "01001");
        TfrmDiskCheck check(NativeText(damaged), [damaged, profile] { return VerifyFlashDisk(damaged, profile); });
        check.OpenPlace = [](const TDiskPlace&) {};
        check.Recheck();
        check.resize(980, 420);
        check.show();
        Shot(&check, "disk-check", false);

        auto disk = std::make_shared<TFlashDisk>(ReadFlashDisk(flash, profile, found));
        TfrmRide ride(disk, 0, 0, 0, nullptr);
        ride.Ride();
        ride.show();
        for (int i = 0; i < 7; ++i) ride.NextEvent();
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(50);
        }
        Shot(&ride, "ride", false);
    }
    {
        // "Импорт GTFS" on the demo city's feed: the routes to choose, then what the import did.
        // The routes go to a folder of their own: the demo's work folder holds routes of the same numbers.
        const fs::path routes = root / "gtfs-routes";
        fs::create_directories(routes);
        TfrmGtfsImport gtfs(app.Stops(), routes);
        gtfs.resize(760, 560);
        gtfs.show();
        gtfs.LoadFeed(NativeText(root / "demo" / "gtfs"));
        Shot(&gtfs, "gtfs-import", false);
        gtfs.Import();
        Shot(&gtfs, "gtfs-imported", false);
    }
    fs::remove_all(root);
    std::cout << "tablo-screenshots: " << written << " pictures in " << outDir.toStdString() << std::endl;
    return 0;
}

}  // namespace
}  // namespace tablo

int main(int argc, char** argv) {
    // Pictures need no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return tablo::Run(argc, argv);
}
