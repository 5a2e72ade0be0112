// The panels' event lists of device type 7: the 6-bit text form, the list names, the panel blocks, the
// play and delay lines, a direction's whole list, Fonts.evt, and the compilation of a project.
//
// The framed blocks below were worked out by hand: length LE16, payload, CRC-16/UMTS (poly 0x8005, init
// 0) of both; then padded to three bytes and read six bits at a time as 0xC0 + value. For example the
// one-byte program 10: frame 01 00 10 74 00, padded 01 00 10 | 74 00 00 → 000000 010000 000000 010000 |
// 011101 000000 000000 000000 → А Р А Р Э А А А.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "CompileFixture.h"
#include "DemoCompilation.h"
#include "TestSupport.h"
#include "compiler/Compiler.h"
#include "compiler/FontImage.h"
#include "compiler/PanelEventLists.h"
#include "compiler/SmartDir.h"
#include "core/Setup.h"
#include "fonts/FontsLib.h"
#include "platform/EffectSpeeds.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/Project.h"
#include "routedata/Route.h"
#include "startup/Startup.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::B;
using test::ReadFile;
using test::TempDir;

// SixBitText pads to a multiple of three bytes and writes each six bits as one letter at 0xC0 +
// value, so n bytes give 4 × ceil(n / 3) letters; the first group of the last case, FF 42 FF,
// reads 111111 110100 001011 111111 = 63, 52, 11, 63.
TEST(PanelEventLists, SixBitTextByHand) {
    const struct {
        std::string in;
        const char* out;
    } cases[] = {
        {"", ""},
        {B({0, 0, 0}), "АААА"},
        {B({0xFF, 0xFF, 0xFF}), "яяяя"},
        {B({0x01}), "АРАА"},                        // 01 00 00: 000000 010000 000000 000000
        {B({0x12, 0x34}), "ДгРА"},                  // 12 34 00: 000100 100011 010000 000000
        {B({0xFF, 0x42, 0xFF, 0x80}), "яфЛяаААА"},  // 80 00 00: 100000 000000 …,
    };
    for (const auto& c : cases) EXPECT_EQ(SixBitText(c.in), Cp(c.out)) << c.out;
}

// Clean removes double and single quotes, angle brackets, CR, LF and tab, and only then cuts to
// the given length, so the eight quotes and brackets of the second case use up none of the 16.
TEST(PanelEventLists, CleanDropsQuotesAndBracketsBeforeCounting) {
    EXPECT_EQ(Clean(Cp("12-<Центр>"), 16), Cp("12-Центр"));
    EXPECT_EQ(Clean("\"\"''<<>>abcdefghijklmnopqrs", 16), "abcdefghijklmnop");
    EXPECT_EQ(Clean("a\"b'c<d>e", 3), "abc");
    EXPECT_EQ(Clean("abc", 0), "");
    EXPECT_EQ(Clean("a\r\n</name>b\tc", 16), "a/nameb"
                                             "c");  // a name cannot start another line
}

// PanelBlock's first argument picks the panel (2 back, 3 cabin), the second is the txt time, the
// bool chooses framing and 6-bit text over the bytes as they stand, and the fourth is the tab
// depth.
TEST(PanelEventLists, PanelBlockFramesAndCountsTheDelay) {
    // 12 bytes framed to 16, padded to 18, 24 letters: frame 0C 00 00 01 … 0B 6C 1B.
    std::string program;
    for (int i = 0; i < 12; ++i) program += static_cast<char>(i);
    EXPECT_EQ(PanelBlock(2, 9, true, 1, program),
              Cp("\t<panel type=back>\r\n"
                 "\t\t<txt line=0 effect=no time=9>ГААААРИГБАФЖБраЙВанмЖрАА</txt>\r\n"
                 "\t</panel>\r\n"
                 "\t<delay time=1 />\r\n"));
    // A text written as it stands: 15000 letters and more wait 2.
    const std::string long1(14999, static_cast<char>(0xC0)), long2(15000, static_cast<char>(0xC0));
    // The delay after a panel is 1 below 15000 letters of text and 2 from 15000 on.
    EXPECT_NE(PanelBlock(3, 9, false, 0, long1).find("<delay time=1 />\r\n"), std::string::npos);
    EXPECT_EQ(PanelBlock(3, 9, false, 0, long2), "<panel type=cabin>\r\n\t<txt line=0 effect=no time=9>" + long2 +
                                                     "</txt>\r\n</panel>\r\n<delay time=2 />\r\n");
    // Board 4 has no panel, so no block is written at all.
    EXPECT_EQ(PanelBlock(4, 9, true, 0, program), "");
    // A payload that does not fit the frame's 16-bit length is an error, never a wrapped length.
    EXPECT_THROW(PanelBlock(0, 8, true, 0, std::string(70000, 'x')), TError);
}

