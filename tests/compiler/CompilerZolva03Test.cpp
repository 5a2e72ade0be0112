// The single-file controller's compilation (device type 3): a one-stop route file worked out by hand
// byte by byte, the event texts and command lines of longer routes, the direction count, and whole runs
// (records, emptied folders, the refusal to empty a folder that holds a source, the demo project).
#include <gtest/gtest.h>

#include <map>

#include "CompileFixture.h"
#include "CompiledTablesBytes.h"
#include "DemoCompilation.h"
#include "TestSupport.h"
#include "compiler/Compiler.h"
#include "compiler/CompilerSoundList.h"
#include "compiler/CompilerZolva03.h"
#include "compiler/SmartDir.h"
#include "core/Setup.h"
#include "fonts/FontsLib.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/Calendar.h"
#include "routedata/Project.h"
#include "routedata/Route.h"
#include "scripts/Encoder.h"
#include "startup/Startup.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::AddStop;
using test::B;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// CRC-16/UMTS worked bit by bit: polynomial 0x8005, initial value 0, not reflected, no final XOR.
uint16_t Crc16(const std::string& bytes) {
    uint16_t crc = 0;
    for (unsigned char c : bytes) {
        crc = static_cast<uint16_t>(crc ^ (c << 8));
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x8005) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}
std::string Le16(int v) { return B({v & 0xFF, (v >> 8) & 0xFF}); }
std::string Le32(int v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

const std::string kNoZone(17, '\xFF');
// "D10"/"D20" lines of a one-character stop name: centred in 20 characters.
std::string DisplayOf(char c) {
    return "D10" + std::string(10, ' ') + c + std::string(9, ' ') + "\rD20" + std::string(20, ' ') + "\r";
}
// The D00 line of route "7" towards a one-character end name: after "7 " the name centred in 18.
std::string D00Of(char c) { return "D007 " + std::string(9, ' ') + c + std::string(8, ' ') + "\r"; }
const std::string kLabel1 = Cp("D30Приближение к ост.\r");
const std::string kLabel2 = Cp("D30     Остановка    \r");
const std::string kLabel3 = Cp("D30     Конечная     \r");

// The texts of an events table, read by its layout.
std::vector<std::string> EventTexts(const std::string& table) {
    auto le = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(table.at(at + static_cast<size_t>(i)));
        return v;
    };
    std::vector<std::string> texts;
    const uint32_t count = le(0, 2);
    for (uint32_t i = 0; i < count; ++i) texts.push_back(table.substr(le(2 + 6 * i, 4), le(6 + 6 * i, 2)));
    return texts;
}

class ZolvaTest : public test::TCompileFixture {
protected:
    ZolvaTest() : TCompileFixture("prog") {
        route.SetNumber("7");
        WriteFile(dir / "prog" / "WorkDir" / "a.mp3", "sound");
        sound = StoredPath(dir / "prog" / "WorkDir" / "a.mp3");
        TMyFont f(8, 8);
        f.AddChar(0x20, false);
        fonts.AddFont(std::move(f));
    }
    TCompilerZolva03& Generator() {
        if (!generator) {
            compilation = std::make_unique<TCompilation>(context, project, NativePath(out), smart);
            generator = std::make_unique<TCompilerZolva03>(*compilation, [this](const TBusStop& stop, const TRoute&) {
                auto it = programs.find(&stop);
                return it == programs.end() ? TTabProgs{} : it->second;
            });
            compilation->ScanSounds();
        }
        return *generator;
    }
    // The sound files that the generator reported missing.
    const std::vector<std::string>& Missing() const { return compilation->MissingFiles(); }
    // The device name under which the sound list knows a.mp3.
    std::string SoundName() { return TCompilerSoundList(setup.WorkDir, false).DeviceName(sound); }

    TRoute route;
    std::string sound;
    TCompilerContext context{profile, setup, nullptr, nullptr, fonts, reporter, nullptr};
    std::map<const TBusStop*, TTabProgs> programs;
    std::unique_ptr<TCompilation> compilation;
    std::unique_ptr<TCompilerZolva03> generator;
};

