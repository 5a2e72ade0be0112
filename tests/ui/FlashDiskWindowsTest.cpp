// The check of a compiled folder in the project window and the ride in the route editor, on the demo
// project compiled by the project window.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QThread>

#include <algorithm>

#include "QtSupport.h"
#include "core/Setup.h"
#include "flashdisk/Verify.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/Route.h"
#include "startup/Startup.h"
#include "ui/QtText.h"
#include "ui/documents/RouteDocument.h"
#include "ui/widgets/VisStringView.h"
#include "ui/windows/DiskCheck.h"
#include "ui/windows/FrmMain.h"
#include "ui/windows/FrmMainProj.h"
#include "ui/windows/RideWindow.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::Q;

// The demo project (group 1: Route1, Route100; group 2: Route25) compiled into out.
class CompiledDemo : public ::testing::Test, public test::TEditorFixture {
protected:
    fs::path out = dir / "out";
    std::unique_ptr<TfrmMainProj> window;

    CompiledDemo() {
        window = std::make_unique<TfrmMainProj>(*app, reporter, dialogs, *settings);
        EXPECT_TRUE(window->OpenProject(prj));
        fs::create_directories(out);
        EXPECT_TRUE(window->CompileInto(out));
    }
    QAction* Act(QWidget* w, const char* name) const {
        auto* a = w->findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
};

TEST(DiskCheckWindow, ShowsTheFindingsFiltersThemAndOpensTheirPlace) {
    test::EnsureQtApp();
    TVerifyReport report;
    report.disk.layout = TDiskLayout::FullSet;
    report.disk.groups.resize(1);
    report.disk.groups[0].routes.resize(1);
    report.disk.groups[0].routes[0].title = Cp("1-Вокзал");
    report.disk.groups[0].routes[0].directions.resize(1);
    report.disk.groups[0].routes[0].directions[0].stopNames = {Cp("Вокзал"), Cp("Центр")};
    report.findings = {
        {TFindingLevel::Error, "001/000/0003.evt", "звуковой файл Sounds/A.mp3 не найден", "строка 4", {0, 0, 0, 1}},
        {TFindingLevel::Warning, "001/000/0.dir", "пункт остановки вне зоны приближения", "запись 2", {0, 0, 0, 0}},
        {TFindingLevel::Error, "ZOLVASYS/Fonts.dat", "неверная контрольная сумма блока", "", {}},
    };
    int rechecks = 0;
    TfrmDiskCheck window("/media/flash", [&] {
        ++rechecks;
        return TVerifyReport{};
    });
    std::vector<TDiskPlace> opened;
    window.CanOpen = [](const TDiskPlace& p) { return p.group == 0 && p.route == 0; };
    window.OpenPlace = [&](const TDiskPlace& p) { opened.push_back(p); };
    window.Show(report);
    window.show();

    EXPECT_TRUE(window.Summary()->text().startsWith("Ошибок: 2, предупреждений: 1"))
        << window.Summary()->text().toStdString();
    QAbstractItemModel* rows = window.Table()->model();
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->index(0, 1).data().toString(), "звуковой файл Sounds/A.mp3 не найден");
    EXPECT_EQ(rows->index(0, 3).data().toString(), "1-Вокзал, прямое, остановка 2 «Центр»");
    // The first finding is selected: its stop opens (as a double click or Enter does).
    EXPECT_TRUE(window.OpenButton()->isEnabled());
    window.OpenButton()->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (TDiskPlace{0, 0, 0, 1}));
    // A finding of no route cannot open anything.
    window.Table()->setCurrentIndex(rows->index(2, 0));
    EXPECT_FALSE(window.OpenButton()->isEnabled());
    EXPECT_FALSE(window.OpenSelected());
    // Errors only.
    window.ErrorsOnly()->setChecked(true);
    EXPECT_EQ(rows->rowCount(), 2);
    // Checked again after a fix.
    window.findChild<QPushButton*>("btnRecheck")->click();
    EXPECT_EQ(rechecks, 1);
    EXPECT_EQ(window.Summary()->text(), "Ошибок нет: файлы можно записывать на флэш-диск");
    EXPECT_FALSE(window.Table()->isVisible());
}

TEST_F(CompiledDemo, TheProjectWindowChecksTheCompiledFolderAndOpensARouteAtAStop) {
    dialogs.folder = Q(out);
    Act(window.get(), "actVerifyDisk")->trigger();
    EXPECT_EQ(dialogs.folderStarts.back(), Q(out));  // the folder of the last compilation
    ASSERT_EQ(dialogs.diskChecks.size(), 1u);
    const auto& call = dialogs.diskChecks[0];
    EXPECT_EQ(call.folder, Q(out));
    EXPECT_EQ(call.report.Errors(), 0) << (call.report.findings.empty() ? "" : call.report.findings[0].what);
    EXPECT_EQ(call.report.disk.layout, TDiskLayout::FullSet);
    EXPECT_EQ(call.report.disk.groups.size(), 2u);
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("Флэш-диск проверен: ошибок — 0"));
    // A sound removed from the disk is found by "Проверить снова".
    fs::path sound;
    for (const auto& e : fs::directory_iterator(out / "Sounds")) sound = e.path();
    ASSERT_FALSE(sound.empty());
    fs::remove(sound);
    EXPECT_GT(call.check().Errors(), 0);

    // Group 1, route 2 is Route100: the editor opens at the third stop of the backward direction.
    EXPECT_TRUE(call.canOpen({0, 1, 1, 2}));
    EXPECT_FALSE(call.canOpen({2, 0, 0, 0}));
    EXPECT_FALSE(call.canOpen({0, 2, 0, 0}));
    call.open({0, 1, 1, 2});
    ASSERT_EQ(dialogs.editedAt.size(), 1u);
    EXPECT_EQ(PathOf(dialogs.editedAt[0].file), work / "Route100.bus");
    EXPECT_EQ(dialogs.editedAt[0].direction, 1);
    EXPECT_EQ(dialogs.editedAt[0].stop, 2);
}