// DelayLines writes the wait as lines of 100 plus a remainder, then the nextlist line; the last
// argument is the tab depth, and a zero wait writes neither delays nor nextlist.
TEST(PanelEventLists, DelayLines) {
    EXPECT_EQ(DelayLines(250, "1-A:B", 1),
              "\t<delay time=100/>\r\n\t<delay time=100/>\r\n\t<delay time=50/>\r\n\t<nextlist>1-A:B</nextlist>\r\n");
    EXPECT_EQ(DelayLines(100, "1-A:", 0), "<delay time=100/>\r\n<nextlist>1-A:</nextlist>\r\n");
    EXPECT_EQ(DelayLines(101, "x", 0), "<delay time=100/>\r\n<delay time=1/>\r\n<nextlist>x</nextlist>\r\n");
    EXPECT_EQ(DelayLines(0, "x", 0), "");
}

// PlayLine keeps a path only if it has an imatic folder, writes it from that folder on in lower
// case with forward slashes, and sets the flag only when the path is refused for one of < > " ' CR
// LF, clearing it otherwise.
TEST(PanelEventLists, PlayLineFromImaticOn) {
    bool unsafe = true;
    EXPECT_EQ(PlayLine(Cp("C:\\Bus\\IMATIC\\Звуки\\A.MP3"), 2, &unsafe),
              Cp("\t\t<play file=imatic/звуки/a.mp3></play>\r\n"));
    EXPECT_FALSE(unsafe);
    // A path outside any imatic folder is dropped without setting the flag.
    EXPECT_EQ(PlayLine("C:\\Work\\Sounds\\a.mp3", 2, &unsafe), "");
    EXPECT_FALSE(unsafe);
    for (const char* bad : {"C:\\imatic\\a<b.mp3", "C:\\imatic\\a>b.mp3", "C:\\imatic\\a\"b.mp3", "C:\\imatic\\a'b.mp3",
                            "C:\\imatic\\a\r\nb.mp3"}) {
        EXPECT_EQ(PlayLine(bad, 0, &unsafe), "") << bad;
        EXPECT_TRUE(unsafe) << bad;
    }
}

// A list file is named after the route file's base name with .evt; CheckEventListNames compares
// these without regard to case, names the clashing paths in its error, and treats a name giving
// Fonts.evt as a clash too.
TEST(PanelEventLists, EventListFileNamesMustDiffer) {
    EXPECT_EQ(EventListFileName(Cp("C:\\Маршруты\\Route1.bus")), "Route1.evt");
    EXPECT_NO_THROW(CheckEventListNames({"C:\\a\\R1.bus", "C:\\a\\R2.bus"}));
    try {
        CheckEventListNames({"C:\\a\\R1.bus", "C:\\a\\Route1.bus", "D:\\b\\ROUTE1.xml"});
        FAIL();
    } catch (const TError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("C:\\a\\Route1.bus"), std::string::npos) << m;
        EXPECT_NE(m.find("D:\\b\\ROUTE1.xml"), std::string::npos) << m;
    }
    try {
        CheckEventListNames({"C:\\a\\fonts.bus"});
        FAIL();
    } catch (const TError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("C:\\a\\fonts.bus"), std::string::npos) << m;
        EXPECT_NE(m.find("Fonts.evt"), std::string::npos) << m;
    }
}