TEST_F(ZolvaTest, OneStopRouteFileByHand) {
    TBusStop& a = AddStop(route, 0, "A");
    a.Events.PlayList(1)->Add("%0" + sound);
    // A file that cannot be found is reported and the playlist goes on with its next item.
    a.Events.PlayList(2)->Add("%0" + StoredPath(dir / "prog" / "WorkDir" / "gone.mp3"));
    a.Events.PlayList(2)->Add("%0" + sound);
    TTabProgs p;
    p.Program[0][0] = "\x10"
                      "AB";
    p.Program[2][0] = "\x10"
                      "CD";
    programs[&a] = p;
    const std::string play = "P" + SoundName() + "\r";
    ASSERT_EQ(play.size(), 14u);

    const std::string file = Generator().RouteFile(route);
    EXPECT_EQ(Missing(), std::vector<std::string>{StoredPath(dir / "prog" / "WorkDir" / "gone.mp3")});

    // Events 0 (departure, the direction's first: display part in front), 1 (approach with a sound),
    // 2 (arrival with a sound and board 0's new program 00001), each carrying the display part of the
    // next; the last ends with the end label.
    const std::string t0 = DisplayOf('A') + D00Of('A') + kLabel1 + "T00000\r";         // 48+24+22+7 = 101
    const std::string t1 = "T00000\r" + play + DisplayOf('A') + D00Of('A') + kLabel2;  // 7+14+94 = 115
    const std::string t2 = "T00001\r" + play + kLabel3;                                // 7+14+22 = 43
    ASSERT_EQ(t0.size() + t1.size() + t2.size(), 259u);

    std::string expected = B({1, 0});                        // one direction: the second has no stop
    expected += Le32(18) + Le32(21) + Le32(86) + Le32(365);  // block, zones 18+2+1, events +65, scripts +279
    expected += B({0, 1, 'A'});                              // follows: 0; end name "A"
    // Zones: departure (no zone, none, 0), approach (1, none), arrival (2, none).
    expected +=
        B({3, 0}) + kNoZone + B({0xFF, 0xFF, 0, 0}) + kNoZone + B({1, 0, 0xFF, 0xFF}) + kNoZone + B({2, 0, 0xFF, 0xFF});
    // Events: 3 texts after a 2 + 18 byte head.
    expected += B({3, 0}) + Le32(20) + Le16(101) + Le32(121) + Le16(115) + Le32(236) + Le16(43) + t0 + t1 + t2;
    // Scripts: 2 programs after a 2 + 16 byte head, each with the CRC of its length and bytes.
    expected += B({2, 0}) + Le32(18) + Le16(3) + Le16(Crc16(B({3, 0, 0x10, 'A', 'B'}))) + Le32(21) + Le16(3) +
                Le16(Crc16(B({3, 0, 0x10, 'C', 'D'}))) +
                "\x10"
                "AB"
                "\x10"
                "CD";
    EXPECT_EQ(file.size(), 389u);
    EXPECT_EQ(file, expected);
}

