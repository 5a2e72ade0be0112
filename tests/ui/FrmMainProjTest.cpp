// The project window on the offscreen platform: the demo project opened, groups and routes added,
// renamed, dragged and deleted with undo, the project saved and loaded again, the board templates applied
// to all routes and the project compiled through the window's commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include "QtSupport.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/Project.h"
#include "routedata/Route.h"
#include "startup/Startup.h"
#include "ui/EditorApp.h"
#include "ui/EditorSettings.h"
#include "ui/QtReporter.h"
#include "ui/QtText.h"
#include "ui/Style.h"
#include "ui/documents/ProjectDocument.h"
#include "ui/models/ProjectModel.h"
#include "ui/widgets/ProgressPanel.h"
#include "ui/windows/FrmMainProj.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::Q;

// Each test builds a project window over the editor fixture, with fake dialogs answering every
// question. The helpers below reach the tree model by group and entry number.
class ProjectWindow : public ::testing::Test, public test::TEditorFixture {
protected:
    std::unique_ptr<TfrmMainProj> window;

    ProjectWindow() { NewWindow(); }
    // The old window is destroyed before the new one is built, so only one window exists at a
    // time.
    void NewWindow() {
        window.reset();
        window = std::make_unique<TfrmMainProj>(*app, reporter, dialogs, *settings);
        window->resize(500, 600);
        window->show();
    }
    QAction* Act(const char* name) const {
        auto* a = window->findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    const TProject& Project() const { return window->Document().Project(); }
    TProjectModel& Model() const { return window->Model(); }
    int Groups() const { return Model().rowCount(); }
    int Entries(int g) const { return Model().rowCount(Model().GroupIndex(g)); }
    // With j < 0 this reads the group's own row, otherwise route entry j inside group g.
    QString Text(int g, int j = -1) const {
        return Model().data(j < 0 ? Model().GroupIndex(g) : Model().EntryIndex(g, j)).toString();
    }
    // Selects the nodes (group, entry; entry -1 for the group itself).
    void SelectNodes(std::initializer_list<std::pair<int, int>> nodes) {
        QItemSelectionModel* sel = window->Tree()->selectionModel();
        sel->clearSelection();
        for (auto [g, j] : nodes) {
            const QModelIndex i = j < 0 ? Model().GroupIndex(g) : Model().EntryIndex(g, j);
            // Select adds each node to the selection and also makes it current, so the last pair
            // listed ends up as the current index.
            sel->setCurrentIndex(i, QItemSelectionModel::Select);
        }
    }
    QString Status() const { return window->statusBar()->currentMessage(); }
    QProgressBar* TotalBar() const { return window->Progress()->TotalBar(); }
    QProgressBar* BusBar() const { return window->Progress()->StepBar(); }
    // Opens through the File Open command with the fake dialog's file, then checks that the
    // document names the demo project.
    void Open() {
        dialogs.openFile = Q(prj);
        Act("actFileOpen")->trigger();
        ASSERT_EQ(window->Document().FileName(), prj);
    }
};

TEST_F(ProjectWindow, StartsWithOneEmptyGroupAndTheTitleFollowsTheUndoStack) {
    // The title ends with the version string the test build is given.
    const QString title = "Редактор маршрутов v" + QString(TABLO_TEST_VERSION);
    // "[*]" is Qt's placeholder for the modified mark, shown only while isWindowModified() is
    // true.
    EXPECT_EQ(window->windowTitle(), "Новый проект[*] — " + title);
    EXPECT_FALSE(window->isWindowModified());
    ASSERT_EQ(Groups(), 1);
    EXPECT_EQ(Text(0), "Группа 1");
    EXPECT_EQ(window->findChild<QLabel*>("lbProjectPath")->text(), "Проект не сохранён");
    // Commands of windows that are not part of the editor yet are there but say why they cannot be used.
    Act("actBrightness")->trigger();
    EXPECT_EQ(dialogs.brightnessWindows, 1);
    // The stop database opens on the program's database.
    Act("actBusStopsDB")->trigger();
    EXPECT_EQ(dialogs.stopWindows, 1);
    // On an empty undo stack Undo is disabled, and its tooltip adds why.
    EXPECT_FALSE(Act("actUndo")->isEnabled());
    EXPECT_EQ(Act("actUndo")->toolTip(), "Отменить (Ctrl+Z) — нечего отменять");
    EXPECT_EQ(Act("actFileOpen")->toolTip(), "Открыть проект (Ctrl+O)");
    // Every tool button says what it does.
    for (QToolButton* b : window->findChild<QToolBar*>("tbMain")->findChildren<QToolButton*>())
        if (b->defaultAction()) {
            EXPECT_FALSE(b->toolTip().isEmpty()) << b->defaultAction()->objectName().toStdString();
        }
    // The demo profile has no display, calendar or video.
    EXPECT_FALSE(Act("actMessages")->isVisible());
    EXPECT_FALSE(Act("actCalendar")->isVisible());
    EXPECT_FALSE(Act("actVideoDir")->isVisible());
    // The progress bars stay hidden while nothing is compiling.
    EXPECT_FALSE(TotalBar()->isVisible());

    Open();
    EXPECT_EQ(window->windowTitle(), "Demo.prj[*] — " + title);
    EXPECT_EQ(window->findChild<QLabel*>("lbProjectPath")->toolTip(), Q(prj));
    Act("actAddGroup")->trigger();
    EXPECT_TRUE(window->isWindowModified());
    // The undo action's text names the command it would undo.
    EXPECT_EQ(Act("actUndo")->text(), "Отменить: Добавить группу");
    Act("actUndo")->trigger();
    // Undoing back to the opened state clears the mark: the window follows the undo stack's clean
    // state, not merely whether anything was done.
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(Groups(), 2);
    Act("actRedo")->trigger();
    EXPECT_TRUE(window->isWindowModified());
    // The demo has 2 groups. Added and undone leaves 2; redone gives 3.
    EXPECT_EQ(Groups(), 3);
}

TEST_F(ProjectWindow, DemoProjectEditedSavedReloadedGeneratedAndCompiled) {
    Open();
    ASSERT_EQ(Groups(), 2);
    EXPECT_EQ(Text(0), "Городские маршруты");
    EXPECT_EQ(Entries(0), 2);
    EXPECT_EQ(Entries(1), 1);
    // The status counts groups and routes: 2 groups holding 2 + 1 = 3 routes.
    EXPECT_EQ(Status(), "Проект открыт: групп — 2, 3 маршрута");

    // A new group, renamed to a name longer than 16 characters, gets a route.
    Act("actAddGroup")->trigger();
    ASSERT_EQ(Groups(), 3);
    // A group added to an opened project is named "Группа", while a new project's first group is
    // "Группа 1".
    EXPECT_EQ(Text(2), "Группа");
    // The name is typed into a field that takes no more than 16 characters.
    window->Tree()->edit(Model().GroupIndex(2));
    auto* editor = window->Tree()->findChild<QLineEdit*>("edGroupName");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 16);
    // setData is called directly because the editor's 16-character limit would stop a longer name
    // being typed. The model keeps only the first 16 characters.
    Model().setData(Model().GroupIndex(2), "Пригородные маршруты");  // as a longer name would come
    EXPECT_EQ(Text(2), "Пригородные марш");
    dialogs.routeFiles = {Q(MakeRoute())};
    Act("actAddBus")->trigger();
    ASSERT_EQ(Entries(2), 1);
    // The entry shows the route's number and name, "7-Тестовый", after three leading spaces. The
    // new route becomes the tree's current item.
    EXPECT_EQ(Text(2, 0), "   7-Тестовый");
    EXPECT_EQ(window->Tree()->currentIndex(), Model().EntryIndex(2, 0));
    // The fake dialog returns the same file again, and a route already in the group is not added
    // twice.
    Act("actAddBus")->trigger();  // the same file again changes nothing
    EXPECT_EQ(Entries(2), 1);
    EXPECT_TRUE(window->Document().IsModified());

