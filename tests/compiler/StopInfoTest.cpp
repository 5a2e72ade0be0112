// Device type 21: the display character set, the stop information file worked out by hand, a compiled
// direction with its stop information files and event files, and the demo project with the sample profile.
#include <gtest/gtest.h>

#include "CompileFixture.h"
#include "DemoCompilation.h"
#include "TestSupport.h"
#include "compiler/Compiler.h"
#include "compiler/CompilerSoundList.h"
#include "compiler/SmartDir.h"
#include "compiler/StopInfo.h"
#include "core/Setup.h"
#include "fonts/FontsLib.h"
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

// 0x00, tag, text, 0x00 for a text that the display shows unchanged (Latin letters, digits, blanks).
std::string Tagged(int tag, const std::string& text) {
    return std::string(1, '\0') + static_cast<char>(tag) + text + '\0';
}

TEST(DisplayCharset, RussianNameByteByByte) {
    // П л о щ а д ь _ П о б е д ы: CF EB EE F9 E0 E4 FC 20 CF EE E1 E5 E4 FB in Windows-1251.
    EXPECT_EQ(ToDisplayCharset(Cp("Площадь Победы")),
              B({0xA8, 0xBB, 0x6F, 0xE6, 0x61, 0xE3, 0xC4, 0x20, 0xA8, 0x6F, 0xB2, 0x65, 0xE3, 0xC3}));
}

TEST(DisplayCharset, SignsTheDisplayLacks) {
    const struct {
        int from, to;
    } cases[] = {{0x00, 0x00}, {0x41, 0x41}, {0x5B, 0x5B}, {0x5C, 0x20}, {0x5D, 0x5D}, {0x7A, 0x7A},
                 {0x7B, 0x5B}, {0x7C, 0x20}, {0x7D, 0x5D}, {0x7E, 0xE9}, {0x7F, 0x7F}, {0x80, 0x20},
                 {0x9F, 0x20}, {0xA0, 0xCB}, {0xA8, 0xA2}, {0xAA, 0x00}, {0xAF, 0x02}, {0xB0, 0x00},
                 {0xB8, 0xB5}, {0xB9, 0x4E}, {0xBF, 0x00}, {0xC0, 0x41}, {0xDF, 0xB1}, {0xFF, 0xC7}};
    for (const auto& c : cases) EXPECT_EQ(ToDisplayCharset(B({c.from})), B({c.to})) << std::hex << c.from;
}

TEST(DisplayCharset, TaggedTextWritesZeroCellsAsBlanks) {
    // ° (0xB0) and Є (0xAA) have no cell: 0x00 would end the text, so they become 0x20.
    EXPECT_EQ(TaggedDisplayText(0x09, "5\xB0\xAA"
                                      "C"),
              B({0x00, 0x09, 0x35, 0x20, 0x20, 0x43, 0x00}));
    EXPECT_EQ(TaggedDisplayText(0x06, ""), B({0x00, 0x06, 0x00}));
}

TEST(StopInfoFile, CompleteFileWithIntegralAddAfter) {
    TStopInfo info;
    info.routeNumber = "7";
    info.stopName = Cp("Центр");     // D6 E5 ED F2 F0
    info.laterStops = {Cp("Парк")};  // CF E0 F0 EA
    info.startName = Cp("Вокзал");   // C2 EE EA E7 E0 EB
    info.endName = Cp("Парк");
    info.messages = {Cp("Выход"), "", "Exit"};  // C2 FB F5 EE E4
    const std::string centre = B({0xE1, 0x65, 0xBD, 0xBF, 0x70});
    const std::string park = B({0xA8, 0x61, 0x70, 0xBA});
    const std::string integral("INT\r\n\x00\xC0", 7);  // written as it stands
    EXPECT_EQ(StopInfoFile(info, integral), Tagged(0x01, "7   ") + Tagged(0x02, centre) + Tagged(0x03, centre) +
                                                Tagged(0x06, "") + Tagged(0x07, park) + Tagged(0x08, "") +
                                                Tagged(0x0B, B({0x42, 0x6F, 0xBA, 0xB7, 0x61, 0xBB})) +
                                                Tagged(0x0C, park) + Tagged(0x09, B({0x42, 0xC3, 0x78, 0x6F, 0xE3})) +
                                                Tagged(0x09, "Exit") + integral);
}