TEST_F(ZolvaTest, EmptyDirectionZeroBesideDirectionOne) {
    AddStop(route, 1, "B");
    const std::string file = Generator().RouteFile(route);
    ASSERT_GE(file.size(), 45u);
    EXPECT_EQ(file.substr(0, 2), B({2, 0}));
    // Block 0 at 34: follows 1, an empty name and three empty tables; block 1 starts at 42.
    EXPECT_EQ(file.substr(2, 16), Le32(34) + Le32(36) + Le32(38) + Le32(40));
    EXPECT_EQ(file.substr(34, 8), B({1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(file.substr(18, 4), Le32(42));
    EXPECT_EQ(file.substr(42, 3), B({0, 1, 'B'}));
}

TEST_F(ZolvaTest, EveryArrivalTakesAnEventEvenWithoutSoundsOrPrograms) {
    AddStop(route, 0, "A");
    AddStop(route, 0, "B");
    const TZolvaDirection d = Generator().CompileDirection(route, 0);
    EXPECT_EQ(d.endName, "B");
    // Events 0 (departure at A), 1 (arrival at A), 2 (arrival at B): three entries, so that the zone
    // list's numbers index them.
    EXPECT_EQ(EventTexts(d.events), (std::vector<std::string>{DisplayOf('A') + D00Of('B') + kLabel2,
                                                              DisplayOf('B') + D00Of('B') + kLabel2, kLabel3}));
    EXPECT_EQ(d.zones, B({3, 0}) + kNoZone + B({0xFF, 0xFF, 0, 0}) + kNoZone + B({1, 0, 0xFF, 0xFF}) + kNoZone +
                           B({2, 0, 0xFF, 0xFF}));
    EXPECT_EQ(d.scripts, B({0, 0}));
}

TEST_F(ZolvaTest, CommandLinesNameEveryBoardWithACurrentProgram) {
    profile.Boards[2].Color = true;
    profile.Boards[2].SofitWidth = 5;
    route.SetBoardColor(2, 0);  // all zero: the first program has no suffix, later ones have
    TBusStop& a = AddStop(route, 0, "A");
    TBusStop& b = AddStop(route, 0, "B");
    TTabProgs pa, pb;
    pa.Program[0][0] = "\x10"
                       "A";
    pa.Program[0][2] = "\x08"
                       "B";  // at the departure it enters again with its suffix: 20002
    pa.Program[2][0] = "\x10"
                       "C";  // board 0 changes at the arrival: 00003
    pb.Program[2][2] = "\x08"
                       "B";  // the same as board 2's current program: no new entry
    programs[&a] = pa;
    programs[&b] = pb;
    const TZolvaDirection d = Generator().CompileDirection(route, 0);
    const auto texts = EventTexts(d.events);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], DisplayOf('A') + D00Of('B') + kLabel2 + "T00000\rT20002\r");
    // Board 2 did not change, and is named all the same.
    EXPECT_EQ(texts[1], "T00003\rT20002\r" + DisplayOf('B') + D00Of('B') + kLabel2);
    EXPECT_EQ(texts[2], "T00003\rT20002\r" + kLabel3);
    EXPECT_EQ(d.scripts.substr(0, 2), B({4, 0}));
    EXPECT_EQ(d.scripts.substr(d.scripts.size() - 11), B({0x08, 'B', 0x08, 'B', 0, 0, 0, 0, 5, 0x10, 'C'}));
}

TEST_F(ZolvaTest, UnfitPlayPathIsMissingAndLeftOut) {
    TBusStop& a = AddStop(route, 0, "A");
    const std::string odd = StoredPath(dir / "prog" / "WorkDir") + "\\a<b>.mp3";
    a.Events.PlayList(2)->Add("%0" + odd);
    a.Events.PlayList(2)->Add("%0" + sound);
    const auto texts = EventTexts(Generator().CompileDirection(route, 0).events);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "P" + SoundName() + "\r" + kLabel3);
    EXPECT_EQ(Missing(), std::vector<std::string>{odd});
}

// ---- Whole runs through the compile driver ----

class ZolvaRunTest : public ZolvaTest {
protected:
    ZolvaRunTest() {
        TRoute r1, r2;
        r1.SetNumber("7");
        r1.SetName(Cp("Центр"));
        r1.SetColor0(1);
        r1.SetColor1(4);
        TBusStop& s = AddStop(r1, 0, "A");
        s.Events.PlayList(2)->Add("%0" + sound);
        AddStop(r1, 1, "B");
        r2.SetNumber("12");
        r2.SetName("X");
        AddStop(r2, 0, "C");
        r1.Save(dir / "prog" / "WorkDir" / "r1.bus");
        r2.Save(dir / "prog" / "WorkDir" / "r2.bus");
        project.AddGroup(Cp("Город"))
            .AddItem(std::make_unique<TProjectItem>(StoredPath(dir / "prog" / "WorkDir" / "r1.bus"), "7", ""));
        project.AddGroup("G2").AddItem(
            std::make_unique<TProjectItem>(StoredPath(dir / "prog" / "WorkDir" / "r2.bus"), "12", ""));
    }
    void Compile() {
        TCompiler c(context, project, out, smart);
        c.OnProgress = [this](const TCompiler& cc) { steps.push_back(cc.Progress().stepText); };
        c.SetCalendar(&calendar);
        c.Compile(3);
    }
    TCalendar calendar;
    std::vector<std::string> steps;
};