    // Saved to the file it came from, then loaded again.
    Act("actFileSave")->trigger();
    // The project has a file name, so Save writes there without showing the save-as dialog.
    EXPECT_EQ(dialogs.saveDialogs, 0);
    EXPECT_FALSE(window->Document().IsModified());
    EXPECT_EQ(Status(), "Проект сохранён: " + Q(prj));
    Act("actFileNew")->trigger();
    // Nothing is modified after the save, so New asks no question.
    EXPECT_EQ(dialogs.saveQuestions, 0);
    EXPECT_EQ(Groups(), 1);
    Open();
    ASSERT_EQ(Groups(), 3);
    EXPECT_EQ(Text(2), "Пригородные марш");
    ASSERT_EQ(Entries(2), 1);
    // The route is stored relative to the work folder; the saved text lists it as ".\Route7.bus"
    // on the line after its group.
    EXPECT_EQ(Project().Group(2).Item(0).Path(), StoredPath(work / "Route7.bus"));
    const std::string text = test::ReadFile(prj);
    EXPECT_NE(text.find(Cp("Пригородные марш\r\n- .\\Route7.bus\r\n")), std::string::npos) << text;

    // The board templates: every stop of the demo routes gets its script back.
    std::vector<fs::path> routes = {work / "Route1.bus", work / "Route100.bus", work / "Route25.bus"};
    // Each stop's script is cleared first, so the check after the command can only pass if the
    // command wrote them.
    for (const fs::path& r : routes) {
        TRoute route;
        ASSERT_EQ(route.Load(r, &app->Stops(), reporter), TRouteLoad::Ok);
        // p runs over the route's two directions and k over each direction's stops.
        for (int p = 0; p < 2; ++p)
            for (int k = 0; k < route.StopCount(p); ++k) route.SetScript(p, k, "");
        route.Save(r);
    }
    // Messages from the loads above are dropped so that only the command's own reports are
    // checked.
    reporter.entries.clear();
    Act("actBusFormScripts")->trigger();
    ASSERT_EQ(dialogs.confirmations.size(), 1u);
    EXPECT_EQ(dialogs.confirmations[0],
              "Вы уверены, что хотите сгенерировать скрипты табло для всех маршрутов проекта?");
    EXPECT_NE(dialogs.confirmationDetails[0].indexOf("нельзя отменить"), -1);
    EXPECT_TRUE(Texts(TBoxKind::Error).empty()) << Texts(TBoxKind::Error)[0];
    EXPECT_FALSE(TotalBar()->isVisible());
    // Four routes are written: the three demo files plus Route7.bus, added above.
    EXPECT_EQ(Status(), "Шаблоны табло применены: 4 маршрута записано, пропущено — 0");
    for (const fs::path& r : routes) {
        TRoute route;
        ASSERT_EQ(route.Load(r, &app->Stops(), reporter), TRouteLoad::Ok);
        ASSERT_GT(route.StopCount(0), 0) << r;
        for (int p = 0; p < 2; ++p)
            for (int k = 0; k < route.StopCount(p); ++k) EXPECT_FALSE(route.Stop(p, k).Script.empty()) << r << p << k;
    }