// ---- A direction's event list ----

std::unique_ptr<TBusStop> Stop(const char* name, double lat, double lon, int size) {
    // Names the stop in column 0; with a positive size point 0 gets the coordinates and the size,
    // which the list writes as a circle's radius, and is chosen, while size 0 leaves no chosen
    // point and yields a rectangle of zeros.
    auto d = std::make_shared<TBusStopDescription>();
    d->SetName(0, Cp(name));
    auto s = std::make_unique<TBusStop>(d);
    if (size > 0) {
        TBusStopCoord& p = d->Point(0);
        p.latitude = lat;
        p.longitude = lon;
        p.size = size;
        p.value = "p";
        s->ChoosePoint(0);
    }
    return s;
}

class PanelRouteTest : public ::testing::Test {
protected:
    PanelRouteTest() {
        route.SetNumber("12");
        route.SetName(Cp("<Центр>"));
        route.Delay = 250;
        TPassage& p = route.Passage(0);
        auto school = Stop("Школа", 55.75, 37.6, 40);
        // As the expected text shows, play list 2 of a stop sounds on entering its zone (rise) and
        // play list 0 of a stop on leaving the zone of the stop before it (fall).
        school->Events.PlayList(2)->Add("%0C:\\Bus\\Imatic\\Sounds\\A.mp3");
        school->Events.PlayList(2)->Add("%0.\\Sounds\\b.mp3");  // no "imatic": left out silently
        school->Events.PlayList(2)->Add("%0C:\\imatic\\a<b.mp3");
        school->Events.PlayList(2)->Add(Cp("%0C:\\IMATIC\\Звук.mp3"));
        auto market = Stop("Рынок", 0, 0, 0);
        market->Events.PlayList(0)->Add("%0.\\imatic\\next.mp3");
        market->Events.PlayList(0)->Add("%21");  // the next stop's name sound
        auto station = Stop("Вокзал", 55.7, 37.65, 60);
        station->Description().SetSoundFile(0, "C:\\imatic\\vokzal.mp3");
        p.Append(std::move(school));
        p.Append(std::move(market));
        p.Append(std::move(station));

        // The first index of Program works like the play lists: 2 shows on entering the stop, 0 on
        // leaving the stop before it; the first stop's programs also fill the opening reaction;
        // board 0 is front, 1 side, 3 cabin.
        programs[Cp("Школа")].Program[0][0] = B({0x10});
        programs[Cp("Школа")].Program[2][1] = B({0x11});
        programs[Cp("Рынок")].Program[0][3] = B({0x12});
        programs[Cp("Рынок")].Program[0][4] = B({0x13});  // board 4 takes no part
        programs[Cp("Вокзал")].Program[2][0] = B({0x14});

        // operator[] gives a stop not listed above an empty TTabProgs and adds it to the map.
        sources.programs = [this](const TBusStop& s) { return programs[s.Name()]; };
        // A stored path starting with '.' is taken below C:\Work; the string must not be empty.
        sources.expandPath = [](const std::string& stored) {
            return stored[0] == '.' ? "C:\\Work" + stored.substr(1) : stored;
        };
        // These callbacks record refused sounds and count progress steps for the checks after the
        // list is built.
        sources.unsafeSound = [this](const std::string& path) { rejected.push_back(path); };
        sources.stepAdvance = [this] { ++steps; };
    }

    TRoute route;
    std::map<std::string, TTabProgs> programs;
    TPanelListSources sources;
    std::vector<std::string> rejected;
    int steps = 0;
};

