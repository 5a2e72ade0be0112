// The route compiler: event files, board program files, zone triggers, name lists and the records of a
// direction, worked out by hand for a one-stop and a two-stop route; the byte forms of the colour
// suffix, the trigger record and the board table of device type 22.
#include <gtest/gtest.h>

#include <map>

#include "CompileFixture.h"
#include "TestSupport.h"
#include "compiler/Compiler.h"
#include "compiler/CompilerSoundList.h"
#include "compiler/FramedBlock.h"
#include "compiler/RouteTables.h"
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

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::B;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// A compilation whose stop programs are given by the test instead of being encoded from scripts, and the
// full set's route folders written through it.
class TTestCompiler {
public:
    // The context is moved into the compilation. The remaining arguments are passed through, with
    // the output path converted to native form.
    TTestCompiler(TCompilerContext context, const TProject& project, const std::string& out, TSmartDir& smart)
        : compilation(std::move(context), project, NativePath(out), smart) {}
    // Keys are stop addresses, so entries match only while the stops stay where the route first
    // placed them.
    std::map<const TBusStop*, TTabProgs> programs;
    TCompilation compilation;

    // The returned callable captures this, so it must not outlive the compiler. A stop missing
    // from the map gets an empty TTabProgs.
    TStopPrograms Programs() {
        return [this](const TBusStop& stop, const TRoute&) {
            auto it = programs.find(&stop);
            return it == programs.end() ? TTabProgs{} : it->second;
        };
    }
    // Sounds are scanned on the first call only. The TFullSetRoutes is built once, with the device
    // type of that first call. Later device arguments are ignored, and numbering state carries
    // over between directions.
    std::string Direction(TRoute& route, int p, uint8_t device, const std::string& folder) {
        if (!compilation.Sounds()) compilation.ScanSounds();
        if (!routes) routes = std::make_unique<TFullSetRoutes>(compilation, Programs(), device);
        return routes->Direction(route, p, NativePath(folder));
    }
    // Must follow at least one Direction call, since that is where routes is created.
    void Finish(TRoute& route, const std::string& folder) { routes->Finish(route, NativePath(folder), "R"); }
    std::string SoundName(const std::string& path) { return compilation.Sounds()->DeviceName(path); }
    const std::vector<std::string>& MissingFiles() const { return compilation.MissingFiles(); }
    void SetCalendar(TCalendar* calendar) { compilation.SetCalendar(calendar); }

private:
    std::unique_ptr<TFullSetRoutes> routes;
};

// A stop named in all three languages: name, name + "2", name + "3".
TBusStop& AddStop(TRoute& route, int p, const std::string& name) {
    // test::AddStop supplies the first-language name. This helper adds the names for language
    // indexes 1 and 2.
    TBusStop& stop = test::AddStop(route, p, name);
    stop.Description().SetName(1, name + "2");
    stop.Description().SetName(2, name + "3");
    return stop;
}

// A trigger record with no zone starts with 17 bytes of 0xFF.
const std::string kNoZone(17, '\xFF');

// The record is 17 + 1 + 4 + 1 + 4 + 5 = 32 bytes, the size that ZoneTriggerRecord is checked
// against below.
std::string Trigger(const std::string& enter, const std::string& exit) {
    return kNoZone + '\0' + enter + '\0' + exit + std::string(5, '\0');
}

// "D10" and "D20" lines of a one-line stop name of one character.
std::string DisplayOf(const std::string& c) {
    // The one-character name sits after 10 blanks and before 9, filling a 20-character line. The
    // second line is all blanks.
    return "D10" + std::string(10, ' ') + c + std::string(9, ' ') + "\rD20" + std::string(20, ' ') + "\r";
}

class RouteTablesTest : public test::TCompileFixture {
protected:
    // "12" appears later in the D00 lines, in the first line of the name lists and in the error
    // message.
    RouteTablesTest() { route.SetNumber("12"); }
    // The compiler is built on first use. Any profile or setup changes a test makes before its
    // first call are therefore in place when the context is made.
    TTestCompiler& Compiler() {
        if (!compiler)
            compiler = std::make_unique<TTestCompiler>(
                TCompilerContext{profile, setup, nullptr, nullptr, fonts, reporter, nullptr}, project, out, smart);
        return *compiler;
    }

