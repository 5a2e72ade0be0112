// The route editor: a route built from the stop database in both passages, reordered by dragging,
// its announcements and board scripts made, a script edited, the previews played; undone back to the
// empty route, then saved, read back to the same file and compiled with the demo project.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTabWidget>

#include "QtSupport.h"
#include "core/Setup.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"
#include "routedata/Project.h"
#include "routedata/Route.h"
#include "startup/Jobs.h"
#include "startup/Startup.h"
#include "ui/QtText.h"
#include "ui/documents/RouteDocument.h"
#include "ui/models/PassagesModel.h"
#include "ui/models/PlaylistModel.h"
#include "ui/widgets/PlayListEditor.h"
#include "ui/widgets/VisStringView.h"
#include "ui/windows/FrmMain.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::Q;

std::vector<std::string> Names(const TRoute& route, int p) {
    std::vector<std::string> names;
    for (int k = 0; k < route.StopCount(p); ++k) names.push_back(route.StopName(p, k));
    return names;
}

TEST(RouteEditor, BuildsARouteUndoesItAndSavesOneThatCompiles) {
    test::TEditorFixture f;
    const TBusStopsDB& db = f.app->Stops();
    auto stop = [&](const char* name) { return db.Get(db.FindByName(Cp(name))); };
    TfrmMain editor(*f.app, f.dialogs, f.reporter);
    const TRoute& route = editor.Document().Route();
    const std::string empty = route.ToXml();

    // A new route: its parameters first.
    f.dialogs.routeParams = [](TRoute& r) {
        r.SetNumber("77");
        r.SetName(Cp("Вокзал - Уручье"));
        r.SetBoardColor(0, 0x3D000C00);
    };
    editor.NewRoute();
    EXPECT_EQ(route.Number(), "77");
    EXPECT_EQ(route.BoardColor(0), 0x3D000C00u);

    // Three stops chosen in turn at the empty row go in the order chosen; the backward passage reverses them.
    for (const char* name : {"Вокзал", "Немига", "Уручье"}) f.dialogs.chosenStops.push_back(stop(name));
    editor.SelectStop(0, 0);
    for (int i = 0; i < 3; ++i) editor.AddStop();
    EXPECT_EQ(Names(route, 0), (std::vector<std::string>{Cp("Вокзал"), Cp("Немига"), Cp("Уручье")}));
    editor.BuildBackward();
    EXPECT_EQ(Names(route, 1), (std::vector<std::string>{Cp("Уручье"), Cp("Немига"), Cp("Вокзал")}));
    EXPECT_EQ(editor.Grid().rowCount(), 4);  // and the empty row

    // Dragged: the first stop onto the third; with the order locked nothing moves.
    TPassagesModel& grid = editor.Grid();
    std::unique_ptr<QMimeData> drag(grid.mimeData({grid.index(0, 0)}));
    grid.dropMimeData(drag.get(), Qt::MoveAction, -1, -1, grid.index(2, 0));
    EXPECT_EQ(Names(route, 0), (std::vector<std::string>{Cp("Немига"), Cp("Уручье"), Cp("Вокзал")}));
    editor.Actions().actLockOrder->setChecked(true);
    std::unique_ptr<QMimeData> locked(grid.mimeData({grid.index(0, 0)}));
    EXPECT_EQ(locked, nullptr);
    EXPECT_FALSE(grid.MoveStop(0, 0, 2));
    editor.Actions().actLockOrder->setChecked(false);
    grid.MoveStop(0, 2, 0);
    EXPECT_EQ(Names(route, 0), (std::vector<std::string>{Cp("Вокзал"), Cp("Немига"), Cp("Уручье")}));

    // Announcements from the sound templates; the panel shows the selected stop's.
    f.dialogs.confirmAnswer = true;
    editor.ApplyTemplates();
    editor.SelectStop(0, 1);
    EXPECT_FALSE(route.Stop(0, 1).Events.PlayList(2)->Empty());
    EXPECT_EQ(editor.EventPanel(2)->Model().rowCount(), static_cast<int>(route.Stop(0, 1).Events.PlayList(2)->Count()));

    // Board scripts generated; one of them replaced through the script editor.
    editor.GenerateScripts();
    ASSERT_TRUE(route.Stop(0, 1).HasScript());
    const std::string generated = route.Stop(0, 1).Script;
    f.dialogs.scriptAnswer = generated;
    const size_t next = generated.find(Cp("Следующая остановка"));
    ASSERT_NE(next, std::string::npos);
    f.dialogs.scriptAnswer->replace(next, 9, Cp("Ближайшая"));
    editor.EditScript();
    EXPECT_EQ(f.dialogs.editedScripts.back(), generated);
    EXPECT_EQ(route.Stop(0, 1).Script, *f.dialogs.scriptAnswer);

    // The previews play what the boards show at the stop.
    editor.Play();
    EXPECT_TRUE(editor.Actions().actStop->isEnabled());
    editor.StopPlay();

    // Undo back to the empty route, redo to the whole of it.
    QUndoStack* undo = editor.Document().UndoStack();
    while (undo->canUndo()) undo->undo();
    EXPECT_EQ(route.ToXml(), empty);
    while (undo->canRedo()) undo->redo();
    EXPECT_EQ(route.Stop(0, 1).Script, *f.dialogs.scriptAnswer);

    // Saved (asked for a file, as a new route), read back to the same file, compiled with the demo project.
    f.dialogs.routeFile = Q(f.work / "Route77.bus");
    ASSERT_TRUE(editor.SaveRoute());
    EXPECT_FALSE(editor.Document().IsModified());
    TRoute reloaded;
    ASSERT_EQ(reloaded.Load(f.work / "Route77.bus", &f.app->Stops(), f.reporter), TRouteLoad::Ok);
    EXPECT_EQ(reloaded.ToXml(), route.ToXml());
    TProject project;
    project.Load(f.prj, f.app->Setup(), f.reporter);
    project.Group(0).AddItem(TProjectItem::FromRouteFile(StoredPath(f.work / "Route77.bus"), f.reporter));
    const TCompileJob job = CompileJobFor(*f.app, f.reporter, project, f.dir / "out");
    EXPECT_FALSE(CompileProject(job).cancelled);
    EXPECT_TRUE(fs::exists(f.dir / "out"));
    EXPECT_TRUE(f.Texts(TBoxKind::Error).empty()) << f.Texts(TBoxKind::Error).front();
}