// The name joins the cleaned number and name, brackets dropped, with the last stop; Рынок without
// a point gets an empty rectangle zone of radius 50; the last stop's rise ends with the wait of
// 250 split as 100, 100, 50 and a nextlist naming the return direction, empty after the colon
// because no end name is set for it.
TEST_F(PanelRouteTest, ThreeStopsAndAnEmptyReturnDirection) {
    const std::string expected = Cp("<eventlist ver=1.0 parsetime=1>\r\n"
                                    "\t<name>12-Центр:Вокзал</name>\r\n"
                                    "\t<reaction>\r\n"
                                    "\t\t<panel type=front>\r\n"
                                    "\t\t\t<txt line=0 effect=no time=9>АРАРЭААА</txt>\r\n"
                                    "\t\t</panel>\r\n"
                                    "\t\t<delay time=1 />\r\n"
                                    "\t\t<panel type=side>\r\n"
                                    "\t\t\t<txt line=0 effect=no time=9>АРАСЬШАА</txt>\r\n"
                                    "\t\t</panel>\r\n"
                                    "\t\t<delay time=1 />\r\n"
                                    "\t</reaction>\r\n"
                                    "\t<block order=normal>\r\n"
                                    "\t\t<block order=seq>\r\n"
                                    "\t\t\t<event>\r\n"
                                    "\t\t\t\t<name>Школа</name>\r\n"
                                    "\t\t\t\t<zone shape=circle>\r\n"
                                    "\t\t\t\t\t<point lat=55.75000 lon=37.60000 />\r\n"
                                    "\t\t\t\t\t<radius>40</radius>\r\n"
                                    "\t\t\t\t</zone>\r\n"
                                    "\t\t\t\t<reaction logic=rise>\r\n"
                                    "\t\t\t\t\t<panel type=side>\r\n"
                                    "\t\t\t\t\t\t<txt line=0 effect=no time=9>АРАСЬШАА</txt>\r\n"
                                    "\t\t\t\t\t</panel>\r\n"
                                    "\t\t\t\t\t<delay time=1 />\r\n"
                                    "\t\t\t\t\t<play file=imatic/sounds/a.mp3></play>\r\n"
                                    "\t\t\t\t\t<play file=imatic/звук.mp3></play>\r\n"
                                    "\t\t\t\t</reaction>\r\n"
                                    "\t\t\t\t<reaction logic=fall>\r\n"
                                    "\t\t\t\t\t<panel type=cabin>\r\n"
                                    "\t\t\t\t\t\t<txt line=0 effect=no time=9>АРАТЮшАА</txt>\r\n"
                                    "\t\t\t\t\t</panel>\r\n"
                                    "\t\t\t\t\t<delay time=1 />\r\n"
                                    "\t\t\t\t\t<play file=imatic/next.mp3></play>\r\n"
                                    "\t\t\t\t\t<play file=imatic/vokzal.mp3></play>\r\n"
                                    "\t\t\t\t</reaction>\r\n"
                                    "\t\t\t</event>\r\n"
                                    "\t\t\t<event>\r\n"
                                    "\t\t\t\t<name>Рынок</name>\r\n"
                                    "\t\t\t\t<zone shape=rectangle>\r\n"
                                    "\t\t\t\t\t<point lat=0 lon=0 />\r\n"
                                    "\t\t\t\t\t<point lat=0 lon=0 />\r\n"
                                    "\t\t\t\t\t<radius>50</radius>\r\n"
                                    "\t\t\t\t</zone>\r\n"
                                    "\t\t\t\t<reaction logic=rise>\r\n"
                                    "\t\t\t\t</reaction>\r\n"
                                    "\t\t\t\t<reaction logic=fall>\r\n"
                                    "\t\t\t\t</reaction>\r\n"
                                    "\t\t\t</event>\r\n"
                                    "\t\t\t<event>\r\n"
                                    "\t\t\t\t<name>Вокзал</name>\r\n"
                                    "\t\t\t\t<zone shape=circle>\r\n"
                                    "\t\t\t\t\t<point lat=55.70000 lon=37.65000 />\r\n"
                                    "\t\t\t\t\t<radius>60</radius>\r\n"
                                    "\t\t\t\t</zone>\r\n"
                                    "\t\t\t\t<reaction logic=rise>\r\n"
                                    "\t\t\t\t\t<panel type=front>\r\n"
                                    "\t\t\t\t\t\t<txt line=0 effect=no time=9>АРАФЫшАА</txt>\r\n"
                                    "\t\t\t\t\t</panel>\r\n"
                                    "\t\t\t\t\t<delay time=1 />\r\n"
                                    "\t\t\t\t\t<delay time=100/>\r\n"
                                    "\t\t\t\t\t<delay time=100/>\r\n"
                                    "\t\t\t\t\t<delay time=50/>\r\n"
                                    "\t\t\t\t\t<nextlist>12-Центр:</nextlist>\r\n"
                                    "\t\t\t\t</reaction>\r\n"
                                    "\t\t\t</event>\r\n"
                                    "\t\t</block>\r\n"
                                    "\t</block>\r\n"
                                    "</eventlist>\r\n");
    // Building the list over three stops advances the step three times, and only the sound with
    // '<' is reported; b.mp3, having no imatic folder, is left out unreported.
    EXPECT_EQ(DirectionEventList(route, 0, sources), expected);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(rejected, std::vector<std::string>{"C:\\imatic\\a<b.mp3"});
    // The return direction has no stops, so it yields no list at all.
    EXPECT_EQ(DirectionEventList(route, 1, sources), "");
}