    TRoute route;
    std::unique_ptr<TTestCompiler> compiler;
};

// With one stop, the compiler writes only the arrival event. Nothing is written for departures or
// for the approach to a stop.
TEST_F(RouteTablesTest, OneStopWithoutSoundsOrProgramsGetsTheArrivalEventOnly) {
    AddStop(route, 1, "A");
    // The record's name field is the stop name padded with blanks to 20 characters, followed by "
    // \r".
    const std::string record = Compiler().Direction(route, 1, 2, out);
    EXPECT_EQ(record,
              "1" + std::string(2, '\0') + "A" + std::string(19, ' ') + " \r" + "000" + "0" + std::string(3, '\0'));
    EXPECT_EQ(Out("1000.evt"), Cp("D30     Конечная     \r") + "W\r");
    EXPECT_FALSE(fs::exists(dir / "out" / "1001.evt"));
    // The stop's only trigger record enters with event 1000 and has no exit event, so the exit
    // field is "----".
    EXPECT_EQ(Out("1.dir"), Trigger("1000", "----"));
    // P.dnf: UTF-16 little-endian with its byte-order mark.
    const std::string dnf = "12\r\nA" + std::string(1, '\0') + ".\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : dnf) utf16 += std::string{c, '\0'};
    EXPECT_EQ(Out("1.dnf"), utf16);
    // value_or("?") makes a block that fails to unframe show up as a mismatch instead of a thrown
    // exception. Each stop line holds the three names, tab-separated, then the event files that
    // stop owns, each ending in ';'.
    EXPECT_EQ(UnframeBlock(Out("1.di3")).value_or("?"), "12\r\nA\tA2\tA3\t1000;\r\n");
    // An empty direction writes nothing.
    EXPECT_EQ(Compiler().Direction(route, 0, 2, out), "");
}

class TwoStops : public RouteTablesTest {
protected:
    TwoStops() {
        // Board 1 becomes a colour board with a side width of 3. That 3 is the last byte of
        // colourSecond.
        profile.Boards[1].Color = true;
        profile.Boards[1].SofitWidth = 3;
        route.SetBoardColor(1, 0);  // all zero: no suffix on the first program
        TBusStop& a = AddStop(route, 0, "A");
        TBusStop& b = AddStop(route, 0, "B");
        WriteFile(dir / "WorkDir" / "a.mp3", "sound");
        sound = StoredPath(dir / "WorkDir" / "a.mp3");
        // Only stop A's playlist 1 gets a playable sound. B's playlist 0 is dropped entirely,
        // because its first file is missing.
        a.Events.PlayList(1)->Add("%0" + sound);
        // A missing file leaves itself and the rest of its playlist out.
        b.Events.PlayList(0)->Add("%0" + StoredPath(dir / "WorkDir" / "gone.mp3"));
        b.Events.PlayList(0)->Add("%0" + sound);
        TTabProgs pa, pb;
        // The second index is the board, as the program file names 00xxx and 01xxx show. Both
        // stops keep "\x20CC" on board 1.
        pa.Program[0][0] = "\x10"
                           "AA";
        pa.Program[2][0] = "\x10"
                           "AA";
        pa.Program[0][1] = "\x20"
                           "CC";
        pb.Program[0][0] = "\x10"
                           "BB";
        pb.Program[0][1] = "\x20"
                           "CC";
        Compiler().programs[&a] = pa;
        Compiler().programs[&b] = pb;
    }
    // Checks that the program file holds the framed program. Returns the event-file line: "T", the
    // file name, the block's last two bytes, then "\r".
    std::string T(const std::string& name, const std::string& program) {
        const std::string block = FramedBlock(program);
        EXPECT_EQ(Out(name), block) << name;
        return "T" + name + block.substr(block.size() - 2) + "\r";
    }
    // The suffix is four zero colour bytes, because the board colour is 0, then the side width 3.
    const std::string colourSecond = std::string("\x20"
                                                 "CC") +
                                     std::string(4, '\0') + "\x03";
    // The route number and the last stop's name, padded to 20 characters.
    const std::string d00 = "D00" + std::string("12 B") + std::string(16, ' ') + "\r";
    std::string sound;
};

