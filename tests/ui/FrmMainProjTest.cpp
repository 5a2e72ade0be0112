// The project window on the offscreen platform: the demo project opened, groups and routes added,
// renamed and deleted, the project saved and loaded again, the board templates applied to all routes
// and the project compiled through the window's command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "TestSupport.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/Project.h"
#include "routedata/Route.h"
#include "startup/Startup.h"
#include "ui/EditorApp.h"
#include "ui/FrmMainProj.h"
#include "ui/QtReporter.h"
#include "ui/Style.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;

// The tests never need a display.
const bool kOffscreen = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}();

void EnsureApp() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

// Answers the window's dialogs as a user would, and counts them.
struct TTestDialogs : TProjDialogs {
    TSaveAnswer saveAnswer = TSaveAnswer::Cancel;
    QString openFile, saveFile, folder;
    QStringList routeFiles;
    int saveQuestions = 0, saveDialogs = 0;
    std::vector<std::string> chosenMessages;
    TSaveAnswer AskSaveChanges(QWidget*) override {
        ++saveQuestions;
        return saveAnswer;
    }
    QString OpenProjectFile(QWidget*, const QString&) override { return openFile; }
    QString SaveProjectFile(QWidget*, const QString&) override {
        ++saveDialogs;
        return saveFile;
    }
    QStringList RouteFiles(QWidget*, const QString&) override { return routeFiles; }
    QString ChooseFolder(QWidget*, const QString&, const QString&) override { return folder; }
    bool EditMessages(QWidget*, const TMessageDB&, std::vector<std::string>& messages) override {
        messages = chosenMessages;
        return true;
    }
};

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

class ProjectWindow : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path program = dir / "demo";
    fs::path work = program / "WorkDir";
    fs::path prj = work / "Demo.prj";
    TCollectingReporter reporter{true};
    TTestDialogs dialogs;
    std::unique_ptr<TStartup> app;
    std::unique_ptr<TfrmMainProj> window;

    ProjectWindow() {
        EnsureApp();
        test::CopyTree(test::SourceDataDir() / "demo", program);
        TStartupOptions options;
        options.programDir = program;
        app = std::make_unique<TStartup>(options, reporter);
        window = std::make_unique<TfrmMainProj>(*app, reporter, dialogs);
        window->resize(500, 600);
        window->show();
    }
    QTreeWidget& Tree() { return *window->Tree(); }
    std::vector<std::string> Texts(TBoxKind kind) const {
        std::vector<std::string> out;
        for (const auto& e : reporter.entries)
            if (e.kind == kind) out.push_back(e.text);
        return out;
    }
    void Open() {
        dialogs.openFile = Q(prj);
        window->actFileOpen->trigger();
        ASSERT_EQ(window->FileName(), prj);
    }
    // A route of its own: number 7, no stops.
    fs::path MakeRoute() {
        TRoute route;
        route.SetNumber("7");
        route.SetName(Cp("Тестовый"));
        const fs::path file = work / "Route7.bus";
        route.Save(file);
        return file;
    }
};

TEST_F(ProjectWindow, StartsWithOneEmptyGroupAndTheVersionInItsTitle) {
    EXPECT_EQ(window->windowTitle(), "Редактор маршрутов v" + QString(TABLO_TEST_VERSION));
    ASSERT_EQ(Tree().topLevelItemCount(), 1);
    EXPECT_EQ(Tree().topLevelItem(0)->text(0), "Группа 1");
    EXPECT_FALSE(window->Project().Modified());
    EXPECT_TRUE(window->FileName().empty());
    // Commands of windows that are not part of the editor yet are there but cannot be used.
    EXPECT_FALSE(window->actNewBus->isEnabled());
    EXPECT_FALSE(window->actBusStopsDB->isEnabled());
    // The demo profile has no display, calendar or video.
    EXPECT_FALSE(window->actMessages->isVisible());
    EXPECT_FALSE(window->actCalendar->isVisible());
    EXPECT_FALSE(window->actVideoDir->isVisible());
    EXPECT_FALSE(window->TotalBar()->isVisible());
}