// Both halves of the list name are cleaned and cut to 16 characters: 12-Центральный р is 3 + 13,
// and the end name loses its quotes before counting; direction 0 ends with its last stop,
// direction 1 with the return passage's Last name.
TEST_F(PanelRouteTest, ListNamesUseTheEndNameAndCutAtSixteen) {
    route.Passage(1).Last.Set(0, Cp("Очень \"длинное\" конечное имя"));
    route.SetName(Cp("Центральный рынок"));
    EXPECT_EQ(PanelListName(route, 0), Cp("12-Центральный р:Вокзал"));
    EXPECT_EQ(PanelListName(route, 1), Cp("12-Центральный р:Очень длинное ко"));
    // Without a delay the last stop neither waits nor names the next list.
    route.Delay = 0;
    const std::string text = DirectionEventList(route, 0, sources);
    EXPECT_EQ(text.find("<nextlist>"), std::string::npos);
    // The regex matches only the DelayLines form time=N/> without a space; panel blocks write
    // time=1 /> with one.
    EXPECT_FALSE(std::regex_search(text, std::regex("time=[0-9]+/>")));  // only the panel blocks' delays
}

// ---- Fonts.evt ----

TEST(PanelEventLists, FontsEventListWithoutPanels) {
    // Only boards 0 to 3 with a nonzero Length get blocks, so here the list holds only the two
    // messages around delay 2, and the empty block tags run straight into the reaction on one
    // line.
    DeviceProfile profile;
    for (auto& b : profile.Boards) b.Length = 0;
    profile.Boards[5].Length = 8;  // boards above 3 take no part
    EXPECT_EQ(FontsEventList(B({1, 2, 3}), profile),
              Cp("<eventlist ver=1.0 parsetime=1>\r\n"
                 "\t<name>Загрузить шрифты:Загрузить</name>\r\n"
                 "\t<block order=normal><block order=seq></block></block>\t<reaction>\r\n"
                 "\t\t<dtxt time=5>Дождитесь сообщения об окончании загрузки шрифтов</dtxt>\r\n"
                 "\t\t<delay time=2 />\r\n"
                 "\t\t<dtxt time=5>Шрифты загружены</dtxt>\r\n"
                 "\t</reaction>\r\n"
                 "</eventlist>\r\n"));
}

