// Script generation from templates: the texts of every board layout (centring with the one-column
// Space font, font fall-back, wrapping, languages and pauses, stop lists, the interior board's language
// templates and variables), the stop-name script, and the removal of repeated programs in the
// route-wide run. Expected texts are worked out by hand from the fonts' cell widths.
#include <gtest/gtest.h>

#include "EncoderFixture.h"
#include "TestSupport.h"
#include "platform/EffectSpeeds.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "routedata/BusStopDescription.h"
#include "routedata/Route.h"
#include "scripts/BoardText.h"
#include "scripts/Encoder.h"
#include "scripts/Generation.h"
#include "scripts/ScriptFile.h"

namespace tablo {

namespace fs = std::filesystem;

namespace {

struct Gen {
    std::string text;
    int pause = 0, effect = 4, strs = 18, speed = 2;
    friend bool operator==(const Gen&, const Gen&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Gen& g) {
        return os << "{\"" << Cp1251ToUtf8(g.text) << "\", " << g.pause << ", " << g.effect << ", " << g.strs << ", "
                  << g.speed << "}";
    }
};

// "/F006", n one-column blanks, then the font and the text.
std::string C(int n, int font, const std::string& text) {
    return "/F006" + std::string(static_cast<size_t>(n), ' ') + FontCode(static_cast<uint8_t>(font)) + text;
}

std::vector<Gen> Texts(const TStrNode* n) {
    std::vector<Gen> out;
    if (!n) return out;
    for (int i = 0; i < n->Count(); ++i) {
        const TStrNode& c = *n->Child(i);
        out.push_back({c.Text, c.Pause, c.Code, c.Strs, c.Speed});
    }
    return out;
}

// The library's fonts with the cell widths of the usual set: 0 "8x8", 1 "8x16", 2 "6x8", 3 "12x16",
// 4 "BackNumber", 5 "12x32", 6 "Space" (one column), 7 "5x8" whose glyphs are 4 columns wide with the
// variable-width bit. Every character a test uses is missing or present with the cell's width.
void WriteFonts(const fs::path& programDir) {
    fs::create_directories(programDir / "Fonts");
    struct F {
        const char* file;
        int w, h;
    };
    const F fonts[] = {{"8x8.fnt", 8, 8},          {"8x16.fnt", 8, 16},   {"6x8.fnt", 6, 8},   {"12x16.fnt", 12, 16},
                       {"BackNumber.fnt", 16, 32}, {"12x32.fnt", 12, 32}, {"Space.fnt", 1, 8}, {"5x8.fnt", 5, 8}};
    for (const F& f : fonts) {
        TMyFont font = test::MakeFont(ExtractFileName(f.file).substr(0, std::string(f.file).size() - 4), f.w, f.h,
                                      " 0123456789+,-ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        if (f.w == 5)
            for (int i = 0; i < font.Count(); ++i) font.CharAt(i).bitmap[3] = kVariableWidthEnd;
        font.SaveAs(programDir / "Fonts" / f.file);
    }
}

std::shared_ptr<TBusStopDescription> Stop(const std::string& name, bool key = false, const std::string& name2 = "",
                                          const std::string& name3 = "") {
    auto d = std::make_shared<TBusStopDescription>();
    d->SetName(0, name);
    d->SetName(1, name2);
    d->SetName(2, name3);
    d->key = key;
    return d;
}

class GenerationTest : public ::testing::Test {
protected:
    GenerationTest() {
        WriteFonts(dir.path());
        fonts.Populate(dir.path(), reporter);
        setup.MaxLangs = 1;
        setup.LangPause = 3;
    }

    // Generates stop index of the given stops with one board in slot, of that size and template.
    void Board(int slot, int length, int height, int type, int options = 0) {
        profile.Boards[static_cast<size_t>(slot)] = test::Board(length, height, "B");
        setup.ScriptTemplates[static_cast<size_t>(slot)].Type = static_cast<uint8_t>(type);
        setup.ScriptTemplates[static_cast<size_t>(slot)].Options = static_cast<uint8_t>(options);
    }
    std::string Generate(int index, const std::string& number = "") {
        std::vector<const TBusStopDescription*> list;
        for (const auto& s : stops) list.push_back(s.get());
        return gen.GenerateStopScript(list, index, endNames, startNames, setup.ScriptTemplates, number);
    }
    std::vector<Gen> Out(int event, int slot) { return Texts(gen.Tree().Board(event, slot)); }

    test::TempDir dir;
    TCollectingReporter reporter;
    DeviceProfile profile;
    TSetup setup{profile, StoredPath(dir.path()), reporter};
    TFontsLib fonts;
    TEffectSpeeds speeds;
    TScriptGenerator gen{profile, setup, fonts, speeds, reporter};
    std::vector<std::shared_ptr<TBusStopDescription>> stops{Stop("Alpha"), Stop("Beta"), Stop("Omega")};
    TLangStrings startNames, endNames;
};

TEST_F(GenerationTest, StartAndEndPicksTheFirstFontInWhichBothNamesFit) {
    Board(0, 12, 2, 1);  // W 96
    struct Case {
        const char* start;
        std::vector<Gen> texts;
    };
    const Case cases[] = {
        // Font 0: "Alpha" 40 and "Omega" 40 fit; (96 - 40) / 2 = 28 blanks.
        {"Alpha", {{C(28, 0, "Alpha"), 0, 4, 17}, {C(28, 0, "Omega"), 65280, 4, 33}}},
        // 13 letters: 104 in font 0, 78 in font 2.
        {"Alphabeticals", {{C(9, 2, "Alphabeticals"), 0, 4, 17}, {C(33, 2, "Omega"), 65280, 4, 33}}},
        // 17 letters: 102 in font 2, 68 in the 5x8 font with variable width (4 columns each).
        {"Alphabeticalities", {{C(14, 71, "Alphabeticalities"), 0, 4, 17}, {C(38, 71, "Omega"), 65280, 4, 33}}},
        // 25 letters fit nowhere: a running line in the 16-row font.
        {"Alphabeticalitiesofletter", {{"/F001Alphabeticalitiesofletter - Omega", 0, 5, 18}}},
    };
    for (const Case& c : cases) {
        stops[0] = Stop(c.start);
        Generate(0);
        EXPECT_EQ(Out(2, 0), c.texts) << c.start;
        EXPECT_TRUE(Out(0, 0).empty());
    }
    // Type 9 is always a running line; a preferred 8-row font is taken whatever the type.
    setup.ScriptTemplates[0].Type = 9;
    stops[0] = Stop("Al/pha");
    Generate(0);
    EXPECT_EQ(Out(2, 0), (std::vector<Gen>{{"/F001Al//pha - Omega", 0, 5, 18}}));
    profile.PreferedFont8 = 7;
    Generate(0);
    EXPECT_EQ(Out(2, 0), (std::vector<Gen>{{C(36, 71, "Al//pha"), 0, 4, 17}, {C(38, 71, "Omega"), 65280, 4, 33}}));
}

TEST_F(GenerationTest, LanguagesAndTheirPause) {
    Board(0, 12, 2, 1);
    setup.MaxLangs = 3;
    stops = {Stop("Alpha", false, "Alfa"), Stop("Beta"), Stop("Omega", false, "Omegb", "")};
    Generate(0);
    // Language 3 has no start name: two languages, pause 3 s.
    EXPECT_EQ(Out(2, 0), (std::vector<Gen>{{C(28, 0, "Alpha"), 0, 4, 17},
                                           {C(28, 0, "Omega"), 768, 4, 33},
                                           {C(32, 0, "Alfa"), 0, 4, 17},
                                           {C(28, 0, "Omegb"), 768, 4, 33}}));
    // The direction's own names come first; MaxLangs limits.
    startNames = TLangStrings{"", "Start", "Startc"};
    endNames = TLangStrings{"End", "", "Endc"};
    setup.MaxLangs = 2;
    Generate(1);
    const auto t = Out(2, 0);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[1].text, C(36, 0, "End"));
    EXPECT_EQ(t[2].text, C(28, 0, "Start"));
    EXPECT_EQ(t[3].text, C(28, 0, "Omegb"));
    // Without a language-2 end name anywhere: one language, the text stays.
    endNames = TLangStrings{};
    stops[2] = Stop("Omega");
    setup.MaxLangs = 3;
    Generate(0);
    EXPECT_EQ(Out(2, 0).size(), 2u);
    EXPECT_EQ(Out(2, 0)[1].pause, 65280);
    // A MaxLangs of 0 (outside the dialog's 1..3) still shows the first language.
    setup.MaxLangs = 0;
    Generate(0);
    EXPECT_EQ(Out(2, 0).size(), 2u);
    // A direction without stops gives no script.
    stops.clear();
    EXPECT_EQ(Generate(0), "");
}

TEST_F(GenerationTest, EndOnlyFallsBackFromOneLineToTwoLinesToARunningLine) {
    Board(1, 12, 2, 2);  // W 96
    struct Case {
        const char* end;
        std::vector<Gen> texts;
    };
    const Case cases[] = {
        {"Omega", {{C(18, 3, "Omega"), 65280, 4, 18}}},           // font 3: 60
        {"Omegaville", {{C(8, 1, "Omegaville"), 65280, 4, 18}}},  // 120 in font 3, 80 in font 1
        {"Omega Centralia",                                       // 12 characters a line of font 0
         {{C(28, 0, "Omega"), 0, 4, 17}, {C(12, 0, "Centralia"), 65280, 4, 33}}},
        {"Omegacentrals", {{C(9, 2, "Omegacentrals"), 65280, 4, 17}}},  // one word: font 2 holds it
        // 24 characters a line of the 5x8 font (4 columns each).
        {"Omega Centralia Superbia Nova",
         {{C(0, 71, "Omega Centralia Superbia"), 0, 4, 17}, {C(40, 71, "Nova"), 65280, 4, 33}}},
        {"Omega Centralia Superbia Nova Magna", {{"/F001Omega Centralia Superbia Nova Magna", 0, 5, 18}}},
    };
    for (const Case& c : cases) {
        stops[2] = Stop(c.end);
        Generate(0);
        EXPECT_EQ(Out(2, 1), c.texts) << c.end;
    }
    // A four-line board: the 32-row font when it fits (12 columns a letter), else two 16-row lines.
    Board(1, 12, 4, 2);
    stops[2] = Stop("Omega");
    Generate(0);
    EXPECT_EQ(Out(2, 1), (std::vector<Gen>{{C(18, 5, "Omega"), 65280, 4, 20}}));
    stops[2] = Stop("Omega Centralia");
    Generate(0);
    EXPECT_EQ(Out(2, 1), (std::vector<Gen>{{C(28, 1, "Omega"), 0, 4, 18}, {C(12, 1, "Centralia"), 65280, 4, 50}}));
    // Narrower than 16 pixels: an empty text.
    Board(1, 1, 2, 2);
    Generate(0);
    EXPECT_EQ(Out(2, 1), (std::vector<Gen>{{"", 65280, 4, 18}}));
}

TEST_F(GenerationTest, RouteNumberBoardAndRouteNumberSection) {
    Board(2, 4, 2, 3);  // W 32
    Generate(0, "7");
    EXPECT_EQ(Out(2, 2), (std::vector<Gen>{{C(10, 3, "7"), 65280, 4, 18}}));
    // A number as wide as the board in font 3 takes font 1; "/" is escaped.
    Generate(0, "12/1");
    EXPECT_EQ(Out(2, 2), (std::vector<Gen>{{C(0, 1, "12//1"), 65280, 4, 18}}));
    Generate(0, "");
    EXPECT_TRUE(Out(2, 2).empty());
    // The section: "7" in font 3 is fixed at the left and narrows the board by 12 (24 with NumberSofit).
    Board(0, 12, 2, 1, 16);
    Generate(0, "7");
    EXPECT_EQ(Out(2, 0), (std::vector<Gen>{
                             {"/F0037", 0, 40, 18}, {C(22, 0, "Alpha"), 0, 4, 17}, {C(22, 0, "Omega"), 65280, 4, 33}}));
    profile.Boards[0].NumberSofit = true;
    Generate(0, "71");
    EXPECT_EQ(Out(2, 0)[0], (Gen{"/F00171", 0, 40, 18}));
    EXPECT_EQ(Out(2, 0)[1].text, C(12, 0, "Alpha"));  // (96 - 32 - 40) / 2
}

TEST_F(GenerationTest, StopListsAsRunningLineAndScrolling) {
    Board(4, 12, 2, 4);  // W 96
    stops = {Stop("Ab"), Stop("Bc"), Stop("Cd", true), Stop("De"), Stop("Ef")};
    Generate(1);
    EXPECT_EQ(Out(2, 4), (std::vector<Gen>{{"/F001Bc - Cd - De - Ef", 0, 5, 18}}));
    // End stop first, key stops only (the next stop and the last one stay), time and date.
    setup.ScriptTemplates[4].Options = 1 | 4 | 8;
    Generate(0);
    EXPECT_EQ(Out(2, 4), (std::vector<Gen>{{C(40, 0, "Ef"), 0, 4, 17},
                                           {"/F002Bc - Cd - Ef", 0, 5, 33},
                                           {C(15, 2, "/T00:/T01 /T03./T04"), 512, 9, 33, 0}}));
    // Scrolling: a block of slide-ins from below and a blank line; time and date after the block.
    setup.ScriptTemplates[4].Options = 2 | 8;
    Generate(2);
    const TStrNode* board = gen.Tree().Board(2, 4);
    ASSERT_EQ(board->Count(), 3);
    EXPECT_EQ(Texts(board)[0], (Gen{C(40, 0, "Ef"), 0, 4, 17}));
    const TStrNode* block = board->Child(1);
    EXPECT_TRUE(block->IsProgramBlock());
    EXPECT_EQ(block->Pause, 256);
    EXPECT_EQ(Texts(block), (std::vector<Gen>{{C(42, 2, "Cd"), 306, 9, 33, 0},
                                              {C(42, 2, "De"), 306, 9, 33, 0},
                                              {C(42, 2, "Ef"), 306, 9, 33, 0},
                                              {"/F002 ", 0, 9, 33, 0}}));
    EXPECT_EQ(Texts(board)[2], (Gen{C(15, 2, "/T00:/T01 /T03./T04"), 512, 9, 33, 0}));
    // A language whose stops have no names gives nothing.
    setup.MaxLangs = 2;
    startNames = TLangStrings{"", "S2"};
    endNames = TLangStrings{"", "E2"};
    Generate(2);
    EXPECT_EQ(gen.Tree().Board(2, 4)->Count(), 3);
}

TEST_F(GenerationTest, InteriorBoardTemplatesAndVariables) {
    Board(3, 16, 1, 5);  // W 128, font 2 (6 columns), line 1
    profile.Boards[3].IsInner = true;
    profile.Boards[3].Color = true;
    auto& t = setup.ScriptTemplates[3].StrTemplates;
    t[0][0][0] = {"%y%Next: %next_stop%", 25};
    t[0][0][1] = {"not shown", 0};
    t[1][0][0] = {"%TIME% %t_out% 100%% %foo%x", 10};
    t[1][0][1] = {"%list%", 20};
    t[2][0][0] = {"Next %next_stop%", 20};
    t[2][0][1] = {"Route %num% to %end_stop% 50%", 20};
    t[3][0][0] = {"Last %next_stop%", 20};
    t[3][0][1] = {"End %stop%", 7};
    stops[1]->key = true;
    Generate(0, "5/1");
    // "Next: Alpha": 11 letters, 66 columns: 31 blanks; 25 tenths: 2 s 50.
    EXPECT_EQ(Out(0, 3), (std::vector<Gen>{{C(31, 2, "/C0/C1Next: Alpha"), 562, 4, 17}}));
    // "12:34 +12° 100% x": 17 elements, 102 columns; the list: 20 elements.
    EXPECT_EQ(Out(1, 3), (std::vector<Gen>{{C(13, 2, "/C0/T00:/T01 /T06\xB0 100% x"), 256, 4, 17},
                                           {C(4, 2, "/C0Alpha - Beta - Omega"), 512, 4, 17}}));
    // "Route 5//1 to Omega 50": 21 elements of 6 columns; the unpaired "%" is dropped.
    EXPECT_EQ(Out(2, 3), (std::vector<Gen>{{C(37, 2, "/C0Next Beta"), 512, 4, 17},
                                           {C(1, 2, "/C0Route 5//1 to Omega 50"), 512, 4, 17}}));
    // At the last stop the arrival takes the last-stop templates; next_stop drops its message.
    Generate(2);
    EXPECT_EQ(Out(2, 3), (std::vector<Gen>{{C(37, 2, "/C0End Omega"), 70, 4, 17}}));
    // Colour commands only for a colour board; a text wider than the board runs.
    profile.Boards[3].Color = false;
    t[0][0][0] = {"%r%A very long message that never fits on the board", 20};
    Generate(0);
    EXPECT_EQ(Out(0, 3), (std::vector<Gen>{{"/F002/C0A very long message that never fits on the board", 0, 5, 17}}));
    // Two lines high: the 16-row font.
    profile.Boards[3].Height = 2;
    t[0][0][0] = {"%stop%", 20};
    Generate(0);
    EXPECT_EQ(Out(0, 3), (std::vector<Gen>{{C(44, 1, "/C0Alpha"), 512, 4, 18}}));
}

TEST_F(GenerationTest, StopNameScriptFillsTheArrivalAndMovesTheLayoutToDeparture) {
    profile.UseStopScript = true;
    Board(0, 12, 2, 2);
    Board(1, 12, 2, 2);
    // stop.prg: one event with a text for board 1 only.
    TStrTree stopTree(profile);
    stopTree.AdditionalScript = true;
    stopTree.Reset();
    AddText(*stopTree.Board(0, 1), "/F000STOP", 65280, 4, 18);
    SaveScript(stopTree, fonts, dir / "stop.prg");
    setup.StopScriptPath = StoredPath(dir / "stop.prg");
    Generate(1);
    EXPECT_EQ(gen.Tree().EventCount(), 3);
    EXPECT_EQ(Out(2, 1), (std::vector<Gen>{{"/F000STOP", 65280, 4, 18}}));
    EXPECT_EQ(Out(0, 1), (std::vector<Gen>{{C(18, 3, "Omega"), 65280, 4, 18}}));
    EXPECT_EQ(Out(2, 0), (std::vector<Gen>{{C(18, 3, "Omega"), 65280, 4, 18}}));
    EXPECT_TRUE(Out(0, 0).empty());
    // Layouts 1..3 are generated at every stop with the stop script, only at the first without it.
    EXPECT_EQ(gen.TemplatesForStop(1)[0].Type, 2);
    profile.UseStopScript = false;
    EXPECT_EQ(gen.TemplatesForStop(0)[0].Type, 2);
    EXPECT_EQ(gen.TemplatesForStop(1)[0].Type, 0);
}

TEST_F(GenerationTest, RouteRunRemovesProgramsThatRepeatTheBoardsPreviousProgram) {
    Board(0, 12, 2, 4);  // the stop list changes from stop to stop
    Board(2, 12, 2, 9);  // start and end: the same at every stop
    Board(3, 16, 1, 5);
    profile.Boards[3].IsInner = true;
    auto& t = setup.ScriptTemplates[3].StrTemplates;
    t[0][0][0] = {"%stop%", 20};
    t[1][0][0] = {"%stop%", 20};
    t[2][0][0] = {"At %stop%", 20};
    t[3][0][0] = {"At %stop%", 20};
    TRoute route;
    route.SetNumber("5");
    for (int p = 0; p < 2; ++p)
        for (const auto& s : stops) route.Passage(p).Append(std::make_unique<TBusStop>(s));
    std::vector<std::pair<int, int>> calls;
    gen.GenerateRouteScripts(route, [&](int done, int total) { calls.emplace_back(done, total); });
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls.back(), std::make_pair(6, 6));