TEST(StopInfoFile, LongNumberNoLaterStopsNoMessages) {
    TStopInfo info;
    info.routeNumber = "12345";
    info.stopName = "B";
    info.startName = "A";
    info.endName = "B";
    EXPECT_EQ(StopInfoFile(info, ""), Tagged(0x01, "12345") + Tagged(0x02, "B") + Tagged(0x03, "B") + Tagged(0x06, "") +
                                          Tagged(0x08, "") + Tagged(0x0B, "A") + Tagged(0x0C, "B"));
}

TEST(StopInfoFile, AtMostEightLaterStops) {
    TStopInfo info;
    info.routeNumber = "1";
    for (const char* s : {"C", "D", "E", "F", "G", "H", "I", "J", "K", "L"}) info.laterStops.push_back(s);
    std::string later;
    for (const char* s : {"C", "D", "E", "F", "G", "H", "I", "J"}) later += Tagged(0x07, s);
    EXPECT_EQ(StopInfoFile(info, ""), Tagged(0x01, "1   ") + Tagged(0x02, "") + Tagged(0x03, "") + Tagged(0x06, "") +
                                          later + Tagged(0x08, "") + Tagged(0x0B, "") + Tagged(0x0C, ""));
}

// A compilation that writes single directions of a route built in memory.
class TDirectionCompiler {
public:
    TDirectionCompiler(TCompilerContext context, const TProject& project, const std::string& out, TSmartDir& smart)
        : compilation(std::move(context), project, NativePath(out), smart) {
        compilation.ScanSounds();
    }
    void SetCalendar(TCalendar* calendar) { compilation.SetCalendar(calendar); }
    std::string Direction(TRoute& route, int p, const std::string& folder) {
        return TStopInfoDirections(compilation).Write(route, p, NativePath(folder));
    }
    std::string SoundName(const std::string& path) { return compilation.Sounds()->DeviceName(path); }

    TCompilation compilation;
};

class StopInfoDirection : public test::TCompileFixture {
protected:
    StopInfoDirection() { route.SetNumber("12"); }

    TRoute route;
};