// Each panel receives two blocks: the framed font image with time=8 (7 frame bytes padded to 9, 12
// letters) and, with time=9, the fonts-loaded program written unframed as 40 letters.
TEST(PanelEventLists, FontsEventListSendsImageAndProgramToEachPanel) {
    DeviceProfile profile;
    for (auto& b : profile.Boards) b.Length = 0;
    profile.Boards[1].Length = 12;
    // Image 01 02 03: frame 03 00 01 02 03 96 0C, padded with two zero bytes.
    const std::string panel = Cp("\t\t<panel type=side>\r\n"
                                 "\t\t\t<txt line=0 effect=no time=8>АрАБАаОЦГААА</txt>\r\n"
                                 "\t\t</panel>\r\n"
                                 "\t\t<delay time=1 />\r\n"
                                 "\t\t<panel type=side>\r\n"
                                 "\t\t\t<txt line=0 effect=no time=9>яфЛяААЖчуьЯУфЭиБсляВуэЛЕсМуЪярАДААПяАДПъ</txt>\r\n"
                                 "\t\t</panel>\r\n"
                                 "\t\t<delay time=1 />\r\n");
    const std::string text = FontsEventList(B({1, 2, 3}), profile);
    // 20 is the length of the delay line searched for, so the panel blocks must follow it
    // directly.
    const size_t at = text.find(Cp("\t\t<delay time=2 />\r\n"));
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.substr(at + 20, panel.size()), panel);
    EXPECT_EQ(text.substr(at + 20 + panel.size()),
              Cp("\t\t<dtxt time=5>Шрифты загружены</dtxt>\r\n\t</reaction>\r\n</eventlist>\r\n"));
}

// The fonts-loaded program: width byte 255, 'B' 255, 0 1, the 16 glyph numbers of "Шрифты загружены" in
// the demo's font 0, 255, 0 4 (at once), 0 3 255 0 (stays), 'C' 250 — and the stored constant is its
// 6-bit form.
TEST(PanelEventLists, FontsLoadedProgramIsTheEncodedText) {
    // The program is encoded with the demo fonts and a default profile; the stored 6-bit constant
    // matches only as long as the demo's font 0 numbers those 16 letters the same way.
    TCollectingReporter reporter;
    TFontsLib fonts;
    fonts.Populate(test::SourceDataDir() / "demo", reporter);
    DeviceProfile profile;
    TEffectSpeeds speeds;
    TProgramEncoder encoder(profile, fonts, speeds, reporter);
    const std::string program = FontsLoadedProgram(encoder);
    // 5 opening bytes, 16 glyph numbers and 9 closing bytes make 30, which 6-bit text turns into
    // 40 letters.
    ASSERT_EQ(program.size(), 30u);
    const std::string frame = B({255, 'B', 255, 0, 1});
    EXPECT_EQ(program.substr(0, 5), frame);
    EXPECT_EQ(program.substr(21), B({255, 0, 4, 0, 3, 255, 0, 'C', 250}));
    EXPECT_EQ(SixBitText(program), FontsLoadedProgramText());
    EXPECT_EQ(FontsLoadedProgramText().size(), 40u);
}

// ---- The compilation ----

class PanelCompileTest : public test::TCompileFixture {
protected:
    // Points the work folder at the test's temporary folder and adds one 8x8 font with a single
    // glyph, so the font image in Fonts.evt is not empty.
    PanelCompileTest() {
        setup.SetWorkDir(StoredPath(dir.path()));
        TMyFont f(8, 8);
        f.AddChar(0x20, false);
        fonts.AddFont(std::move(f));
    }
    // Writes a route with one stop into the temporary folder and returns its stored path for a
    // project item.
    std::string SaveRoute(const char* file, const char* number) {
        TRoute r;
        r.SetNumber(number);
        r.SetName("R");
        r.Passage(0).Append(Stop("A", 55.75, 37.6, 40));
        r.Save(dir / file);
        return StoredPath(dir / file);
    }
    void Compile() {
        // Stops, messages and encoder are passed as null for device type 7; each progress report
        // is recorded as done/total and the step text.
        TCompiler c({profile, setup, nullptr, nullptr, fonts, reporter, nullptr}, project, out, smart);
        c.OnProgress = [this](const TCompiler& cc) {
            const TCompilerProgress& p = cc.Progress();
            progress.push_back(std::to_string(p.routesDone) + "/" + std::to_string(p.routesTotal) + " " + p.stepText);
        };
        c.Compile(7);
    }
    // Sorted so the comparisons do not depend on directory order.
    std::vector<std::string> OutFiles() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir / "out")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> progress;
};