    TStrTree tree(profile);
    auto load = [&](int p, int j) {
        EXPECT_TRUE(LoadScriptText(tree, route.Stop(p, j).Script, true, fonts, reporter));
    };
    for (int p = 0; p < 2; ++p) {
        load(p, 0);
        EXPECT_EQ(tree.Board(2, 2)->Count(), 1);  // the first stop shows start and end
        EXPECT_EQ(tree.Board(0, 3)->Count(), 1);
        EXPECT_EQ(tree.Board(1, 3)->Count(), 0);  // the approach repeats the departure
        EXPECT_EQ(tree.Board(2, 3)->Count(), 1);
        load(p, 1);
        EXPECT_EQ(tree.Board(2, 0)->Count(), 1);  // slot 0, the event's first board, stays
        EXPECT_EQ(tree.Board(2, 2)->Count(), 0);  // slot 2, the event's second board, repeats
        EXPECT_EQ(tree.Board(0, 3)->Count(), 1);
        EXPECT_EQ(tree.Board(1, 3)->Count(), 0);
    }
    // The scripts that stay encode to the programs a fresh generation gives.
    TProgramEncoder enc(profile, fonts, speeds, reporter);
    const TTabProgs progs = enc.EncodeStopPrograms(route.Stop(0, 1).Script);
    EXPECT_FALSE(progs.At(0, 3).empty());
    EXPECT_TRUE(progs.At(1, 3).empty());
    EXPECT_TRUE(route.Modified());
}

}  // namespace
}  // namespace tablo