TEST_F(TwoStops, DeviceType2RepeatsAllBoardsAfterEveryChange) {
    const std::string record = Compiler().Direction(route, 0, 2, out);
    EXPECT_EQ(record,
              "0" + std::string(2, '\0') + "B" + std::string(19, ' ') + " \r" + "004" + "0" + std::string(3, '\0'));
    const std::string play = "P" + Compiler().SoundName(sound) + "\r";
    // "P" + a 12-character device file name + "\r" makes 14 bytes.
    ASSERT_EQ(play.size(), 14u);
    // Both calls check file 00000 and must build the same line, so T can be called repeatedly.
    EXPECT_EQ(T("00000", "\x10"
                         "AA"),
              T("00000", "\x10"
                         "AA"));
    T("01000", "\x20"
               "CC");  // first program of the colour board: no suffix
    const std::string first = T("00000", "\x10"
                                         "AA") +
                              T("01001", colourSecond);
    const std::string second = T("00001", "\x10"
                                          "BB") +
                               T("01001", colourSecond);
    // Board 1 reuses file 01001 for stop B, because its program did not change. No third file is
    // made.
    EXPECT_FALSE(fs::exists(dir / "out" / "01002"));
    const std::string label0 = Cp("D30  Отправка к ост. \r"), label1 = Cp("D30Приближение к ост.\r");
    const std::string label2 = Cp("D30     Остановка    \r"), label3 = Cp("D30     Конечная     \r");
    // Device type 2 repeats the T lines of every board, in "first" or "second", in each event
    // after a change.
    EXPECT_EQ(Out("0000.evt"), DisplayOf("A") + d00 + label1 + first + "W\r");
    EXPECT_EQ(Out("0001.evt"), first + play + DisplayOf("A") + d00 + label2 + "W\r");
    EXPECT_EQ(Out("0002.evt"), first + DisplayOf("B") + d00 + label0 + "W\r");
    EXPECT_EQ(Out("0003.evt"), second + DisplayOf("B") + d00 + label2 + "W\r");
    EXPECT_EQ(Out("0004.evt"), second + label3 + "W\r");
    EXPECT_FALSE(fs::exists(dir / "out" / "0005.evt"));
    // Only the missing file is reported. The sound after it in the same playlist is dropped
    // silently.
    ASSERT_EQ(Compiler().MissingFiles().size(), 1u);
    EXPECT_EQ(ExtractFileName(Compiler().MissingFiles()[0]), "gone.mp3");
    // Four records of 32 bytes, each pairing an enter event with an exit event, with "----"
    // marking none.
    EXPECT_EQ(Out("0.dir"),
              Trigger("----", "0000") + Trigger("0001", "----") + Trigger("0002", "0003") + Trigger("0004", "----"));
    EXPECT_EQ(UnframeBlock(Out("0.di3")).value_or("?"),
              "12\r\nA\tA2\tA3\t0000;0001;0002;\r\nB\tB2\tB3\t0003;0004;\r\n");
}

// Unlike device type 2, stop B's events name only board 0's new program. Board 1's unchanged
// program is left out.
TEST_F(TwoStops, DeviceType20NamesOnlyChangedPrograms) {
    Compiler().Direction(route, 0, 20, out);
    const std::string first = T("00000", "\x10"
                                         "AA") +
                              T("01001", colourSecond);
    const std::string second = T("00001", "\x10"
                                          "BB");
    EXPECT_EQ(Out("0002.evt"), first + DisplayOf("B") + d00 + Cp("D30  Отправка к ост. \r") + "W\r");
    EXPECT_EQ(Out("0003.evt"), second + DisplayOf("B") + d00 + Cp("D30     Остановка    \r") + "W\r");
}