TEST(RouteEditor, StopPanelEditsAreStepsOfTheRoute) {
    test::TEditorFixture f;
    TfrmMain editor(*f.app, f.dialogs, f.reporter);
    ASSERT_TRUE(editor.OpenRoute(f.work / "Route1.bus"));
    const TRoute& route = editor.Document().Route();
    editor.SelectStop(0, 0);
    // A playlist edit in the panel is one undo step of the route.
    const size_t before = route.Stop(0, 0).Events.PlayList(0)->Count();
    editor.EventPanel(0)->Model().Change("x", [](TPlayList& list) { list.Add("%0.\\x.mp3"); });
    EXPECT_EQ(route.Stop(0, 0).Events.PlayList(0)->Count(), before + 1);
    EXPECT_EQ(editor.EventPanel(0)->Model().rowCount(), static_cast<int>(before + 1));
    EXPECT_TRUE(editor.Document().IsModified());
    editor.Document().UndoStack()->undo();
    EXPECT_EQ(route.Stop(0, 0).Events.PlayList(0)->Count(), before);
    EXPECT_FALSE(editor.Document().IsModified());

    // A stop's video playlist (with its default interval) edited in its dialog is a step of the route.
    bool stopInterval = false;
    f.dialogs.videoEdit = [&](TVideoPlayList& list, bool defaultInterval) {
        stopInterval = defaultInterval;
        list.Add(Cp("\\Реклама.avi!01011231(00002400:1)"));
    };
    const int videos = route.Stop(0, 0).Video.Count();
    editor.Actions().actStopVideo->trigger();
    EXPECT_TRUE(stopInterval);
    EXPECT_EQ(route.Stop(0, 0).Video.Count(), videos + 1);
    editor.Document().UndoStack()->undo();
    EXPECT_EQ(route.Stop(0, 0).Video.Count(), videos);

    // The points list chooses the stop's point.
    QListWidget* points = editor.PointList();
    ASSERT_GE(points->count(), 2);
    const int other = points->currentRow() == 1 ? 0 : 1;
    points->setCurrentRow(other);
    EXPECT_EQ(route.StopPoint(0, 0), points->item(other)->data(Qt::UserRole).toInt());

    // A file that cannot be read leaves the editor with the route it had.
    test::WriteFile(f.work / "bad.bus", "not a route");
    EXPECT_FALSE(editor.OpenRoute(f.work / "bad.bus"));
    EXPECT_EQ(route.Number(), editor.Document().Route().Number());
    EXPECT_GT(route.StopCount(0), 0);
    EXPECT_FALSE(f.Texts(TBoxKind::Error).empty());
    // Closing with changes asks; Cancel keeps the window.
    f.dialogs.saveAnswer = TProjDialogs::TSaveAnswer::Cancel;
    editor.show();
    editor.close();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(f.dialogs.saveQuestions, 1);
    f.dialogs.saveAnswer = TProjDialogs::TSaveAnswer::No;
    editor.close();
    EXPECT_FALSE(editor.isVisible());
}

}  // namespace
}  // namespace tablo

namespace tablo {
namespace {

// An interior-display vehicle: the stop's three interior messages are fields of the panel, and typing in
// one is one undo step however many letters it takes.
TEST(RouteEditor, InteriorMessagesOfAStop) {
    test::TEditorFixture f;
    TStartupOptions options;
    options.programDir = f.program;
    options.profileFile = f.program / "profiles" / "device21.ini";
    f.app = std::make_unique<TStartup>(options, f.reporter);
    ASSERT_EQ(f.app->Profile().Device, 21);
    TfrmMain editor(*f.app, f.dialogs, f.reporter);
    ASSERT_TRUE(editor.OpenRoute(f.work / "Route1.bus"));
    editor.SelectStop(0, 1);
    QLineEdit* field = editor.MessageField(1);
    ASSERT_NE(field, nullptr);
    const std::string before = editor.Document().Route().Stop(0, 1).Messages[1];
    field->setText("Д");
    field->setText("До");
    field->setText("Дом");
    EXPECT_EQ(editor.Document().Route().Stop(0, 1).Messages[1], Cp("Дом"));
    EXPECT_EQ(editor.Document().UndoStack()->count(), 1);
    editor.Document().UndoStack()->undo();
    EXPECT_EQ(editor.Document().Route().Stop(0, 1).Messages[1], before);
    EXPECT_EQ(field->text(), FromCp1251(before));
}

}  // namespace
}  // namespace tablo