TEST_F(StopInfoDirection, StopFilesAndEventFiles) {
    profile.IntegralAddText = "INT";
    profile.UseSpCity = true;  // no .cit in this variant
    profile.UseVideo = true;   // nor stop video playlists
    setup.Skip = 1;
    TCalendar calendar;
    calendar.Event = 0;  // the schedule sound still goes with the arrivals
    WriteFile(dir / "WorkDir" / "a.mp3", "sound");
    const std::string sound = StoredPath(dir / "WorkDir" / "a.mp3");
    TBusStop& a = AddStop(route, 0, "A");
    TBusStop& b = AddStop(route, 0, "B");
    AddStop(route, 0, "C");
    a.Events.PlayList(0)->Add("%0" + sound);  // the first stop's departure and approach are silent
    a.Events.PlayList(1)->Add("%0" + sound);
    a.Events.PlayList(2)->Add("%0" + sound);
    b.Events.PlayList(1)->Add("%0" + sound);
    b.Messages = {"", "m", "n"};

    TDirectionCompiler c({profile, setup, nullptr, nullptr, fonts, reporter, nullptr}, project, out, smart);
    c.SetCalendar(&calendar);
    const std::string record = c.Direction(route, 0, out);
    const std::string play = "P" + c.SoundName(sound) + "\r";
    ASSERT_EQ(play.size(), 14u);

    // Stop A shows B (with B's messages), stop B shows C, the last stop C shows itself.
    EXPECT_EQ(Out("0000"), Tagged(1, "12  ") + Tagged(2, "B") + Tagged(3, "B") + Tagged(6, "") + Tagged(7, "C") +
                               Tagged(8, "") + Tagged(0x0B, "A") + Tagged(0x0C, "C") + Tagged(9, "m") + Tagged(9, "n") +
                               "INT");
    const std::string toC = Tagged(1, "12  ") + Tagged(2, "C") + Tagged(3, "C") + Tagged(6, "") + Tagged(8, "") +
                            Tagged(0x0B, "A") + Tagged(0x0C, "C") + "INT";
    EXPECT_EQ(Out("0001"), toC);
    EXPECT_EQ(Out("0002"), toC);

    const auto display = [](const std::string& c) {
        return "D10" + std::string(10, ' ') + c + std::string(9, ' ') + "\rD20" + std::string(20, ' ') + "\r" +
               "D0012 C" + std::string(16, ' ') + "\r";
    };
    const std::string label1 = Cp("D30Приближение к ост.\r"), label2 = Cp("D30     Остановка    \r");
    const std::string label3 = Cp("D30     Конечная     \r");
    // A's departure gets a file without sound lines; A's approach none.
    EXPECT_EQ(Out("0000.evt"), display("A") + label2 + "R0000\r" + "W\r");
    EXPECT_EQ(Out("0001.evt"), "R0000\r" + play + "S\r" + display("B") + label1 + "W\r");
    EXPECT_EQ(Out("0002.evt"), "R0001\r" + play + display("B") + label2 + "W\r");
    EXPECT_EQ(Out("0003.evt"), "R0001\r" + display("C") + label2 + "W\r");
    EXPECT_EQ(Out("0004.evt"), "R0002\r" + std::string("S\r") + label3 + "W\r");
    EXPECT_FALSE(fs::exists(dir / "out" / "0005.evt"));
    EXPECT_EQ(record,
              "0" + std::string(2, '\0') + "C" + std::string(19, ' ') + " \r" + "004" + "0" + std::string(3, '\0'));

    const std::string none(17, '\xFF');
    const auto trigger = [&](const std::string& enter, const std::string& exit) {
        return none + '\0' + enter + '\0' + exit + std::string(5, '\0');
    };
    EXPECT_EQ(Out("0.dir"), trigger("----", "0000") + trigger("0001", "----") + trigger("0002", "----") +
                                trigger("0003", "----") + trigger("0004", "----"));
    EXPECT_TRUE(fs::exists(dir / "out" / "0.dnf"));
    for (const char* absent : {"0.di3", "0.cit", "0001.pls", "00000", "0.pls"})
        EXPECT_FALSE(fs::exists(dir / "out" / absent)) << absent;
}

TEST(StopInfoDemo, DemoProjectCompilesWithTheSampleProfile) {
    test::TDemoCompilation demo;
    WriteFile(demo.program / "integral.add", "EXTRA");
    demo.Compile("device21.ini");
    ASSERT_EQ(demo.Device(), 21);
    EXPECT_TRUE(demo.missing.empty());
    const fs::path& outDir = demo.out;

    for (const char* route : {"001/000", "001/001", "002/000"}) {
        const fs::path folder = outDir / route;
        for (const char* f : {"Dir.inf", "0.dir", "0.dnf", "0000.evt", "0000", "1.dir", "1000.evt", "1000"})
            EXPECT_TRUE(fs::is_regular_file(folder / f)) << route << "/" << f;
        for (const char* f : {"0.di3", "1.di3", "00000", "10000"})
            EXPECT_FALSE(fs::exists(folder / f)) << route << "/" << f;
        const std::string info = ReadFile(folder / "0000");
        EXPECT_EQ(info.substr(0, 2), B({0x00, 0x01})) << route;
        EXPECT_EQ(info.substr(info.size() - 5), "EXTRA") << route;
        EXPECT_NE(ReadFile(folder / "0000.evt").find("R0000\r"), std::string::npos) << route;
    }
    EXPECT_TRUE(fs::is_regular_file(outDir / "ZOLVASYS" / "Groups.inf"));
}

}  // namespace
}  // namespace tablo
