// Start-up with the stop and message databases: the first start, the pending Merge.db, read-only
// starts and the message database following the work folder.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "startup/Startup.h"

namespace tablo {
namespace {

using test::ReadFile;
using test::WriteFile;

// The GUID attribute of the one message that MessagesFollowTheWorkFolder writes.
const char kGuid[] = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

// Start-up does its work while TStartup is being constructed: the tests check the files as soon as
// this returns.
std::unique_ptr<TStartup> Start(const std::filesystem::path& programDir, TReporter& r, bool readOnly = false) {
    TStartupOptions o;
    o.programDir = programDir;
    o.readOnly = readOnly;
    return std::make_unique<TStartup>(o, r);
}

TEST(StartupStops, FirstStartWritesAnEmptyDatabase) {
    test::TempDir dir;
    TCollectingReporter r;
    auto app = Start(dir.path(), r);
    EXPECT_EQ(app->Stops().Count(), 0);
    // With an empty program folder, the first start writes an empty database with LastID -1. The
    // comparison is byte for byte, including the XML declaration and the final newline.
    EXPECT_EQ(ReadFile(dir / "WorkDir" / "BusStops.db"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BusStopsDB version=\"2\" LastID=\"-1\" />\n");
    EXPECT_EQ(app->Messages().Count(), 0);
}

TEST(StartupStops, PendingMergeIsConsumed) {
    test::TempDir dir;
    WriteFile(
        dir / "WorkDir" / "BusStops.db",
        R"(<BusStopsDB version="2" LastID="4"><BusStopDesc id="4"><Name><Lang0 value="A"/></Name></BusStopDesc></BusStopsDB>)");
    WriteFile(dir / "WorkDir" / "Merge.db",
              R"(<BusStopsDB LastID="0"><S ID="0" Name="B" X1="55.75" Y1="37.61"/></BusStopsDB>)");
    TCollectingReporter r;
    auto app = Start(dir.path(), r);
    // The merge must not add any report entry that contains this word.
    for (const auto& e : r.entries) EXPECT_EQ(e.text.find("остановок"), std::string::npos) << e.text;
    // Once merged, the pending Merge.db is removed.
    EXPECT_FALSE(std::filesystem::exists(dir / "WorkDir" / "Merge.db"));
    // One stop comes from the existing database and one from the merge.
    ASSERT_EQ(app->Stops().Count(), 2);
    TBusStopsDB saved;
    ASSERT_EQ(saved.Load(StoredPath(dir / "WorkDir" / "BusStops.db")), TBusStopsDB::TLoadState::Complete);
    ASSERT_EQ(saved.Count(), 2);
    // The merged stop gets a new id after the existing LastID: 4 + 1 = 5. It is also in the saved
    // file, not just in memory.
    EXPECT_EQ(saved.Get(1)->id, 5);
    // The merged stop's Y1 becomes the longitude of its first point.
    EXPECT_EQ(saved.Get(1)->Point(0).longitude, 37.61);
}

TEST(StartupStops, DamagedDatabaseIsNeitherMergedNorWritten) {
    test::TempDir dir;
    const std::string damaged =
        R"(<BusStopsDB version="2" LastID="4"><BusStopDesc id="4"><Name><Lang0 value="A"/></Name></BusStopDesc><BusStopDesc/></BusStopsDB>)";
    const std::string merge =
        R"(<BusStopsDB version="2" LastID="0"><S id="0"><Name><Lang0 value="B"/></Name></S></BusStopsDB>)";
    WriteFile(dir / "WorkDir" / "BusStops.db", damaged);
    WriteFile(dir / "WorkDir" / "Merge.db", merge);
    TCollectingReporter r;
    auto app = Start(dir.path(), r);
    EXPECT_EQ(app->Stops().Count(), 1);  // what could be read
    // The damaged database must be left byte for byte as it was.
    EXPECT_EQ(ReadFile(dir / "WorkDir" / "BusStops.db"), damaged);
    // Merge.db stays in place so that a later start can still merge it.
    EXPECT_EQ(ReadFile(dir / "WorkDir" / "Merge.db"), merge);
    EXPECT_GE(r.entries.size(), 2u);  // the damaged database, and the merge that was not done
}

TEST(StartupStops, ReadOnlyStartWritesNothing) {
    test::TempDir dir;
    TCollectingReporter r;
    // A read-only start on an empty folder creates nothing at all, not even WorkDir.
    auto app = Start(dir.path(), r, true);
    EXPECT_EQ(app->Stops().Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "WorkDir"));

    const std::string merge =
        R"(<BusStopsDB version="2" LastID="0"><S id="0"><Name><Lang0 value="B"/></Name></S></BusStopsDB>)";
    WriteFile(dir / "WorkDir" / "Merge.db", merge);
    // The reporter r is reused here, so its entries build up across both starts.
    auto app2 = Start(dir.path(), r, true);
    EXPECT_EQ(app2->Stops().Count(), 0);
    // With a pending Merge.db, a read-only start neither merges it, creates BusStops.db nor
    // deletes Merge.db.
    EXPECT_FALSE(std::filesystem::exists(dir / "WorkDir" / "BusStops.db"));
    EXPECT_EQ(ReadFile(dir / "WorkDir" / "Merge.db"), merge);
}

TEST(StartupStops, MessagesFollowTheWorkFolder) {
    test::TempDir dir;
    WriteFile(dir / "WorkDir" / "messages.db",
              std::string("<MessagesDB><Message GUID=\"") + kGuid + "\" Text=\"one\"/></MessagesDB>");
    WriteFile(dir / "Other" / "messages.db", "<MessagesDB/>");
    TCollectingReporter r;
    // Read-only, so start-up writes nothing into the folders this test prepares.
    auto app = Start(dir.path(), r, true);
    ASSERT_EQ(app->Messages().Count(), 1);
    EXPECT_EQ(app->Messages().At(0).Text, "one");
    // Changing the work folder reloads the messages from Other/messages.db, which has none.
    app->Setup().SetWorkDir(StoredPath(dir / "Other"));
    EXPECT_EQ(app->Messages().Count(), 0);
}

}  // namespace
}  // namespace tablo
