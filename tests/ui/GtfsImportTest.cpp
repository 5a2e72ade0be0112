// "Импорт GTFS": a small feed's routes listed and chosen, the stops and one route imported into the work
// folder, a second import refused without writing, a damaged feed refused; the project window puts the
// routes into a new group as one undo step.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "QtSupport.h"
#include "core/Setup.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"
#include "routedata/Project.h"
#include "startup/Startup.h"
#include "ui/QtText.h"
#include "ui/dialogs/GtfsImport.h"
#include "ui/documents/ProjectDocument.h"
#include "ui/windows/FrmMainProj.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::Q;

// Two routes over three stops of a small town.
void WriteFeed(const fs::path& dir) {
    // The agency name is what the status line is expected to begin with and what the project group
    // is expected to be named after.
    test::WriteFile(dir / "agency.txt", "agency_id,agency_name,agency_url,agency_timezone\n"
                                        "A,Горавтотранс,http://example.org,Europe/Minsk\n");
    // Route r1's two trips between them visit all three stops, so importing route 81 alone is
    // expected to add three stops to the stop database.
    test::WriteFile(dir / "stops.txt", "stop_id,stop_name,stop_lat,stop_lon\n"
                                       "s1,Депо Северное,53.8900,27.5500\n"
                                       "s2,Рынок Южный,53.8950,27.5600\n"
                                       "s3,Улица Заводская,53.9000,27.5700\n");
    // Route r2 has an empty long name. The dialog lists routes by short name ("81", "82") in the
    // order of this file.
    test::WriteFile(dir / "routes.txt", "route_id,route_short_name,route_long_name,route_type\n"
                                        "r1,81,Депо - Завод,3\n"
                                        "r2,82,,3\n");
    // Route r1 has two trips, one for each direction_id, and r2 has one; the third column for
    // route 81 is expected to read "2".
    test::WriteFile(dir / "trips.txt", "route_id,service_id,trip_id,direction_id\n"
                                       "r1,d,t1,0\nr1,d,t2,1\nr2,d,t3,0\n");
    // Trip t1 runs s1, s2, s3; t2 runs back from s3 to s1; t3 runs only s2 to s3.
    test::WriteFile(dir / "stop_times.txt", "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
                                            "t1,08:00:00,08:00:00,s1,1\nt1,08:05:00,08:05:00,s2,2\n"
                                            "t1,08:10:00,08:10:00,s3,3\n"
                                            "t2,09:00:00,09:00:00,s3,1\nt2,09:10:00,09:10:00,s1,2\n"
                                            "t3,10:00:00,10:00:00,s2,1\nt3,10:05:00,10:05:00,s3,2\n");
}

class GtfsImport : public ::testing::Test, public test::TEditorFixture {
protected:
    // Base classes are built before members, so the fixture's dir already exists when this path is
    // formed. The constructor then writes a fresh feed for every test.
    fs::path feed = dir / "feed";
    GtfsImport() { WriteFeed(feed); }
};

TEST_F(GtfsImport, TheDialogListsTheRoutesAndImportsTheChosenOnes) {
    TfrmGtfsImport dialog(app->Stops(), work);
    // The folder picker is replaced, so no file dialog opens during the test.
    dialog.ChooseFolder = [&](const QString&) { return Q(feed); };
    dialog.show();
    ASSERT_TRUE(dialog.LoadFeed(Q(feed)));
    QTreeWidget* list = dialog.RouteList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "81");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Депо - Завод");
    EXPECT_EQ(list->topLevelItem(0)->text(2), "2");
    EXPECT_TRUE(dialog.Status()->text().startsWith("Горавтотранс. Маршрутов: 2")) << dialog.Status()->text().toStdString();
    // Unticking the second row ("82") leaves only route 81 chosen, and ChosenRoutes reports it by
    // its short name.
    list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(dialog.ChosenRoutes(), std::vector<std::string>{"81"});

    // The stop count is taken before the import, so the growth by exactly three can be checked.
    const int before = app->Stops().Count();
    ASSERT_TRUE(dialog.Import()) << dialog.Status()->text().toStdString();
    ASSERT_EQ(dialog.Result().routes.size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(dialog.Result().routes[0].file));
    EXPECT_EQ(app->Stops().Count(), before + 3);
    EXPECT_NE(dialog.Report()->toPlainText().indexOf("Файлов маршрутов записано: 1"), -1);
    // The dialog asks for the routes to be added to the project, under a group named after the
    // feed's agency.
    EXPECT_TRUE(dialog.AddToProject());
    EXPECT_EQ(dialog.GroupName(), Cp("Горавтотранс"));

    // The same route again: its file is there, so nothing is written.
    TfrmGtfsImport again(app->Stops(), work);
    ASSERT_TRUE(again.LoadFeed(Q(feed)));
    // All rows are unticked first and then only the first row is ticked, so this dialog tries to
    // import the same route 81 again.
    again.ChooseAll(false);
    again.RouteList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    const std::string file = test::ReadFile(dialog.Result().routes[0].file);
    // The route file already exists and the overwrite box is unchecked, so the import is refused
    // as a whole and Imported stays false.
    EXPECT_FALSE(again.Import());
    EXPECT_NE(again.Status()->text().indexOf("ничего не записано. Чтобы заменить файлы маршрутов, отметьте"), -1)
        << again.Status()->text().toStdString();
    EXPECT_FALSE(again.Imported());
    // ... unless replacing is allowed.
    again.OverwriteBox()->setChecked(true);
    EXPECT_TRUE(again.Import());
}

TEST_F(GtfsImport, ADamagedFeedIsRefused) {
    // Dropping the stop_name column is enough for LoadFeed to reject the whole feed.
    test::WriteFile(feed / "stops.txt", "stop_id,stop_lat,stop_lon\ns1,53.89,27.55\n");  // no stop_name
    TfrmGtfsImport dialog(app->Stops(), work);
    EXPECT_FALSE(dialog.LoadFeed(Q(feed)));
    EXPECT_TRUE(dialog.Status()->text().startsWith("Данные GTFS не прочитаны")) << dialog.Status()->text().toStdString();
    // On a refused feed the route list stays empty and the import button stays disabled, so Import
    // cannot be reached from the window.
    EXPECT_EQ(dialog.RouteList()->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.ImportButton()->isEnabled());
}

TEST_F(GtfsImport, TheProjectWindowPutsTheRoutesIntoANewGroupAsOneStep) {
    TfrmMainProj window(*app, reporter, dialogs, *settings);
    ASSERT_TRUE(window.OpenProject(prj));
    const int groups = window.Document().Project().GroupCount();
    // The test dialog double hands back these two route files and the group name, as if the GTFS
    // dialog had run.
    dialogs.gtfsDone.routeFiles = {Q(MakeRoute("7")), Q(MakeRoute("8", "Route8.bus"))};
    dialogs.gtfsDone.groupName = Cp("Горавтотранс");
    window.findChild<QAction*>("actImportGtfs")->trigger();
    EXPECT_EQ(dialogs.gtfsDialogs, 1);
    const TProject& project = window.Document().Project();
    // Exactly one group is appended at the end, so its index is the old count.
    ASSERT_EQ(project.GroupCount(), groups + 1);
    EXPECT_EQ(project.Group(groups).Name(), Cp("Горавтотранс"));
    EXPECT_EQ(project.Group(groups).Count(), 2);
    // A single undo removes the whole group, which shows that the import was pushed as one undo
    // step.
    window.Document().UndoStack()->undo();
    EXPECT_EQ(window.Document().Project().GroupCount(), groups);
}

}  // namespace
}  // namespace tablo