// Only group G1 is compiled: the output holds Fonts.evt and one.evt, and progress counts a total
// of 1 route, with one opening step and two route steps.
TEST_F(PanelCompileTest, OnlyTheFirstGroupIsCompiled) {
    project.AddGroup("G1").AddItem(std::make_unique<TProjectItem>(SaveRoute("one.bus", "1"), "1", "R"));
    project.AddGroup("G2").AddItem(std::make_unique<TProjectItem>(SaveRoute("two.bus", "2"), "2", "R"));
    Compile();
    EXPECT_EQ(OutFiles(), (std::vector<std::string>{"Fonts.evt", "one.evt"}));
    const std::string one = ReadFile(dir / "out" / "one.evt");
    EXPECT_EQ(one.rfind("<eventlist ver=1.0 parsetime=1>\r\n\t<name>1-R:A</name>\r\n", 0), 0u);
    // Fonts.evt must equal the list built from the fixture's font image without the flag.
    EXPECT_EQ(ReadFile(dir / "out" / "Fonts.evt"), FontsEventList(BuildFontImage(fonts, false), profile));
    EXPECT_EQ(progress,
              (std::vector<std::string>{"1/1 Открытие", "1/1 Компиляция маршрута", "1/1 Компиляция маршрута"}));
}

// An empty first group still gives Fonts.evt, while the second group's route is ignored.
TEST_F(PanelCompileTest, EmptyFirstGroupWritesOnlyFontsEvt) {
    project.AddGroup("G1");
    project.AddGroup("G2").AddItem(std::make_unique<TProjectItem>(SaveRoute("two.bus", "2"), "2", "R"));
    Compile();
    EXPECT_EQ(OutFiles(), std::vector<std::string>{"Fonts.evt"});
}

// one.bus and b/ONE.bus both map to one.evt without regard to case; the clash is found before any
// file, Fonts.evt included, is written.
TEST_F(PanelCompileTest, ClashingListNamesStopBeforeAnythingIsWritten) {
    fs::create_directories(dir / "b");
    TProjectGroup& g = project.AddGroup("G1");
    g.AddItem(std::make_unique<TProjectItem>(SaveRoute("one.bus", "1"), "1", "R"));
    g.AddItem(std::make_unique<TProjectItem>(SaveRoute("b/ONE.bus", "2"), "2", "R"));
    EXPECT_THROW(Compile(), TError);
    EXPECT_TRUE(OutFiles().empty());
}

// With device7.ini the demo compiles for device type 7 and writes only event lists; each route
// list runs from header to closing tag with a front panel and a nextlist, and Fonts.evt sends the
// time=8 font image to all four panel types.
TEST(PanelCompileDemo, DemoProjectCompilesForThePanels) {
    test::TDemoCompilation demo;
    demo.Compile("device7.ini");
    ASSERT_EQ(demo.Device(), 7);
    const fs::path& out = demo.out;

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Fonts.evt", "Route1.evt", "Route100.evt"}));
    for (const char* f : {"Route1.evt", "Route100.evt"}) {
        const std::string text = ReadFile(out / f);
        EXPECT_EQ(text.rfind("<eventlist ver=1.0 parsetime=1>\r\n", 0), 0u) << f;
        EXPECT_NE(text.find("<panel type=front>"), std::string::npos) << f;
        EXPECT_NE(text.find("<nextlist>"), std::string::npos) << f;
        // 14 is the length of the closing tag with its CR LF.
        EXPECT_EQ(text.substr(text.size() - 14), "</eventlist>\r\n") << f;
    }
    const std::string fontsEvt = ReadFile(out / "Fonts.evt");
    for (const char* type : {"front", "side", "back", "cabin"})
        EXPECT_NE(fontsEvt.find(std::string("<panel type=") + type + ">\r\n\t\t\t<txt line=0 effect=no time=8>"),
                  std::string::npos)
            << type;
}

}  // namespace
}  // namespace tablo