// Device type 22 writes no separate program files. Instead, one table per board holds the programs
// of all directions, and event files name entries by two-byte index.
TEST_F(TwoStops, DeviceType22NumbersTableEntriesAcrossDirections) {
    // Direction 1: stop C shows board 0's programs again; its entries follow direction 0's in 0.tab.
    TBusStop& c = AddStop(route, 1, "C");
    TTabProgs pc;
    pc.Program[2][0] = "\x10"
                       "CC";
    Compiler().programs[&c] = pc;
    Compiler().Direction(route, 0, 22, out);
    Compiler().Direction(route, 1, 22, out);
    Compiler().Finish(route, out);
    EXPECT_FALSE(fs::exists(dir / "out" / "00000"));
    // The header is a two-byte count of 3, then 5 bytes per entry: a three-byte offset and a
    // two-byte length. The first offset is 2 + 3 × 5 = 17, and each later offset grows by 3.
    EXPECT_EQ(Out("0.tab"), B({0, 3, 0, 0, 17, 0, 3, 0, 0, 20, 0, 3, 0, 0, 23, 0, 3}) + "\x10"
                                                                                        "AA"
                                                                                        "\x10"
                                                                                        "BB"
                                                                                        "\x10"
                                                                                        "CC");
    // The header here is 2 + 2 × 5 = 12 bytes. The 3-byte "\x20CC" starts at offset 12, and the
    // 8-byte colourSecond starts at offset 15.
    EXPECT_EQ(Out("1.tab"), B({0, 2, 0, 0, 12, 0, 3, 0, 0, 15, 0, 8}) +
                                "\x20"
                                "CC" +
                                colourSecond);
    // No board 2 table is written, since no stop gives board 2 a program.
    EXPECT_FALSE(fs::exists(dir / "out" / "2.tab"));
    // Direction 0's first event names entry 0 of board 0 and entry 1 of board 1.
    EXPECT_EQ(Out("0000.evt").substr(Out("0000.evt").size() - 12), "T0" + B({0, 0}) + "\rT1" + B({0, 1}) + "\rW\r");
    // The board's first program makes the departure event a file of its own.
    EXPECT_EQ(Out("1000.evt"), DisplayOf("C") + "D0012 C" + std::string(16, ' ') + "\r" +
                                   Cp("D30     Остановка    \r") + "T0" + B({0, 2}) + "\r" + "W\r");
    // Dir.inf holds exactly the text passed to Finish.
    EXPECT_EQ(Out("Dir.inf"), "R");
}

TEST_F(RouteTablesTest, BoardWithoutAFirstProgramIsAnError) {
    AddStop(route, 0, "A");
    TBusStop& b = AddStop(route, 0, "B");
    TTabProgs pb;
    // Board 2 has a program only at its second index. The missing first program is what makes the
    // route fail.
    pb.Program[1][2] = "\x10"
                       "X";
    Compiler().programs[&b] = pb;
    try {
        Compiler().Direction(route, 0, 2, out);
        FAIL();
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "Маршрут 12 содержит ошибки, перегенерируйте сценарии табло.\n\rRoute 12 has "
                               "errors, regenerate scripts");
    }
}

TEST_F(RouteTablesTest, ControlBytesOfNamesBecomeBlanks) {
    // The route's own stop name contains the bytes of a "\r" and a "W" line.
    AddStop(route, 0, "A\rW");
    Compiler().Direction(route, 0, 2, out);
    const std::string evt = Out("0000.evt");
    // The raw name must not appear, or it would split an event line and add a "W" line.
    EXPECT_EQ(evt.find("A\rW"), std::string::npos);
    EXPECT_EQ(UnframeBlock(Out("0.di3")).value_or("?"), "12\r\nA W\tA W2\tA W3\t0000;\r\n");
}