TEST_F(ZolvaRunTest, RecordsArchiveStampAndNoStaleFiles) {
    profile.UseDisplay = true;
    profile.UseSofits = 2;
    WriteFile(dir / "prog" / "close_d.mp3", "close");
    const fs::path o = dir / "out";
    for (const char* stale : {"ZOLVASYS/Brigh.dat", "Sounds/old.mp3", "001/005.dat", "001/sub/x"})
        WriteFile(o / stale, "old");
    WriteFile(o / "Other" / "keep.txt", "keep");
    WriteFile(o / "keep.txt", "keep");

    Compile();
    EXPECT_EQ(ReadFile(o / "ZOLVASYS" / "Groups.inf"),
              "001" + Cp("Город") + std::string(23, ' ') + "\r" + "002G2" + std::string(26, ' ') + "\r");
    // Colour codes 1 and 4 in the number sections' form, Color1 first: 0x10, 0x08.
    EXPECT_EQ(ReadFile(o / "001" / "Routes.inf"), "000" + Cp("7-Центр") + std::string(20, ' ') + B({0x10, 0x08}));
    EXPECT_EQ(ReadFile(o / "002" / "Routes.inf"), "00012-X" + std::string(23, ' ') + B({0, 0}));
    EXPECT_EQ(ReadFile(o / "001" / "000.dat").substr(0, 2), B({2, 0}));
    EXPECT_EQ(ReadFile(o / "002" / "000.dat").substr(0, 2), B({1, 0}));
    for (const char* gone : {"ZOLVASYS/Brigh.dat", "Sounds/old.mp3", "001/005.dat", "001/sub"})
        EXPECT_FALSE(fs::exists(o / gone)) << gone;
    EXPECT_EQ(ReadFile(o / "Other" / "keep.txt"), "keep");
    EXPECT_EQ(ReadFile(o / "keep.txt"), "keep");
    EXPECT_TRUE(fs::exists(o / "ZOLVASYS" / "Fonts.dat"));
    EXPECT_FALSE(fs::exists(o / "ZOLVASYS" / "Fonts16.dat"));
    EXPECT_TRUE(fs::exists(o / "ZOLVASYS.lzw"));
    EXPECT_TRUE(fs::exists(o / "001" / ".nfo"));
    EXPECT_EQ(ReadFile(o / "Sounds" / SoundName()), "sound");
    EXPECT_EQ(ReadFile(o / "Sounds" / "close_d.mp3"), "close");
    const std::string nfo = ReadFile(o / "data.nfo");
    ASSERT_EQ(nfo.size(), 18u);
    EXPECT_EQ(nfo[16], 2);  // groups
    EXPECT_EQ(nfo[17], 0);  // no calendar on this controller, although one is set
    EXPECT_NE(std::find(steps.begin(), steps.end(), "Компиляция маршрута"), steps.end());
    EXPECT_TRUE(reporter.entries.empty());

    // Compiling again into the same folder after a route left the project: its group folder goes.
    project.RemoveGroup(1);
    WriteFile(o / "002" / "left.txt", "x");
    Compile();
    EXPECT_EQ(ReadFile(o / "ZOLVASYS" / "Groups.inf").size(), 32u);
    EXPECT_TRUE(fs::exists(o / "001" / "000.dat"));
    EXPECT_TRUE(fs::exists(o / "Sounds" / SoundName()));
    EXPECT_TRUE(fs::exists(o / "002" / "left.txt"));  // not a folder this compilation writes
}