TEST_F(CompiledDemo, TheRouteEditorRidesItsRouteOnTheCompiledFolder) {
    TfrmMain editor(*app, dialogs, reporter);
    ASSERT_TRUE(editor.OpenRoute(work / "Route25.bus"));
    editor.show();
    editor.SelectStop(1, 0);
    dialogs.folder = Q(out);
    Act(&editor, "actRide")->trigger();
    ASSERT_EQ(dialogs.rides.size(), 1u);
    const auto& ride = dialogs.rides[0];
    EXPECT_EQ(ride.group, 1);
    EXPECT_EQ(ride.route, 0);
    EXPECT_EQ(ride.direction, 1);
    // The editor follows the stops of the ride.
    ride.onStop(1, 2);
    EXPECT_EQ(editor.CurrentPassage(), 1);
    EXPECT_EQ(editor.CurrentStop(), 2);

    // A route that was never compiled is not on the disk.
    TfrmMain other(*app, dialogs, reporter);
    ASSERT_TRUE(other.OpenRoute(MakeRoute("7")));
    reporter.entries.clear();
    Act(&other, "actRide")->trigger();
    EXPECT_EQ(dialogs.rides.size(), 1u);
    const auto errors = Texts(TBoxKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("нет среди файлов"), std::string::npos) << errors[0];
}

TEST_F(CompiledDemo, TheRideWindowPlaysTheEventsWithTheirBoardsAndSounds) {
    std::vector<TDiskFinding> findings;
    auto disk = std::make_shared<TFlashDisk>(ReadFlashDisk(out, app->Profile(), findings));
    TfrmRide window(disk, 0, 0, 0, nullptr);
    std::vector<std::pair<int, int>> stops;
    window.OnStop = [&](int p, int k) { stops.emplace_back(p, k); };
    ASSERT_TRUE(window.Ride());
    window.show();
    const TRide& ride = window.RideData();
    ASSERT_GT(ride.steps.size(), 3u);
    EXPECT_TRUE(ride.problems.empty()) << ride.problems[0];

    std::vector<QString> expectedSounds;
    for (size_t i = 0; i < ride.steps.size(); ++i) {
        ASSERT_TRUE(window.NextEvent());
        const TRideStep& step = ride.steps[i];
        for (size_t v = 0; v < window.Previews().size(); ++v) {
            // The boards play the programs in force after their width byte.
            const std::string& inForce = step.inForce[static_cast<size_t>(window.PreviewBoards()[v])];
            EXPECT_EQ(window.Previews()[v]->Vis().Prog(), inForce.empty() ? "" : inForce.substr(1))
                << "event " << i << " preview " << v;
        }
        for (const auto& [file, present] : step.sounds)
            if (present) expectedSounds.push_back(NativeText(out / file));
    }
    EXPECT_FALSE(window.NextEvent());
    // The front board lights up with the disk's fonts.
    bool lit = false;
    for (int i = 0; i < 100 && !lit; ++i) {
        const TBoardFrame frame = window.Previews()[0]->Vis().Frame();
        lit = std::any_of(frame.leds.begin(), frame.leds.end(), [](uint8_t led) { return led != kLedOff; });
        if (!lit) QThread::msleep(30);
    }
    EXPECT_TRUE(lit);
    EXPECT_EQ(window.SoundsPlayed(), expectedSounds);
    EXPECT_FALSE(expectedSounds.empty());
    // The stops come in the route's order.
    ASSERT_FALSE(stops.empty());
    for (size_t i = 1; i < stops.size(); ++i) EXPECT_LE(stops[i - 1].second, stops[i].second);
    EXPECT_NE(window.StatusLabel()->text().indexOf("поездка окончена"), -1);

    // Back to the start, then the clock runs the whole trip.
    window.Restart();
    EXPECT_EQ(window.Done(), 0);
    for (TVisStringView* view : window.Previews()) EXPECT_TRUE(view->Vis().Prog().empty());
    window.Advance(ride.steps.back().time + 1);
    EXPECT_EQ(window.Done(), static_cast<int>(ride.steps.size()));

    // The other direction rides anew.
    stops.clear();
    window.DirectionBox()->setCurrentIndex(1);
    EXPECT_EQ(window.Done(), 0);
    ASSERT_TRUE(window.NextEvent());
    while (window.NextEvent()) {}
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.front().first, 1);
}

}  // namespace
}  // namespace tablo
