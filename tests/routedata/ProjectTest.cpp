/*
 * Tests a route project: named groups of route items kept in sorted order. Each item takes its
 * number and name from the root attributes of a route file. The project is saved as line-based
 * text: a group name line, "- path" lines for its routes, and "> text" lines for the messages.
 * Paths under the work folder are written relative to it. The tests cover sort keys and captions,
 * duplicate paths and the modified flag. They also cover loading after the work folder moved,
 * loads that fail without touching the open project, refusal of files that are not text,
 * letter-case lookup, and groups and items taken out and put back.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Setup.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/Project.h"

using namespace tablo;

namespace {

// The fixture's work folder lies inside the temporary folder. `Route` writes a minimal version 2
// route file there and returns its path in stored form.
struct ProjectFixture : ::testing::Test {
    test::TempDir dir;
    DeviceProfile profile;
    TCollectingReporter reporter;
    TSetup setup{profile, "\\prog", NullReporter()};

    ProjectFixture() { setup.WorkDir = StoredPath(dir / "Work"); }
    std::string Route(const char* name, const std::string& number, const std::string& title) {
        // Number and title are given in Windows-1251 and converted, because the route file is
        // UTF-8 XML.
        test::WriteFile(dir / "Work" / name, "<Route version=\"2\" number=\"" + Cp1251ToUtf8(number) + "\" name=\"" +
                                                 Cp1251ToUtf8(title) + "\"/>");
        return setup.WorkDir + "\\" + name;
    }
    std::unique_ptr<TProjectItem> Item(const char* name, const std::string& number, const std::string& title) {
        return TProjectItem::FromRouteFile(Route(name, number, title), reporter);
    }
    static std::vector<std::string> Captions(const TProjectGroup& g) {
        std::vector<std::string> out;
        for (int i = 0; i < g.Count(); ++i) out.push_back(g.Item(i).Caption());
        return out;
    }
};

TEST(ProjectItem, SortKeysAndCaptions) {
    // Leading digits are zero-padded to five and any suffix is kept ("12А" → "00012А"). A number
    // with no leading digit gets "00000" before its whole text, so "K3" → "00000K3" and "" →
    // "00000".
    EXPECT_EQ(TProjectItem::MakeSortKey("7"), "00007");
    EXPECT_EQ(TProjectItem::MakeSortKey("12"), "00012");
    EXPECT_EQ(TProjectItem::MakeSortKey(Cp("12А")), Cp("00012А"));
    EXPECT_EQ(TProjectItem::MakeSortKey("100"), "00100");
    EXPECT_EQ(TProjectItem::MakeSortKey("K3"), "00000K3");
    EXPECT_EQ(TProjectItem::MakeSortKey("1234"), "01234");
    EXPECT_EQ(TProjectItem::MakeSortKey(""), "00000");
    // The number is right-aligned in four columns and followed by "-" and the title. "1234" fills
    // all four columns, and "" leaves four spaces.
    EXPECT_EQ(TProjectItem::MakeCaption("7", "Park"), "   7-Park");
    EXPECT_EQ(TProjectItem::MakeCaption("1234", "X"), "1234-X");
    EXPECT_EQ(TProjectItem::MakeCaption("", ""), "    -");
}

TEST_F(ProjectFixture, GroupOrderAndDuplicates) {
    TProject project;
    TProjectGroup& g = project.AddGroup("City");
    // `AddItem` returns the insertion index under sorting by key, then by title. "100" (00100)
    // goes in at 0, and "12" (00012) and "7" (00007) each go before it. Later, "12А" lands at 3,
    // after 7, 12-Б and 12-Я.
    EXPECT_EQ(g.AddItem(Item("a.bus", "100", "A")), 0);
    EXPECT_EQ(g.AddItem(Item("b.bus", "12", Cp("Яблоневая"))), 0);
    EXPECT_EQ(g.AddItem(Item("c.bus", "7", "C")), 0);
    EXPECT_EQ(g.AddItem(Item("d.bus", "12", Cp("Берёзовая"))), 1);  // Windows-1251 byte order: Б < Я
    EXPECT_EQ(g.AddItem(Item("e.bus", Cp("12А"), "E")), 3);
    EXPECT_EQ(g.AddItem(Item("f.bus", "12", "Zoo")), 1);  // Latin bytes sort before Cyrillic ones
    EXPECT_EQ(Captions(g), (std::vector<std::string>{"   7-C", "  12-Zoo", Cp("  12-Берёзовая"), Cp("  12-Яблоневая"),
                                                     Cp(" 12А-E"), " 100-A"}));
    // The same file again in the same group is dropped; another group may hold it.
    EXPECT_EQ(g.AddItem(Item("a.bus", "100", "A")), -1);
    EXPECT_EQ(g.Count(), 6);
    TProjectGroup& other = project.AddGroup("Other");
    EXPECT_EQ(other.AddItem(Item("a.bus", "100", "A")), 0);
    // Index 6 with six items and group 2 with two groups are both out of range.
    EXPECT_THROW(g.Item(6), TError);
    EXPECT_THROW(project.Group(2), TError);
}

TEST_F(ProjectFixture, SaveAndLoadAgainAfterTheWorkFolderMoved) {
    TProject project;
    TProjectGroup& g = project.AddGroup(Cp("Город"));
    g.AddItem(Item("r1.bus", "5", "R1"));
    // A path outside the work folder is saved exactly as given.
    g.AddItem(std::make_unique<TProjectItem>("\\elsewhere\\x.bus", "9", "X"));
    // In the file, the CR LF inside a message becomes two spaces, so the message stays on one line
    // ("first  line").
    project.SetMessages({"{G1} first\r\nline", "{G2} second"});
    project.AddGroup("Empty");
    EXPECT_TRUE(project.Modified());
    // Names starting "- " or "> " would read back as route or message lines. They are refused on
    // add and on rename, and the old name is kept.
    EXPECT_THROW(project.AddGroup("- bad"), TError);
    EXPECT_THROW(project.AddGroup("> bad"), TError);
    EXPECT_THROW(g.Rename("- bad"), TError);
    EXPECT_EQ(g.Name(), Cp("Город"));

    project.Save(dir / "p.prj", setup);
    EXPECT_FALSE(project.Modified());
    EXPECT_EQ(test::ReadFile(dir / "p.prj"),
              Cp("Город\r\n- .\\r1.bus\r\n- \\elsewhere\\x.bus\r\nEmpty\r\n> {G1} first  line\r\n> {G2} second\r\n"));

    // After the move, ".\" resolves against the new work folder and the caption is re-read from
    // the route file. The loaded messages replace the saved ones, and loading leaves the project
    // unmodified.
    std::filesystem::rename(dir / "Work", dir / "Moved");
    setup.WorkDir = StoredPath(dir / "Moved");
    test::WriteFile(dir / "elsewhere.prj", Cp("Город\r\n- .\\r1.bus\r\n> {G1} m\r\n"));
    TProject back;
    back.Load(dir / "elsewhere.prj", setup, reporter);
    ASSERT_EQ(back.GroupCount(), 1);
    EXPECT_EQ(back.Group(0).Item(0).Path(), setup.WorkDir + "\\r1.bus");
    EXPECT_EQ(back.Group(0).Item(0).Caption(), "   5-R1");
    EXPECT_EQ(back.Messages(), (std::vector<std::string>{"{G1} m"}));
    EXPECT_FALSE(back.Modified());
    back.Group(0).Rename("N");
    EXPECT_TRUE(back.Modified());
}

TEST_F(ProjectFixture, RoutesBeforeAnyGroupAndDamagedRoutes) {
    Route("r.bus", "3", "R");
    test::WriteFile(dir / "Work" / "wrong.bus", "<Other/>");
    // Routes listed before any group line go into a generated first group. The repeated r.bus is
    // dropped. wrong.bus is reported once and kept with the empty caption "    -", which sorts
    // first because its key "00000" is below "00003". LF-only line ends are accepted.
    test::WriteFile(dir / "p.prj", "- .\\r.bus\n- .\\r.bus\n- .\\wrong.bus\nSecond\n");
    TProject project;
    project.Load(dir / "p.prj", setup, reporter);
    ASSERT_EQ(project.GroupCount(), 2);
    EXPECT_EQ(project.Group(0).Name(), Cp("Группа 1"));
    EXPECT_EQ(Captions(project.Group(0)), (std::vector<std::string>{"    -", "   3-R"}));
    ASSERT_EQ(reporter.entries.size(), 1u);  // the wrong root is reported, the entry stays
    EXPECT_EQ(project.Group(1).Count(), 0);
}

TEST_F(ProjectFixture, RoutesAreKnownByTheirRootTagUntilTheyAreOpened) {
    // The body is damaged: the project shows the route, its compilation or its editor reports the damage.
    test::WriteFile(dir / "Work" / "body.bus", "<Route number=\"4\" name=\"D\" version=\"2\"><Passages><Pa");
    test::WriteFile(dir / "p.prj", "G\r\n- .\\body.bus\r\n");
    TProject project;
    project.Load(dir / "p.prj", setup, reporter);
    EXPECT_EQ(Captions(project.Group(0)), (std::vector<std::string>{"   4-D"}));
    EXPECT_TRUE(reporter.entries.empty());
}

// A route is opened by its path as written; one stored in another letter case is found all the same,
// and a link to nothing in its place is reported as a missing file.
TEST_F(ProjectFixture, RoutesStoredInAnotherLetterCase) {
    Route("Маршрут.bus", "5", Cp("Центр"));
    const std::string folder = setup.WorkDir;
    // All three letter-case spellings reach the same file, and `Path()` keeps the spelling as
    // given.
    for (const std::string& stored : {folder + Cp("\\Маршрут.bus"), folder + Cp("\\маршрут.BUS"),
                                      StoredPath(dir.path()) + Cp("\\WORK\\МАРШРУТ.bus")}) {
        const auto item = TProjectItem::FromRouteFile(stored, reporter);
        EXPECT_EQ(item->Caption(), Cp("   5-Центр")) << Cp1251ToUtf8(stored);
        EXPECT_EQ(item->Path(), stored);
    }
    // A dangling symlink counts as a missing file. The error names the path as given, and nothing
    // goes to the reporter.
    std::filesystem::create_symlink(dir / "Work" / "none.bus", dir / "Work" / "link.bus");
    try {
        TProjectItem::FromRouteFile(folder + "\\LINK.bus", reporter);
        FAIL();
    } catch (const TError& e) {
        EXPECT_NE(std::string(e.what()).find("LINK.bus"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(reporter.entries.empty());
}

TEST_F(ProjectFixture, FailedLoadLeavesTheOpenProjectAlone) {
    TProject project;
    project.AddGroup("Kept").AddItem(Item("r.bus", "1", "R"));
    project.SetMessages({"m"});
    test::WriteFile(dir / "bad.prj", "G\r\n- .\\r.bus\r\n- .\\missing.bus\r\n");
    test::WriteFile(dir / "Work" / "cut.bus", "<Route");
    test::WriteFile(dir / "cut.prj", "- .\\cut.bus\r\n");
    // Each load fails in its own way: bad.prj on a missing route, cut.prj on a route cut inside
    // its root tag, and none.prj because it does not exist. Each error names the failing file, and
    // the open project keeps its groups, items and messages.
    for (const char* name : {"bad.prj", "cut.prj", "none.prj"}) {
        SCOPED_TRACE(name);
        try {
            project.Load(dir / name, setup, reporter);
            FAIL();
        } catch (const TError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(name == std::string("bad.prj")   ? "missing.bus"
                                : name == std::string("cut.prj") ? "cut.bus"
                                                                 : "none.prj"),
                      std::string::npos)
                << what;
        }
        ASSERT_EQ(project.GroupCount(), 1);
        EXPECT_EQ(project.Group(0).Name(), "Kept");
        EXPECT_EQ(project.Group(0).Count(), 1);
        EXPECT_EQ(project.Messages(), (std::vector<std::string>{"m"}));
    }
    // `Clear` drops the groups and the modified flag but keeps the messages.
    project.Clear();
    EXPECT_EQ(project.GroupCount(), 0);
    EXPECT_FALSE(project.Modified());
    EXPECT_EQ(project.Messages().size(), 1u);
}

TEST_F(ProjectFixture, FilesThatAreNotTextAreRefused) {
    // A control byte anywhere (NUL of a binary file, ESC, DEL) refuses the file, naming it and where the
    // byte is; CR, LF and TAB are text.
    const struct {
        const char* name;
        std::string bytes;
        const char* where;
    } cases[] = {
        {"nul.prj", std::string("G\r\n\0\0\0\r\n", 8), "0x00 в строке 2, смещение 3"},
        {"esc.prj", "G\r\nH\x1b\r\n", "0x1B в строке 2, смещение 4"},
        {"del.prj", "\x7fG", "0x7F в строке 1, смещение 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(dir / c.name, c.bytes);
        TProject project;
        try {
            project.Load(dir / c.name, setup, reporter);
            FAIL();
        } catch (const TError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.name), std::string::npos) << what;
            EXPECT_NE(what.find(std::string("не текстовый файл (управляющий байт ") + c.where), std::string::npos)
                << what;
        }
        // A refused file leaves the new project empty.
        EXPECT_EQ(project.GroupCount(), 0);
    }
    // TAB is accepted and stays in the group name, and the LF-only ending of "Other" is accepted
    // too.
    test::WriteFile(dir / "tab.prj", "Group\twith tab\r\nOther\n");
    TProject project;
    project.Load(dir / "tab.prj", setup, reporter);
    ASSERT_EQ(project.GroupCount(), 2);
    EXPECT_EQ(project.Group(0).Name(), "Group\twith tab");
}

TEST_F(ProjectFixture, GroupsAndItemsTakenInsertedAndMoved) {
    TProject project;
    for (const char* n : {"A", "B", "C"}) project.AddGroup(n);
    project.Group(1).AddItem(Item("r1.bus", "1", "R"));
    project.Group(1).AddItem(Item("r2.bus", "2", "S"));
    // With the flag cleared, `MoveGroup(0, 2)` moves the first group to the end and sets the flag
    // again.
    project.ClearModified();
    project.MoveGroup(0, 2);  // B C A
    EXPECT_TRUE(project.Modified());
    project.MoveGroup(2, 0);  // A B C
    std::unique_ptr<TProjectGroup> b = project.TakeGroup(1);
    EXPECT_EQ(b->Count(), 2);
    EXPECT_EQ(project.GroupCount(), 2);
    project.InsertGroup(2, std::move(b));  // A C B
    EXPECT_EQ(project.Group(2).Name(), "B");
    // Index 4 is refused when the project holds three groups.
    EXPECT_THROW(project.InsertGroup(4, std::make_unique<TProjectGroup>("X")), TError);
    // A group put back still marks the project modified when it changes.
    project.ClearModified();
    // A group taken out and inserted again still reports its changes to the project.
    std::unique_ptr<TProjectItem> r1 = project.Group(2).TakeItem(0);
    EXPECT_TRUE(project.Modified());
    EXPECT_EQ(r1->Number(), "1");
    // `PlaceFor` gives the index an item would take without inserting it, or -1 when its path is
    // already in the group.
    EXPECT_EQ(project.Group(2).PlaceFor(*r1), 0);
    EXPECT_EQ(project.Group(2).PlaceFor(project.Group(2).Item(0)), -1);  // its path is there
    EXPECT_EQ(project.Group(2).AddItem(std::move(r1)), 0);
}

}  // namespace