TEST_F(ZolvaRunTest, RefusesToEmptyAFolderHoldingASource) {
    // The work folder lies inside the output's Sounds folder: nothing there is deleted.
    const fs::path work = dir / "out" / "Sounds" / "Work";
    fs::create_directories(work);
    fs::copy(dir / "prog" / "WorkDir", work, fs::copy_options::recursive);
    setup.SetWorkDir(StoredPath(work));
    try {
        Compile();
        FAIL() << "no error";
    } catch (const TError& e) {
        EXPECT_NE(std::string(e.what()).find("не может быть очищена"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::exists(work / "a.mp3"));

    // A route file of the project inside a group folder is a source too.
    setup.SetWorkDir(StoredPath(dir / "prog" / "WorkDir"));
    fs::create_directories(dir / "out" / "002");
    fs::copy_file(dir / "prog" / "WorkDir" / "r2.bus", dir / "out" / "002" / "r2.bus");
    project.Group(1).RemoveItem(0);
    project.Group(1).AddItem(std::make_unique<TProjectItem>(StoredPath(dir / "out" / "002" / "r2.bus"), "12", ""));
    EXPECT_THROW(Compile(), TError);
    EXPECT_TRUE(fs::exists(dir / "out" / "002" / "r2.bus"));
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        files[e.path().lexically_relative(folder).string()] = e.is_regular_file() ? ReadFile(e.path()) : "/";
    return files;
}

TEST_F(ZolvaRunTest, ASetThatDoesNotFitIsFoundBeforeAnythingIsDeleted) {
    profile.UseDisplay = true;
    TDiskSpace space{1 << 30, 4096};
    Generator().DiskSpace = [&](const fs::path&) { return space; };
    Generator().Run();
    const auto old = Tree(dir / "out");
    ASSERT_TRUE(old.count("Sounds/" + SoundName()));

    // The sound grew past the room left.
    WriteFile(dir / "prog" / "WorkDir" / "a.mp3", std::string(100000, 's'));
    space.available = 50000;
    try {
        Generator().Run();
        FAIL() << "no error";
    } catch (const TError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Недостаточно места на диске: " + (dir / "out").string(), 0), 0u)
            << e.what();
    }
    EXPECT_EQ(Tree(dir / "out"), old);

    space.available = 200000;
    Generator().Run();
    EXPECT_EQ(ReadFile(dir / "out" / "Sounds" / SoundName()), std::string(100000, 's'));
}

TEST_F(ZolvaRunTest, NumberSectionColourAboveFiveIsAnError) {
    profile.UseSofits = 2;
    TRoute r;
    r.SetNumber("7");
    r.SetColor0(6);
    AddStop(r, 0, "A");
    r.Save(dir / "prog" / "WorkDir" / "r1.bus");
    try {
        Compile();
        FAIL() << "no error";
    } catch (const TError& e) {
        EXPECT_NE(std::string(e.what()).find("цвета"), std::string::npos) << e.what();
    }
    profile.UseSofits = 1;  // raw codes: no mapping, no limit
    EXPECT_NO_THROW(Compile());
    EXPECT_EQ(ReadFile(dir / "out" / "001" / "Routes.inf").substr(30), B({6, 0}));
}

TEST(ZolvaDemoTest, DemoProjectCompilesWithTheSampleProfile) {
    test::TDemoCompilation demo;
    demo.Compile("device3.ini");
    ASSERT_EQ(demo.Device(), 3);
    const fs::path& out = demo.out;
    const TCollectingReporter& reporter = demo.reporter;
    for (const auto& e : reporter.entries) EXPECT_NE(e.kind, TBoxKind::Error) << e.text;
    for (const char* f : {"ZOLVASYS/Groups.inf", "ZOLVASYS/Fonts.dat", "001/Routes.inf", "001/000.dat", "001/001.dat",
                          "002/Routes.inf", "002/000.dat", "data.nfo", "ZOLVASYS.lzw"})
        EXPECT_TRUE(fs::is_regular_file(out / f)) << f;
    EXPECT_EQ(fs::file_size(out / "ZOLVASYS" / "Groups.inf"), 64u);
    EXPECT_EQ(fs::file_size(out / "001" / "Routes.inf"), 64u);
    EXPECT_FALSE(fs::is_empty(out / "Sounds"));
    // Both directions of a demo route, each with board programs.
    const std::string dat = ReadFile(out / "001" / "000.dat");
    ASSERT_GE(dat.size(), 34u);
    EXPECT_EQ(dat.substr(0, 2), B({2, 0}));
}

}  // namespace
}  // namespace tablo