    // Compiled into a folder that is not empty: the question is answered Yes. The folder dialog offers
    // the work folder while the last output folder does not exist.
    ASSERT_TRUE(Act("actCompile")->isEnabled());
    const fs::path out = dir / "out";
    test::WriteFile(out / "old.txt", "x");
    dialogs.folder = Q(out);
    // The progress callback records how often it ran, whether both bars were shown each time, and
    // the last total text.
    int reports = 0;
    bool barsShown = true;
    QString lastTotal;
    window->OnCompileProgress = [&] {
        ++reports;
        // barsShown stays true only if every report saw both bars visible.
        barsShown = barsShown && TotalBar()->isVisible() && BusBar()->isVisible();
        lastTotal = TotalBar()->text();
    };
    reporter.entries.clear();
    Act("actCompile")->trigger();
    ASSERT_EQ(dialogs.folderPrompts.size(), 1u);
    EXPECT_EQ(dialogs.folderPrompts[0],
              "Выберите папку для сохранения маршрута.\r\nВНИМАНИЕ! Рекомендуется использовать пустую папку!");
    EXPECT_EQ(dialogs.folderStarts[0], Q(work));
    ASSERT_EQ(dialogs.confirmations.size(), 2u);
    EXPECT_EQ(dialogs.confirmations[1],
              Q(out).prepend("Папка ") + " содержит файлы (1). Вы уверены, что хотите использовать данную папку?");
    EXPECT_NE(dialogs.confirmationDetails[1].indexOf("будут заменены"), -1);
    const auto errors = Texts(TBoxKind::Error);
    ASSERT_TRUE(errors.empty()) << errors[0];
    EXPECT_GT(reports, 0);
    EXPECT_TRUE(barsShown);
    // The total bar ends at 4/4, one count per route.
    EXPECT_EQ(lastTotal, "Обработано маршрутов: 4/4");
    EXPECT_FALSE(TotalBar()->isVisible());
    // A finished compilation stores its folder in the setup; the last lines of this test see the
    // next compile offer it.
    EXPECT_EQ(app->Setup().OutDir, StoredPath(out));
    EXPECT_TRUE(Status().startsWith("Файлы для флэш-диска готовы: 4 маршрута, файлов в папке — "))
        << Status().toStdString();
    EXPECT_TRUE(Status().endsWith(" (" + Q(out) + ")")) << Status().toStdString();

    for (const char* f : {"ZOLVASYS/Fonts.dat", "ZOLVASYS/Fonts16.dat", "ZOLVASYS/Brigh.dat", "ZOLVASYS/Groups.inf",
                          "001/Routes.inf", "002/Routes.inf", "003/Routes.inf"})
        EXPECT_TRUE(fs::is_regular_file(out / f)) << f;
    // Each index file holds one 32-byte record per item: three in Groups.inf for three groups, two
    // in 001 for the first group's routes, one in 003 for the new group's Route7.
    EXPECT_EQ(test::ReadFile(out / "ZOLVASYS/Groups.inf").size(), 3u * 32);
    EXPECT_EQ(test::ReadFile(out / "001/Routes.inf").size(), 2u * 32);
    EXPECT_EQ(test::ReadFile(out / "003/Routes.inf").size(), 1u * 32);
    // Group 1 has two routes, so 001 gets route folders 000 and 001; each other group gets one.
    for (const char* d : {"001/000", "001/001", "002/000", "003/000", "Sounds"})
        EXPECT_TRUE(fs::is_directory(out / d)) << d;
    // The file already in the folder is left in place.
    EXPECT_EQ(test::ReadFile(out / "old.txt"), "x");