TEST_F(ProjectWindow, DemoProjectEditedSavedReloadedGeneratedAndCompiled) {
    Open();
    ASSERT_EQ(Tree().topLevelItemCount(), 2);
    EXPECT_EQ(Tree().topLevelItem(0)->text(0), "Городские маршруты");
    EXPECT_EQ(Tree().topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(Tree().topLevelItem(1)->childCount(), 1);

    // A new group, renamed to a name longer than 16 characters, gets a route.
    window->actAddGroup->trigger();
    ASSERT_EQ(Tree().topLevelItemCount(), 3);
    EXPECT_EQ(Tree().topLevelItem(2)->text(0), "Группа");
    Tree().topLevelItem(2)->setText(0, "Пригородные маршруты");  // as the caption editor commits it
    EXPECT_EQ(Tree().topLevelItem(2)->text(0), "Пригородные марш");
    dialogs.routeFiles = {Q(MakeRoute())};
    window->actAddBus->trigger();
    ASSERT_EQ(Tree().topLevelItem(2)->childCount(), 1);
    EXPECT_EQ(Tree().topLevelItem(2)->child(0)->text(0), "   7-Тестовый");
    window->actAddBus->trigger();  // the same file again changes nothing
    EXPECT_EQ(Tree().topLevelItem(2)->childCount(), 1);
    EXPECT_TRUE(window->Project().Modified());

    // Saved to the file it came from, then loaded again.
    window->actFileSave->trigger();
    EXPECT_EQ(dialogs.saveDialogs, 0);
    EXPECT_FALSE(window->Project().Modified());
    window->actFileNew->trigger();
    EXPECT_EQ(dialogs.saveQuestions, 0);
    EXPECT_EQ(Tree().topLevelItemCount(), 1);
    Open();
    ASSERT_EQ(Tree().topLevelItemCount(), 3);
    EXPECT_EQ(Tree().topLevelItem(2)->text(0), "Пригородные марш");
    ASSERT_EQ(Tree().topLevelItem(2)->childCount(), 1);
    EXPECT_EQ(window->Project().Group(2).Item(0).Path(), StoredPath(work / "Route7.bus"));
    const std::string text = test::ReadFile(prj);
    EXPECT_NE(text.find(Cp("Пригородные марш\r\n- .\\Route7.bus\r\n")), std::string::npos) << text;

    // The board templates: every stop of the demo routes gets its script back.
    std::vector<fs::path> routes = {work / "Route1.bus", work / "Route100.bus", work / "Route25.bus"};
    for (const fs::path& r : routes) {
        TRoute route;
        ASSERT_EQ(route.Load(r, &app->Stops(), reporter), TRouteLoad::Ok);
        for (int p = 0; p < 2; ++p)
            for (int k = 0; k < route.StopCount(p); ++k) route.SetScript(p, k, "");
        route.Save(r);
    }
    reporter.entries.clear();
    window->actBusFormScripts->trigger();
    ASSERT_FALSE(Texts(TBoxKind::Confirmation).empty());
    EXPECT_EQ(Texts(TBoxKind::Confirmation)[0],
              "Вы уверены, что хотите сгенерировать скрипты табло для всех маршрутов проекта?");
    EXPECT_TRUE(Texts(TBoxKind::Error).empty()) << Texts(TBoxKind::Error)[0];
    EXPECT_FALSE(window->TotalBar()->isVisible());
    for (const fs::path& r : routes) {
        TRoute route;
        ASSERT_EQ(route.Load(r, &app->Stops(), reporter), TRouteLoad::Ok);
        ASSERT_GT(route.StopCount(0), 0) << r;
        for (int p = 0; p < 2; ++p)
            for (int k = 0; k < route.StopCount(p); ++k) EXPECT_FALSE(route.Stop(p, k).Script.empty()) << r << p << k;
    }

    // Compiled into a folder that is not empty: the question is answered Yes.
    ASSERT_TRUE(window->actCompile->isEnabled());
    const fs::path out = dir / "out";
    test::WriteFile(out / "old.txt", "x");
    dialogs.folder = Q(out);
    int reports = 0;
    bool barsShown = true;
    QString lastTotal;
    window->OnCompileProgress = [&] {
        ++reports;
        barsShown = barsShown && window->TotalBar()->isVisible() && window->BusBar()->isVisible();
        lastTotal = window->TotalBar()->text();
    };
    reporter.entries.clear();
    window->actCompile->trigger();
    ASSERT_FALSE(Texts(TBoxKind::Confirmation).empty());
    EXPECT_EQ(Texts(TBoxKind::Confirmation)[0],
              "Папка " + out.string() + " содержит файлы (1). Вы уверены, что хотите использовать данную папку?");
    const auto errors = Texts(TBoxKind::Error);
    ASSERT_TRUE(errors.empty()) << errors[0];
    EXPECT_GT(reports, 0);
    EXPECT_TRUE(barsShown);
    EXPECT_EQ(lastTotal, "Обработано маршрутов: 4/4");
    EXPECT_FALSE(window->TotalBar()->isVisible());
    EXPECT_FALSE(window->BusBar()->isVisible());
    EXPECT_EQ(app->Setup().OutDir, StoredPath(out));

    for (const char* f : {"ZOLVASYS/Fonts.dat", "ZOLVASYS/Fonts16.dat", "ZOLVASYS/Brigh.dat", "ZOLVASYS/Groups.inf",
                          "001/Routes.inf", "002/Routes.inf", "003/Routes.inf"})
        EXPECT_TRUE(fs::is_regular_file(out / f)) << f;
    EXPECT_EQ(test::ReadFile(out / "ZOLVASYS/Groups.inf").size(), 3u * 32);
    EXPECT_EQ(test::ReadFile(out / "001/Routes.inf").size(), 2u * 32);
    EXPECT_EQ(test::ReadFile(out / "003/Routes.inf").size(), 1u * 32);
    for (const char* d : {"001/000", "001/001", "002/000", "003/000", "Sounds"})
        EXPECT_TRUE(fs::is_directory(out / d)) << d;
    EXPECT_EQ(test::ReadFile(out / "old.txt"), "x");
}

TEST_F(ProjectWindow, RoutesWithoutStopsCompileIntoAnEmptyFolderWithoutAQuestion) {
    ASSERT_TRUE(window->actCompile->isEnabled());
    if (qEnvironmentVariableIsSet("TABLO_UI_SHOT")) ApplyEditorStyle(*qApp);
    dialogs.routeFiles = {Q(MakeRoute())};
    window->actAddBus->trigger();
    const fs::path out = dir / "out";
    fs::create_directories(out);
    dialogs.folder = Q(out);
    bool barsShown = true;
    QString lastTotal, lastStep;
    window->OnCompileProgress = [&] {
        barsShown = barsShown && window->TotalBar()->isVisible() && window->BusBar()->isVisible();
        lastTotal = window->TotalBar()->text();
        if (lastStep.isEmpty()) {
            lastStep = window->BusBar()->text();
            // TABLO_UI_SHOT=FILE.png keeps a picture of the window with its bars, to look at the look.
            if (qEnvironmentVariableIsSet("TABLO_UI_SHOT")) window->grab().save(qEnvironmentVariable("TABLO_UI_SHOT"));
        }
    };
    window->actCompile->trigger();
    ASSERT_TRUE(reporter.entries.empty()) << reporter.entries[0].text;
    EXPECT_TRUE(barsShown);
    EXPECT_EQ(lastTotal, "Обработано маршрутов: 1/1");
    EXPECT_EQ(lastStep, "Анализ звуковых файлов");
    EXPECT_FALSE(window->TotalBar()->isVisible());
    EXPECT_EQ(app->Setup().OutDir, StoredPath(out));
    for (const char* f : {"ZOLVASYS/Fonts.dat", "ZOLVASYS/Brigh.dat", "ZOLVASYS/Groups.inf", "001/Routes.inf"})
        EXPECT_TRUE(fs::is_regular_file(out / f)) << f;
    EXPECT_EQ(test::ReadFile(out / "ZOLVASYS/Groups.inf").size(), 32u);
    EXPECT_EQ(test::ReadFile(out / "001/Routes.inf").size(), 32u);
    EXPECT_TRUE(fs::is_directory(out / "001/000"));
    EXPECT_TRUE(fs::is_directory(out / "Sounds"));
}

TEST_F(ProjectWindow, CompileQuestionAnsweredNoWritesNothing) {
    ASSERT_TRUE(window->actCompile->isEnabled());
    TCollectingReporter no(false);
    TfrmMainProj w(*app, no, dialogs);
    const fs::path out = dir / "out";
    test::WriteFile(out / "old.txt", "x");
    fs::create_directories(out / "sub");
    dialogs.folder = Q(out);
    w.actCompile->trigger();
    ASSERT_EQ(no.entries.size(), 1u);
    EXPECT_NE(no.entries[0].text.find("содержит файлы (1) и папки (1). Вы уверены"), std::string::npos);
    EXPECT_FALSE(fs::exists(out / "ZOLVASYS"));
    EXPECT_NE(app->Setup().OutDir, StoredPath(out));
    // A folder that does not exist is ignored.
    dialogs.folder = Q(dir / "none");
    w.actCompile->trigger();
    EXPECT_EQ(no.entries.size(), 1u);
}

TEST_F(ProjectWindow, DeletingGroupsAndRoutes) {
    Open();
    // A group with one of its own routes, and a route of the other group.
    Tree().clearSelection();
    Tree().topLevelItem(0)->setSelected(true);
    Tree().topLevelItem(0)->child(1)->setSelected(true);
    Tree().topLevelItem(1)->child(0)->setSelected(true);
    reporter.entries.clear();
    window->actDelete->trigger();
    ASSERT_EQ(Texts(TBoxKind::Confirmation), std::vector<std::string>{"Вы действительно хотите удалить группу?"});
    ASSERT_EQ(window->Project().GroupCount(), 1);
    EXPECT_EQ(window->Project().Group(0).Name(), Cp("Радиальные маршруты"));
    EXPECT_EQ(window->Project().Group(0).Count(), 0);
    ASSERT_EQ(Tree().topLevelItemCount(), 1);

    // Deleting the only group leaves a new empty "Группа 1".
    Tree().topLevelItem(0)->setSelected(true);
    window->actDelete->trigger();
    ASSERT_EQ(Tree().topLevelItemCount(), 1);
    EXPECT_EQ(Tree().topLevelItem(0)->text(0), "Группа 1");
    EXPECT_EQ(window->Project().Group(0).Count(), 0);

    // Nothing selected: nothing happens; a route alone goes without a question.
    dialogs.saveAnswer = TProjDialogs::TSaveAnswer::No;
    Open();
    ASSERT_EQ(Tree().topLevelItemCount(), 2);
    Tree().clearSelection();
    window->actDelete->trigger();
    EXPECT_EQ(window->Project().GroupCount(), 2);
    reporter.entries.clear();
    Tree().topLevelItem(0)->child(0)->setSelected(true);
    window->actDelete->trigger();
    EXPECT_TRUE(reporter.entries.empty());
    EXPECT_EQ(window->Project().Group(0).Count(), 1);
}

TEST_F(ProjectWindow, UnsavedChangesQuestion) {
    Open();
    window->actAddGroup->trigger();
    // Cancel stops the command.
    dialogs.saveAnswer = TProjDialogs::TSaveAnswer::Cancel;
    window->actFileNew->trigger();
    EXPECT_EQ(Tree().topLevelItemCount(), 3);
    // No goes on without saving; the new project forgets the file, so the next save asks for a name.
    dialogs.saveAnswer = TProjDialogs::TSaveAnswer::No;
    window->actFileNew->trigger();
    EXPECT_EQ(Tree().topLevelItemCount(), 1);
    EXPECT_TRUE(window->FileName().empty());
    EXPECT_EQ(test::ReadFile(prj).find(Cp("Группа\r\n")), std::string::npos);
    // Yes with the save dialog cancelled stops; Yes with a name saves and goes on.
    window->actAddGroup->trigger();
    dialogs.saveAnswer = TProjDialogs::TSaveAnswer::Yes;
    window->actFileNew->trigger();
    EXPECT_EQ(dialogs.saveDialogs, 1);
    EXPECT_EQ(Tree().topLevelItemCount(), 2);
    dialogs.saveFile = Q(work / "Second");
    window->actFileNew->trigger();
    EXPECT_EQ(Tree().topLevelItemCount(), 1);
    EXPECT_EQ(test::ReadFile(work / "Second.prj").substr(0, 18), Cp("Группа 1\r\nГруппа\r\n"));
    EXPECT_EQ(test::ReadFile(prj).find(Cp("Группа\r\n")), std::string::npos);
}

TEST_F(ProjectWindow, ClosingAsksAboutUnsavedChanges) {
    window->actAddGroup->trigger();
    dialogs.saveAnswer = TProjDialogs::TSaveAnswer::Cancel;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    dialogs.saveAnswer = TProjDialogs::TSaveAnswer::No;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(dialogs.saveQuestions, 2);
}

TEST_F(ProjectWindow, FailedOpenKeepsProjectAndFileName) {
    Open();
    test::WriteFile(work / "Broken.prj", "- .\\Missing.bus\r\n");
    dialogs.openFile = Q(work / "Broken.prj");
    window->actFileOpen->trigger();
    EXPECT_FALSE(Texts(TBoxKind::Error).empty());
    EXPECT_EQ(window->FileName(), prj);
    EXPECT_EQ(Tree().topLevelItemCount(), 2);
}

TEST_F(ProjectWindow, TemplatesSkipARouteThatCannotBeRead) {
    Open();
    const std::string damaged = "<?xml version=\"1.0\"?><Route version=\"2\"><Passage";
    test::WriteFile(work / "Route25.bus", damaged);
    reporter.entries.clear();
    window->actBusFormScripts->trigger();
    const auto warnings = Texts(TBoxKind::Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("Route25.bus"), std::string::npos) << warnings.back();
    EXPECT_EQ(test::ReadFile(work / "Route25.bus"), damaged);
    TRoute route;
    EXPECT_EQ(route.Load(work / "Route1.bus", &app->Stops(), reporter), TRouteLoad::Ok);
}

TEST_F(ProjectWindow, DamagedSettingsRewriteNoRouteNoFlashDiskAndNoSettings) {
    const std::string damaged = "<Setup><TabloTemplates><Tablo Index=\"9\"/></TabloTemplates></Setup>";
    test::WriteFile(work / "Setup.cfg", damaged);
    window.reset();
    app = std::make_unique<TStartup>(TStartupOptions{program, {}, false}, reporter);
    window = std::make_unique<TfrmMainProj>(*app, reporter, dialogs);
    Open();
    const std::string route = test::ReadFile(work / "Route25.bus");
    const fs::path out = dir / "out";
    fs::create_directories(out);
    dialogs.folder = Q(out);
    QAction* const commands[] = {window->actBusFormScripts, window->actCompile, window->actVideoDir};
    for (QAction* command : commands) {
        SCOPED_TRACE(command->objectName().toStdString());
        reporter.entries.clear();
        command->trigger();
        const auto errors = Texts(TBoxKind::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Setup.cfg"), std::string::npos) << errors[0];
        EXPECT_TRUE(Texts(TBoxKind::Confirmation).empty());  // refused before any question
    }
    EXPECT_EQ(test::ReadFile(work / "Route25.bus"), route);
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_EQ(test::ReadFile(work / "Setup.cfg"), damaged);
    EXPECT_NE(app->Setup().VideoDir, StoredPath(out));
}

TEST_F(ProjectWindow, ProjectMessagesAreReplacedByTheChoice) {
    const std::string m = "{3DBC2A2F-C7A2-54BA-9E0D-CDF02E17E75A} " + Cp("Не забывайте свои вещи в салоне автобуса.");
    dialogs.chosenMessages = {m};
    window->actMessages->trigger();
    EXPECT_EQ(window->Project().Messages(), std::vector<std::string>{m});
    EXPECT_TRUE(window->Project().Modified());
}

TEST_F(ProjectWindow, NewWorkFolderIsStoredAndTheProgramRestarts) {
    const fs::path other = dir / "other";
    fs::create_directories(other);
    const std::string config = test::ReadFile(work / "Setup.cfg");
    int restarts = 0;
    window->OnRestart = [&] { ++restarts; };
    dialogs.folder = Q(dir / "none");  // a folder that does not exist is ignored
    window->actWorkDir->trigger();
    EXPECT_EQ(restarts, 0);
    dialogs.folder = Q(other);
    window->actWorkDir->trigger();
    EXPECT_EQ(restarts, 1);
    EXPECT_NE(test::ReadFile(program / "Travon.ini").find(StoredPath(other)), std::string::npos);
    EXPECT_EQ(app->Setup().WorkDir, StoredPath(other));
    EXPECT_EQ(test::ReadFile(work / "Setup.cfg"), config);
}

// The message boxes of the editor's reporter: Esc or closing a question is "No".
TEST(QtReporter, QuestionsAnsweredByButtonsEscAndClose) {
    EnsureApp();
    TQtReporter reporter;
    auto answerWith = [](std::function<void(QMessageBox&)> act) {
        QTimer::singleShot(0, [act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Подтверждение");
            act(*box);
        });
    };
    answerWith([](QMessageBox& b) { b.button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(reporter.Ask("Продолжить?"));
    answerWith([](QMessageBox& b) { b.reject(); });  // Esc
    EXPECT_FALSE(reporter.Ask("Продолжить?"));
    answerWith([](QMessageBox& b) { b.close(); });
    EXPECT_FALSE(reporter.Ask("Продолжить?"));
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Ошибка");
        EXPECT_EQ(box->text(), "Что-то не так");
        box->accept();
    });
    reporter.Error("Что-то не так");
}

TEST(EditorArgs, ProgramDirAndWrongCalls) {
    EXPECT_EQ(ParseEditorArgs({"--program-dir", "/x/y"}).programDir, fs::path("/x/y"));
    EXPECT_EQ(ParseEditorArgs({"--program-dir=/x"}).programDir, fs::path("/x"));
    EXPECT_TRUE(ParseEditorArgs({}).programDir.empty());
    EXPECT_TRUE(ParseEditorArgs({}).error.empty());
    EXPECT_FALSE(ParseEditorArgs({"--program-dir"}).error.empty());
    EXPECT_FALSE(ParseEditorArgs({"--bogus"}).error.empty());
    EXPECT_TRUE(ParseEditorArgs({"--help"}).help);
    const TEditorOptions both = ParseEditorArgs({"--program-dir", "/x", "a.prj"});
    EXPECT_EQ(both.project, fs::path("a.prj"));
    EXPECT_TRUE(both.error.empty());
    EXPECT_FALSE(ParseEditorArgs({"a.prj", "b.prj"}).error.empty());
}

}  // namespace
}  // namespace tablo