TEST(RouteTableForms, ColourSuffixTriggerRecordAndBoardTable) {
    TBoardProfile colour;
    colour.Color = true;
    colour.SofitWidth = 5;
    // 0x07000700: each half 0x0700 holds g0 = 3 and g1 = 1, giving the planes 0x20 (high bits) and 0x30.
    TRoute route;
    // The colour is not zero and NumberSofit is off, so the four colour planes are followed by the
    // side width 5.
    EXPECT_EQ(BoardColorSuffix(colour, route.BoardColor(0, true), true), B({0x20, 0x30, 0x20, 0x30, 5}));
    colour.NumberSofit = true;
    // With NumberSofit set, 0xFF replaces the width byte.
    EXPECT_EQ(BoardColorSuffix(colour, route.BoardColor(0, true), false), B({0x20, 0x30, 0x20, 0x30, 0xFF}));
    // A zero colour adds no suffix to a board's first program. A later program still gets zero
    // planes plus the last byte.
    EXPECT_EQ(BoardColorSuffix(colour, 0, true), "");
    EXPECT_EQ(BoardColorSuffix(colour, 0, false), B({0, 0, 0, 0, 0xFF}));
    // A monochrome board never gets a suffix, whatever the colour value.
    EXPECT_EQ(BoardColorSuffix(TBoardProfile{}, 0x12345678, false), "");
    // The count is 2. The entries are offset 12 (header 2 + 2 × 5) with length 2, and offset 14
    // with length 3.
    EXPECT_EQ(BoardTable({"ab", "xyz"}), B({0, 2, 0, 0, 12, 0, 2, 0, 0, 14, 0, 3}) + "abxyz");
    EXPECT_EQ(BoardTable({}), B({0, 0}));
    EXPECT_EQ(ZoneTriggerRecord(NoZoneRecord(), "0007", "----").size(), 32u);
    // 0x01, 0x1F and '\n' each become a blank. The space (0x20) and the high byte 0xC0 are kept.
    EXPECT_EQ(LineSafeText(std::string("a\x01\x1F\n\x20\xC0", 6)), "a    \xC0");
}

}  // namespace
}  // namespace tablo

namespace tablo {
namespace {

class TSingleFolderCompiler : public TTestCompiler {
public:
    using TTestCompiler::TTestCompiler;
    // A fresh TSingleFolderDirections is made on each call over the same compilation and program
    // map.
    void Direction0(TRoute& route, int p) { TSingleFolderDirections(compilation, Programs()).Write(route, p); }
};

TEST_F(RouteTablesTest, DeviceType0WritesATabPerBoardStopAndEvent) {
    TBusStop& a = AddStop(route, 1, "A");
    TBusStop& b = AddStop(route, 1, "B");
    // This test uses its own compiler, so the stop programs go into c's map, not the fixture's.
    TSingleFolderCompiler c({profile, setup, nullptr, nullptr, fonts, reporter, nullptr}, project, out, smart);
    TTabProgs pa, pb;
    pa.Program[2][3] = "\x10"
                       "A";  // the arrival program stands in for the missing departure one
    pb.Program[0][3] = "\x10"
                       "B";
    pb.Program[2][5] = "\x08"
                       "Z";
    c.programs[&a] = pa;
    c.programs[&b] = pb;
    c.Direction0(route, 1);
    std::vector<std::string> names;
    // The output folder is named after the route number "12".
    for (const auto& e : fs::directory_iterator(dir / "out" / "12")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"13000.tab", "13002.tab", "13010.tab", "13012.tab", "15012.tab"}))
        << ::testing::PrintToString(names);
    EXPECT_EQ(ReadFile(dir / "out" / "12" / "13000.tab"), FramedBlock("\x10"
                                                                      "A"));
    EXPECT_EQ(ReadFile(dir / "out" / "12" / "13012.tab"), FramedBlock("\x10"
                                                                      "B"));
    EXPECT_EQ(ReadFile(dir / "out" / "12" / "15012.tab"), FramedBlock("\x08"
                                                                      "Z"));