    // The next compilation offers the folder of the last one.
    dialogs.folder.clear();
    Act("actCompile")->trigger();
    EXPECT_EQ(dialogs.folderStarts.back(), Q(out));
}

TEST_F(ProjectWindow, RoutesWithoutStopsCompileIntoAnEmptyFolderWithoutAQuestion) {
    // With TABLO_UI_SHOT set, the editor's style is applied first so the saved picture shows it.
    if (qEnvironmentVariableIsSet("TABLO_UI_SHOT")) ApplyEditorStyle(*qApp);
    dialogs.routeFiles = {Q(MakeRoute())};
    Act("actAddBus")->trigger();
    const fs::path out = dir / "out";
    // The folder exists and is empty, so no overwrite question is asked.
    fs::create_directories(out);
    dialogs.folder = Q(out);
    bool barsShown = true;
    QString lastTotal, lastStep;
    window->OnCompileProgress = [&] {
        barsShown = barsShown && TotalBar()->isVisible() && BusBar()->isVisible();
        lastTotal = TotalBar()->text();
        // Only the first step text is kept: for this route the first step is the sound analysis.
        if (lastStep.isEmpty()) {
            lastStep = BusBar()->text();
            // TABLO_UI_SHOT=FILE.png keeps a picture of the window with its bars, to look at the look.
            if (qEnvironmentVariableIsSet("TABLO_UI_SHOT")) window->grab().save(qEnvironmentVariable("TABLO_UI_SHOT"));
        }
    };
    Act("actCompile")->trigger();
    ASSERT_TRUE(reporter.entries.empty()) << reporter.entries[0].text;
    EXPECT_TRUE(barsShown);
    EXPECT_EQ(lastTotal, "Обработано маршрутов: 1/1");
    EXPECT_EQ(lastStep, "Анализ звуковых файлов");
    EXPECT_FALSE(TotalBar()->isVisible());
    EXPECT_EQ(app->Setup().OutDir, StoredPath(out));
    for (const char* f : {"ZOLVASYS/Fonts.dat", "ZOLVASYS/Brigh.dat", "ZOLVASYS/Groups.inf", "001/Routes.inf"})
        EXPECT_TRUE(fs::is_regular_file(out / f)) << f;
    // One group with one route: a single 32-byte record in each index file.
    EXPECT_EQ(test::ReadFile(out / "ZOLVASYS/Groups.inf").size(), 32u);
    EXPECT_EQ(test::ReadFile(out / "001/Routes.inf").size(), 32u);
    EXPECT_TRUE(fs::is_directory(out / "001/000"));
    EXPECT_TRUE(fs::is_directory(out / "Sounds"));
}

TEST_F(ProjectWindow, CompileQuestionAnsweredNoWritesNothing) {
    // A separate window with its own reporter, which must receive nothing when the folder question
    // is answered No.
    TCollectingReporter no(false);
    TfrmMainProj w(*app, no, dialogs, *settings);
    const fs::path out = dir / "out";
    test::WriteFile(out / "old.txt", "x");
    fs::create_directories(out / "sub");
    dialogs.folder = Q(out);
    dialogs.confirmAnswer = false;
    w.findChild<QAction*>("actCompile")->trigger();
    ASSERT_EQ(dialogs.confirmations.size(), 1u);
    // The question counts files and folders separately: one of each here.
    EXPECT_NE(dialogs.confirmations[0].indexOf("содержит файлы (1) и папки (1). Вы уверены"), -1);
    EXPECT_TRUE(no.entries.empty());
    EXPECT_FALSE(fs::exists(out / "ZOLVASYS"));
    // A refused compilation does not store its folder as OutDir.
    EXPECT_NE(app->Setup().OutDir, StoredPath(out));
    EXPECT_EQ(w.statusBar()->currentMessage(), "Подготовка файлов отменена");
    // A folder that does not exist is ignored.
    dialogs.folder = Q(dir / "none");
    w.findChild<QAction*>("actCompile")->trigger();
    // Still one confirmation: a folder that does not exist is dropped before the question is
    // asked.
    EXPECT_EQ(dialogs.confirmations.size(), 1u);
}