namespace tablo {
namespace {

TEST_F(GenerationTest, OneStopOfARouteIsGeneratedAsTheRouteRunGeneratesIt) {
    Board(0, 12, 2, 4);  // the coming stops: new at every stop
    Board(2, 12, 2, 1);  // start and end: at the first stop only (no stop script)
    TRoute route;
    route.SetNumber("5");
    for (int p = 0; p < 2; ++p)
        for (const auto& s : stops) route.Passage(p).Append(std::make_unique<TBusStop>(s));
    route.Passage(0).Last.Set(0, "Zeta");  // passage 1 falls back to its last stop, Omega
    route.ReversePassage(1);

    std::vector<std::string> single;
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 3; ++k) single.push_back(gen.GenerateRouteStop(route, p, k));
    EXPECT_NE(single[0].find("Zeta"), std::string::npos);
    // Board 2 only at the first stop of a passage.
    EXPECT_EQ(Out(2, 2).size(), 0u);
    gen.GenerateRouteStop(route, 1, 0);
    EXPECT_EQ(Out(2, 2).size(), 2u);

    gen.GenerateRouteScripts(route);
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(route.Stop(p, k).Script, single[static_cast<size_t>(p * 3 + k)]) << p << k;
    EXPECT_EQ(gen.GenerateRouteStop(route, 0, 3), "");
}

}  // namespace
}  // namespace tablo