    // A number that is empty, or that contains "/", "\\" or "..", cannot name a folder and is
    // rejected with TError.
    for (const char* bad : {"", "1/2", "..", "a\\b"}) {
        route.SetNumber(bad);
        EXPECT_THROW(c.Direction0(route, 1), TError) << bad;
    }
}

TEST_F(RouteTablesTest, MessagesOfTheProjectAndEarlierRoutesOnceEach) {
    profile.UseDisplay = true;
    AddStop(route, 0, "A");
    route.SetMessages({"first", "shared"});
    TRoute second;
    second.SetMessages({"shared", "own\rline"});
    Compiler().Direction(route, 0, 2, out);
    // The second route's folder must exist before Finish writes into it.
    fs::create_directories(dir / "out2");
    Compiler().Finish(route, out);
    Compiler().Finish(second, StoredPath(dir / "out2"));
    // "shared" appears once even though both routes list it. The "\r" in the second message
    // becomes a blank, and lines are joined by "\r\n" with none after the last.
    const std::string text = "first\r\nshared\r\nown line";
    std::string utf16 = "\xFF\xFE";
    for (char ch : text) utf16 += std::string{ch, '\0'};
    EXPECT_EQ(ReadFile(dir / "out2" / "Messages.txt"), utf16);
}

}  // namespace
}  // namespace tablo

namespace tablo {
namespace {

TEST_F(RouteTablesTest, ScheduleSoundSpecialCityAndExtraSounds) {
    profile.UseSpCity = true;
    profile.UseExtSound = true;
    // With Skip 1, the "S" line appears at A's and C's arrivals but not at B's.
    setup.Skip = 1;  // the schedule sound at every second arrival, the first one included
    TCalendar calendar;
    calendar.Event = 2;
    Compiler().SetCalendar(&calendar);
    route.SpCity = "City";
    for (const char* n : {"A", "B", "C"}) AddStop(route, 0, n);
    WriteFile(dir / "WorkDir" / "x.mp3", "xx");
    WriteFile(dir / "WorkDir" / "y.mp3", "yyy");
    route.ExtSounds(0).Add("%0" + StoredPath(dir / "WorkDir" / "x.mp3"));
    route.ExtSounds(0).Add("%0" + StoredPath(dir / "WorkDir" / "y.mp3"));
    Compiler().Direction(route, 0, 2, out);
    // Arrivals only: 0000 (A), 0001 (B), 0002 (C); each file holds the next event's display lines.
    EXPECT_EQ(Out("0000.evt"),
              DisplayOf("B") + "D0012 C" + std::string(16, ' ') + "\r" + Cp("D30     Остановка    \r") + "S\rW\r");
    EXPECT_EQ(Out("0001.evt").substr(0, 3), "D10");
    EXPECT_EQ(Out("0002.evt"), "S\r" + Cp("D30     Конечная     \r") + "W\r");
    // The framed block holds the route's city name followed by "0".
    EXPECT_EQ(Out("0.cit"), FramedBlock("City0"));
    // The two extra sounds are joined in the order they were added: 2 + 3 = 5 bytes.
    EXPECT_EQ(Out("0.mp3"), "xxyyy");
}

}  // namespace
}  // namespace tablo

namespace tablo {
namespace {

TEST_F(RouteTablesTest, MoreThanAThousandEventFilesIsAnError) {
    // 1001 stops in one direction need more event files than the four-digit numbering allows.
    for (int i = 0; i < 1001; ++i) AddStop(route, 0, "S" + std::to_string(i));
    AddStop(route, 1, "X");
    EXPECT_THROW(Compiler().Direction(route, 0, 2, out), TError);
    // Direction 1's first file number was not taken.
    EXPECT_TRUE(fs::exists(dir / "out" / "0998.evt"));  // 0999 was still pending
    // The failed direction does not go on to take direction 1's first file number.
    EXPECT_FALSE(fs::exists(dir / "out" / "1000.evt"));
}

}  // namespace
}  // namespace tablo