TEST_F(ProjectWindow, AFailedCompilationIsOneBoxAndNotTheNextDefault) {
    Open();
    const fs::path out = dir / "out";
    // A file named Sounds sits where the compilation needs a folder, so the compilation fails.
    test::WriteFile(out / "Sounds", "a file where a folder goes");
    dialogs.folder = Q(out);
    const std::string before = app->Setup().OutDir;
    reporter.entries.clear();
    Act("actCompile")->trigger();
    const auto errors = Texts(TBoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 checks that the message starts with this first line.
    EXPECT_EQ(errors[0].rfind("Файлы для флэш-диска не подготовлены.\n", 0), 0u) << errors[0];
    // The same single message also warns that files may have been left in the folder.
    EXPECT_NE(errors[0].find("могли остаться файлы"), std::string::npos) << errors[0];
    EXPECT_EQ(app->Setup().OutDir, before);
    EXPECT_FALSE(TotalBar()->isVisible());
    EXPECT_EQ(Status(), "Подготовка файлов прервана ошибкой");
}

TEST_F(ProjectWindow, DeletingGroupsAndRoutesIsUndoable) {
    Open();
    // The document's text before the deletion, so undo can be checked as an exact restoration.
    const std::string original = window->Document().Text();
    // A group with one of its own routes, and a route of the other group.
    SelectNodes({{0, -1}, {0, 1}, {1, 0}});
    Act("actDelete")->trigger();
    // One question covers the whole selection, worded for the group because a group is among the
    // nodes.
    ASSERT_EQ(dialogs.confirmations, std::vector<QString>{"Вы действительно хотите удалить группу?"});
    // The details name the group and count its routes: group 0 had two.
    EXPECT_NE(dialogs.confirmationDetails[0].indexOf("«Городские маршруты» и её маршруты (2)"), -1);
    ASSERT_EQ(Groups(), 1);
    // Group 0 went with its routes, and so did the only route of group 1, which is left empty.
    EXPECT_EQ(Text(0), "Радиальные маршруты");
    EXPECT_EQ(Entries(0), 0);
    Act("actUndo")->trigger();
    EXPECT_EQ(window->Document().Text(), original);
    EXPECT_EQ(Entries(0), 2);

    // Deleting the only group leaves a new empty "Группа 1".
    SelectNodes({{0, -1}, {1, -1}});
    Act("actDelete")->trigger();
    ASSERT_EQ(Groups(), 1);
    EXPECT_EQ(Text(0), "Группа 1");
    Act("actUndo")->trigger();
    EXPECT_EQ(window->Document().Text(), original);

    // The question answered No deletes nothing; nothing selected: nothing happens.
    dialogs.confirmAnswer = false;
    SelectNodes({{1, -1}});
    Act("actDelete")->trigger();
    EXPECT_EQ(Groups(), 2);
    window->Tree()->selectionModel()->clearSelection();
    // With nothing selected Delete is disabled, and the tooltip gives the reason.
    EXPECT_FALSE(Act("actDelete")->isEnabled());
    EXPECT_EQ(Act("actDelete")->toolTip(), "Удалить (Del) — ничего не выбрано");

    // A route alone goes without a question, and the selection moves to the next route.
    dialogs.confirmations.clear();
    // After the undo, group 0 has two routes again. Deleting entry 0 leaves one, and the route
    // that was entry 1 becomes entry 0 and is selected.
    SelectNodes({{0, 0}});
    Act("actDelete")->trigger();
    EXPECT_TRUE(dialogs.confirmations.empty());
    ASSERT_EQ(Entries(0), 1);
    EXPECT_EQ(window->Tree()->currentIndex(), Model().EntryIndex(0, 0));
    EXPECT_TRUE(window->Tree()->selectionModel()->isSelected(Model().EntryIndex(0, 0)));
}

TEST_F(ProjectWindow, RoutesDraggedBetweenGroupsAndFilesDropped) {
    Open();
    // Dragging through the view's model as a drop on the second group.
    std::unique_ptr<QMimeData> data(Model().mimeData({Model().EntryIndex(0, 0)}));
    // Row -1 with the group as parent is a drop onto the group itself, not between rows.
    // MoveAction takes the route out of group 0.
    Model().dropMimeData(data.get(), Qt::MoveAction, -1, 0, Model().GroupIndex(1));
    EXPECT_EQ(Entries(0), 1);
    EXPECT_EQ(Entries(1), 2);
    EXPECT_TRUE(window->isWindowModified());
    Act("actUndo")->trigger();
    EXPECT_EQ(Entries(0), 2);

    // A route file from a file manager joins the group it is dropped on; a project file is opened.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(Q(MakeRoute()))});
    // After the undo group 1 has one route; the dropped file makes two, and the new route lists
    // first.
    Model().dropMimeData(&files, Qt::CopyAction, -1, 0, Model().GroupIndex(1));
    ASSERT_EQ(Entries(1), 2);
    EXPECT_EQ(Text(1, 0), "   7-Тестовый");
    dialogs.saveAnswer = TProjDialogs::TSaveAnswer::No;
    files.setUrls({QUrl::fromLocalFile(Q(prj))});
    // A project file dropped anywhere opens that project. The unsaved route asks the save
    // question; No discards it, so group 1 is back to one route and the window is unmodified.
    Model().dropMimeData(&files, Qt::CopyAction, -1, 0, {});
    EXPECT_EQ(dialogs.saveQuestions, 1);
    EXPECT_EQ(Entries(1), 1);
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(ProjectWindow, RecentProjectsSurviveARestartAndAMissingOneIsDropped) {
    Open();
    const fs::path second = work / "Second.prj";
    dialogs.saveFile = Q(second);
    Act("actFileSaveAs")->trigger();
    // Save As puts the new file first in the recent list and the opened one after it.
    EXPECT_EQ(settings->RecentProjects(), (QStringList{Q(second), Q(prj)}));

    // A new window with settings read anew: the list is there, newest first.
    settings = std::make_unique<TEditorSettings>(Q(dir / "tablo-editor.ini"));
    NewWindow();
    auto* recent = window->findChild<QMenu*>("mnuRecent");
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->isEnabled());
    // The second recent entry is the older project, Demo.prj.
    Act("actRecent2")->trigger();
    EXPECT_EQ(window->Document().FileName(), prj);
    fs::remove(second);
    // Opening Demo.prj moved it to the front, so entry 2 is now the deleted Second.prj. Opening it
    // gives one error and removes it from the list.
    Act("actRecent2")->trigger();  // now Second.prj, which is gone
    ASSERT_EQ(Texts(TBoxKind::Error).size(), 1u);
    EXPECT_EQ(settings->RecentProjects(), QStringList{Q(prj)});
    // Twelve additions overflow the list: it is cut to kRecentProjects entries, and the newest,
    // 11, comes first.
    for (int i = 0; i < 12; ++i) settings->AddRecentProject(QString("/p/%1.prj").arg(i));
    EXPECT_EQ(settings->RecentProjects().size(), TEditorSettings::kRecentProjects);
    EXPECT_EQ(settings->RecentProjects().first(), "/p/11.prj");
}

TEST_F(ProjectWindow, AProjectFileThatIsNotTextIsRefused) {
    Open();
    // The length 16 is passed so the string keeps its embedded zero bytes.
    test::WriteFile(work / "Binary.prj", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    dialogs.saveAnswer = TProjDialogs::TSaveAnswer::No;
    EXPECT_FALSE(window->OpenProject(work / "Binary.prj"));
    const auto errors = Texts(TBoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("не текстовый файл"), std::string::npos) << errors[0];
    // The refused file leaves the open project and its file name as they were.
    EXPECT_EQ(window->Document().FileName(), prj);
    EXPECT_EQ(Groups(), 2);
}

TEST_F(ProjectWindow, UnsavedChangesQuestion) {
    Open();
    Act("actAddGroup")->trigger();
    // Cancel stops the command.
    dialogs.saveAnswer = TProjDialogs::TSaveAnswer::Cancel;
    Act("actFileNew")->trigger();
    EXPECT_EQ(Groups(), 3);
    // No goes on without saving; the new project forgets the file, so the next save asks for a name.
    dialogs.saveAnswer = TProjDialogs::TSaveAnswer::No;
    Act("actFileNew")->trigger();
    EXPECT_EQ(Groups(), 1);
    // The empty file name means the next save has to ask for a name.
    EXPECT_TRUE(window->Document().FileName().empty());
    // No saved nothing, so the added group's line never reached Demo.prj.
    EXPECT_EQ(test::ReadFile(prj).find(Cp("Группа\r\n")), std::string::npos);
    // Yes with the save dialog cancelled stops; Yes with a name saves and goes on.
    Act("actAddGroup")->trigger();
    dialogs.saveAnswer = TProjDialogs::TSaveAnswer::Yes;
    Act("actFileNew")->trigger();
    // The fake save dialog returns no name, so the save is cancelled and New stops, keeping the 2
    // groups.
    EXPECT_EQ(dialogs.saveDialogs, 1);
    EXPECT_EQ(Groups(), 2);
    // The name is given without an extension, and the file is saved as Second.prj.
    dialogs.saveFile = Q(work / "Second");
    Act("actFileNew")->trigger();
    EXPECT_EQ(Groups(), 1);
    // 18 bytes cover both lines at one byte per character: "Группа 1" plus CR LF is 10, and
    // "Группа" plus CR LF is 8.
    EXPECT_EQ(test::ReadFile(work / "Second.prj").substr(0, 18), Cp("Группа 1\r\nГруппа\r\n"));
    EXPECT_EQ(test::ReadFile(prj).find(Cp("Группа\r\n")), std::string::npos);
}

TEST_F(ProjectWindow, ClosingAsksAboutUnsavedChanges) {
    Act("actAddGroup")->trigger();
    dialogs.saveAnswer = TProjDialogs::TSaveAnswer::Cancel;
    // Cancel refuses the close, so close() returns false and the window stays shown.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    dialogs.saveAnswer = TProjDialogs::TSaveAnswer::No;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(dialogs.saveQuestions, 2);
    // Undone back to the saved state: no question.
    NewWindow();
    Act("actAddGroup")->trigger();
    Act("actUndo")->trigger();
    // Undo returned to the clean state, so closing asks nothing and the count stays at 2.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(dialogs.saveQuestions, 2);
}

TEST_F(ProjectWindow, FailedOpenKeepsProjectAndFileName) {
    Open();
    // A project naming a route file that does not exist cannot be loaded.
    test::WriteFile(work / "Broken.prj", "- .\\Missing.bus\r\n");
    dialogs.openFile = Q(work / "Broken.prj");
    Act("actFileOpen")->trigger();
    EXPECT_FALSE(Texts(TBoxKind::Error).empty());
    EXPECT_EQ(window->Document().FileName(), prj);
    EXPECT_EQ(Groups(), 2);
}

TEST_F(ProjectWindow, TemplatesSkipARouteThatCannotBeRead) {
    Open();
    // The route text stops in the middle of an element.
    const std::string damaged = "<?xml version=\"1.0\"?><Route version=\"2\"><Passage";
    test::WriteFile(work / "Route25.bus", damaged);
    reporter.entries.clear();
    Act("actBusFormScripts")->trigger();
    const auto warnings = Texts(TBoxKind::Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("Route25.bus"), std::string::npos) << warnings.back();
    // The unreadable route is skipped and left byte for byte as it was.
    EXPECT_EQ(test::ReadFile(work / "Route25.bus"), damaged);
    // Of the demo's three routes, the damaged one is skipped and two are written.
    EXPECT_EQ(Status(), "Шаблоны табло применены: 2 маршрута записано, пропущено — 1");
    TRoute route;
    EXPECT_EQ(route.Load(work / "Route1.bus", &app->Stops(), reporter), TRouteLoad::Ok);
}

TEST_F(ProjectWindow, DamagedSettingsRewriteNoRouteNoFlashDiskAndNoSettings) {
    const std::string damaged = "<Setup><TabloTemplates><Tablo Index=\"9\"/></TabloTemplates></Setup>";
    test::WriteFile(work / "Setup.cfg", damaged);
    // The window is destroyed before app is replaced, because it was built on the old app.
    window.reset();
    // A new startup reads the damaged Setup.cfg.
    app = std::make_unique<TStartup>(TStartupOptions{program, {}, false}, reporter);
    NewWindow();
    Open();
    const std::string route = test::ReadFile(work / "Route25.bus");
    const fs::path out = dir / "out";
    fs::create_directories(out);
    dialogs.folder = Q(out);
    // Each of the three commands that write from the settings must refuse with one error naming
    // Setup.cfg.
    for (const char* command : {"actBusFormScripts", "actCompile", "actVideoDir"}) {
        SCOPED_TRACE(command);
        reporter.entries.clear();
        dialogs.confirmations.clear();
        Act(command)->trigger();
        const auto errors = Texts(TBoxKind::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Setup.cfg"), std::string::npos) << errors[0];
        EXPECT_TRUE(Texts(TBoxKind::Confirmation).empty());  // refused before any question
        EXPECT_TRUE(dialogs.confirmations.empty());
    }
    EXPECT_EQ(test::ReadFile(work / "Route25.bus"), route);
    // Nothing was compiled into out, no route was rewritten and Setup.cfg is unchanged.
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_EQ(test::ReadFile(work / "Setup.cfg"), damaged);
    EXPECT_NE(app->Setup().VideoDir, StoredPath(out));
    // The settings dialogs that save Setup.cfg do not open on settings that stand in for a damaged file,
    // whoever opens them (the route editor too).
    TProjDialogs real;
    reporter.entries.clear();
    EXPECT_FALSE(real.TemplateConfig(nullptr, *app, reporter));
    EXPECT_FALSE(real.Brightness(nullptr, *app, reporter));
    EXPECT_FALSE(real.Calendar(nullptr, *app, reporter));
    EXPECT_EQ(Texts(TBoxKind::Error).size(), 3u);
    EXPECT_EQ(test::ReadFile(work / "Setup.cfg"), damaged);
}

TEST_F(ProjectWindow, ProjectMessagesAreReplacedByTheChoiceUndoably) {
    // A message in the database's text form: an identifier in braces, a space, then the text.
    const std::string m = "{3DBC2A2F-C7A2-54BA-9E0D-CDF02E17E75A} " + Cp("Не забывайте свои вещи в салоне автобуса.");
    const auto before = Project().Messages();
    dialogs.chosenMessages = {m};
    Act("actMessages")->trigger();
    // The choice replaces the project's message list outright, as one undoable change.
    EXPECT_EQ(Project().Messages(), std::vector<std::string>{m});
    EXPECT_TRUE(window->Document().IsModified());
    Act("actUndo")->trigger();
    EXPECT_EQ(Project().Messages(), before);
}

TEST_F(ProjectWindow, NewWorkFolderIsStoredAndTheProgramRestarts) {
    const fs::path other = dir / "other";
    fs::create_directories(other);
    const std::string config = test::ReadFile(work / "Setup.cfg");
    int restarts = 0;
    window->OnRestart = [&] { ++restarts; };
    dialogs.folder = Q(dir / "none");  // a folder that does not exist is ignored
    Act("actWorkDir")->trigger();
    EXPECT_EQ(restarts, 0);
    dialogs.folder = Q(other);
    Act("actWorkDir")->trigger();
    // One restart, and only after an existing folder was chosen.
    EXPECT_EQ(restarts, 1);
    // The new folder is written to Travon.ini in the program folder; Setup.cfg stays unchanged.
    EXPECT_NE(test::ReadFile(program / "Travon.ini").find(StoredPath(other)), std::string::npos);
    EXPECT_EQ(app->Setup().WorkDir, StoredPath(other));
    EXPECT_EQ(test::ReadFile(work / "Setup.cfg"), config);
}

TEST_F(ProjectWindow, HelpOpensTheGuideAndTheAboutBox) {
    Act("actGuide")->trigger();
    ASSERT_EQ(dialogs.openedDocuments.size(), 1u);
    EXPECT_TRUE(dialogs.openedDocuments[0].endsWith("docs/guide.md")) << dialogs.openedDocuments[0].toStdString();
    // The guide uses the platform's standard Help shortcut.
    EXPECT_EQ(Act("actGuide")->shortcut(), QKeySequence(QKeySequence::HelpContents));
    Act("actAbout")->trigger();
    EXPECT_EQ(dialogs.abouts, 1);
    EXPECT_EQ(Act("actExit")->shortcut(), QKeySequence("Ctrl+Q"));
}

// The message boxes of the editor's reporter: Esc or closing a question is "No".
TEST(QtReporter, QuestionsAnsweredByButtonsEscAndClose) {
    test::EnsureQtApp();
    TQtReporter reporter;
    // A zero timer queues the check, so it runs inside the message box's own event loop after Ask
    // has shown the box and is waiting.
    auto answerWith = [](std::function<void(QMessageBox&)> act) {
        QTimer::singleShot(0, [act] {
            // A failed ASSERT here returns only from the lambda, but it still fails the test.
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
    // An error box is titled "Ошибка" and shows the text as given; Error returns once the box is
    // accepted.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Ошибка");
        EXPECT_EQ(box->text(), "Что-то не так");
        box->accept();
    });
    reporter.Error("Что-то не так");
}

}  // namespace
}  // namespace tablo

namespace tablo {
namespace {

TEST_F(ProjectWindow, NewAndEditedRoutesAreShownInTheTree) {
    Open();
    // A new route saved in the editor joins the selected group.
    SelectNodes({{1, -1}});
    const int before = Entries(1);
    // The fake new-route dialog returns a saved route file with number 88.
    dialogs.newRoute = Q(MakeRoute("88", "Route88.bus"));
    Act("actNewBus")->trigger();
    EXPECT_EQ(Entries(1), before + 1);
    // Editing a route that changes its number renews its entry (one undo step).
    SelectNodes({{1, 0}});
    const QString old = Text(1, 0);
    // The fake route editor loads the file, sets the number to 999 and saves, as a user's edit
    // would.
    dialogs.editRoute = [&](const QString& file) {
        TRoute route;
        ASSERT_EQ(route.Load(PathOf(file), &app->Stops(), reporter), TRouteLoad::Ok);
        route.SetNumber("999");
        route.Save(PathOf(file));
    };
    ASSERT_TRUE(Act("actEditBus")->isEnabled());
    Act("actEditBus")->trigger();
    // The count is unchanged: the route's entry is renewed, not added.
    EXPECT_EQ(Entries(1), before + 1);
    bool found = false;
    // Every entry is searched, so the check does not rely on where the renumbered route ends up.
    for (int j = 0; j < Entries(1); ++j) found = found || Text(1, j).trimmed().startsWith("999-");
    EXPECT_TRUE(found);
    Act("actUndo")->trigger();
    // One undo brings back the old entry text at row 0.
    EXPECT_EQ(Text(1, 0), old);
}

}  // namespace
}  // namespace tablo
