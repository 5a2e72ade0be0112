/*
 * Runs the route subcommands (show, apply-sound-templates and export-kml) and check against a
 * small program folder that RouteCli writes into a temp folder, and at the end against the demo's
 * work folder. The constant strings hold a stop database of two stops, a setup with four sound
 * playlists and a two-direction route whose direction 1 is empty. Each test takes a Snapshot of
 * every file under the temp folder before running and compares it afterwards, so a command that
 * should only read is shown to write nothing. Only the constructor's sound files exist on disk, so
 * gone.wav is the file every missing-file report names.
 */
#include <gtest/gtest.h>

#include <map>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;

namespace {

namespace fs = std::filesystem;

// Only stop 1 has a coordinate point, so stop 2 shows as having no point chosen.
const char* kDb =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<BusStopsDB version=\"2\" LastID=\"2\">"
    "<BusStopDesc id=\"1\" guid=\"{11111111-0000-0000-0000-000000000001}\"><Name><Lang0 value=\"Альфа\"/></Name>"
    "<SoundFile><Lang0 value=\".\\a.mp3\"/></SoundFile>"
    "<Coords><Coord0 x=\"30.25\" y=\"59.5\" value=\"Север\" size=\"40\" extraSize=\"120\" azimuth=\"90\"/></Coords></BusStopDesc>"
    "<BusStopDesc id=\"2\" guid=\"{11111111-0000-0000-0000-000000000002}\"><Name><Lang0 value=\"Бета\"/></Name>"
    "<SoundFile><Lang0 value=\".\\b.mp3\"/></SoundFile><Coords/></BusStopDesc>"
    "</BusStopsDB>";

// Four playlists by index; gone.wav is named here but never written to disk.
const char* kSetup = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<Setup><SoundTemplates>"
                     "<Playlist Index=\"0\"><Element Value=\"%0.\\gong.wav\"/><Element Value=\"%11\"/></Playlist>"
                     "<Playlist Index=\"1\"><Element Value=\"%21\"/></Playlist>"
                     "<Playlist Index=\"2\"><Element Value=\"%11\"/><Element Value=\"%0.\\gone.wav\"/></Playlist>"
                     "<Playlist Index=\"3\"><Element Value=\"%0.\\final.wav\"/><Element Value=\"%11\"/></Playlist>"
                     "</SoundTemplates></Setup>";

// Direction 0 runs Альфа to Бета and only Альфа has a script, for event 0 on boards 0, 1 and 3;
// the second Passage is empty.
const char* kRoute =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Route version=\"2\" number=\"12\" name=\"Кольцевой\"><Passages><Passage>"
    "<BusStopNames><First><Lang0 value=\"Альфа\"/></First><Last><Lang0 value=\"Бета\"/></Last></BusStopNames>"
    "<BusStops>"
    "<BusStop guid=\"{11111111-0000-0000-0000-000000000001}\" name=\"Альфа\">"
    "<Events><Event number=\"2\"><File value=\"%0.\\a.mp3\"/></Event></Events>"
    "<Script><TabloScripts><FontsList/><Script><Element Type=\"Block\">"
    "<Element Type=\"Block\" Command=\"Событие:\" Event=\"0\">"
    "<Element Type=\"Block\" Command=\"Табло:\" Tablo=\"0\"><Element Type=\"Text\"/></Element>"
    "<Element Type=\"Block\" Command=\"Табло:\" Tablo=\"1\"/>"
    "<Element Type=\"Block\" Command=\"Табло:\" Tablo=\"3\"><Element Type=\"Text\"/></Element>"
    "</Element></Element></Script></TabloScripts></Script>"
    "<Coord x=\"30.25\" y=\"59.5\" size=\"40\"/></BusStop>"
    "<BusStop guid=\"{11111111-0000-0000-0000-000000000002}\" name=\"Бета\"/>"
    "</BusStops></Passage><Passage/></Passages></Route>";

struct RouteCli : ::testing::Test {
    test::TempDir dir;
    fs::path program = dir / "prog";
    fs::path work = program / "WorkDir";

    // Device 2 in the profile; the KML test rewrites it to 3 to turn on the direction arrows.
    RouteCli() {
        test::WriteFile(program / "Tablo.ini", "[Version]\nVersion=2\n[Settings]\nDevice=2\n");
        test::WriteFile(program / "Travon.ini", "[Version]\nVersion=2\n");
        test::WriteFile(work / "BusStops.db", kDb);
        test::WriteFile(work / "Setup.cfg", kSetup);
        test::WriteFile(work / "r12.bus", kRoute);
        // a.mp3, b.mp3, gong.wav and final.wav exist on disk; gone.wav is left out on purpose.
        for (const char* f : {"a.mp3", "b.mp3", "gong.wav", "final.wav"}) test::WriteFile(work / f, "x");
    }
    test::RunResult Tablo(std::vector<std::string> args) const { return test::RunTablo(program, std::move(args)); }
    // Keys on path and stores full contents, so even an edit that keeps the size shows up in the
    // comparison.
    std::map<fs::path, std::string> Snapshot() const {
        std::map<fs::path, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file()) files[e.path()] = test::ReadFile(e.path());
        return files;
    }
};

TEST_F(RouteCli, SoundsShowWhatThePassengersHearAndWhatIsMissing) {
    // At Альфа: its own name, the next stop's name and a file that is not there; at Бета, the last stop,
    // the next stop's name has no sound.
    std::string route = kRoute;
    const std::string stopAlpha = "<Event number=\"2\"><File value=\"%0.\\a.mp3\"/></Event>";
    // Replaces Альфа's arrival with a departure list of %11, %21 and the missing gone.wav, and
    // gives Бета an arrival of %21 alone.
    route.replace(route.find(stopAlpha), stopAlpha.size(),
                  "<Event number=\"0\"><File value=\"%11\"/><File value=\"%21\"/>"
                  "<File value=\"%0.\\gone.wav\"/></Event>");
    const std::string stopBeta = "name=\"Бета\"/>";
    route.replace(route.find(stopBeta), stopBeta.size(),
                  "name=\"Бета\"><Events><Event number=\"2\"><File value=\"%21\"/></Event></Events></BusStop>");
    test::WriteFile(work / "r12.bus", route);
    const auto before = Snapshot();
    const auto r = Tablo({"route", "show", (work / "r12.bus").string(), "--sounds"});
    ASSERT_EQ(r.status, 0) << r.err;
    // At Альфа, %11 lists as its own sound .\a.mp3 and %21 as the next stop's .\b.mp3; at Бета,
    // the last stop, %21 has no next stop, and the count of missing items is 2.
    for (const char* text : {"  0. Альфа\n     Отправка к остановке:\n       1. .\\a.mp3\n       2. .\\b.mp3\n"
                             "       3. .\\gone.wav — нет файла\n",
                             "  1. Бета\n", "     Остановка:\n       1. ", " — нет звука\n", "Не найдено: 2\n"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(RouteCli, ShowPrintsTheRouteAndWritesNothing) {
    const auto before = Snapshot();
    const auto r = Tablo({"route", "show", (work / "r12.bus").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* text :
         {"Маршрут: 12 — Кольцевой", "Направление 0: Альфа → Бета (остановок: 2)", "Направление 1:  →  (остановок: 0)",
          "0. Альфа", "Пункт: 0 «Север» 59.500000, 30.250000", "Остановка: %0.\\a.mp3",
          "Сценарии: событие 0: табло 0, 3", "1. Бета", "Пункт: не выбран", "Сценарии: нет"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    EXPECT_EQ(Snapshot(), before);

    // A missing route argument is a usage error with status 2; a file with the wrong root fails
    // with 1 and the loader's message.
    EXPECT_EQ(Tablo({"route", "show"}).status, 2);
    test::WriteFile(work / "bad.bus", "<Other/>");
    const auto bad = Tablo({"route", "show", (work / "bad.bus").string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Файл маршрута поврежден (неверный корень)"), std::string::npos) << bad.err;
}

TEST_F(RouteCli, ApplySoundTemplatesAsksFillsAndReportsMissingFiles) {
    const std::string original = test::ReadFile(work / "r12.bus");
    // With no terminal and no --yes, the question is answered No: exit 1 and the route stays
    // byte-identical.
    const auto no = Tablo({"route", "apply-sound-templates", (work / "r12.bus").string()});
    EXPECT_EQ(no.status, 1);
    EXPECT_NE(no.err.find("Все текущие плейлисты будут очищены! Продолжить?"), std::string::npos) << no.err;
    EXPECT_EQ(test::ReadFile(work / "r12.bus"), original);

    const auto yes = Tablo({"route", "apply-sound-templates", "--yes", (work / "r12.bus").string()});
    ASSERT_EQ(yes.status, 0) << yes.err;
    // The missing-file list uses \r\n line ends and names gone.wav from playlist 2.
    EXPECT_NE(yes.err.find("Список отсутствующих файлов:\r\n  .\\gone.wav"), std::string::npos) << yes.err;
    const auto shown = Tablo({"route", "show", (work / "r12.bus").string()});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // The first stop keeps only its arrival; the last stop's arrival comes from the final-stop template.
    for (const char* text : {"Отправка к остановке: —\n     Приближение к остановке: —\n     Остановка: %0.\\a.mp3\n",
                             "Отправка к остановке: %0.\\gong.wav; %0.\\b.mp3\n     Приближение к остановке: —\n"
                             "     Остановка: %0.\\final.wav; %0.\\b.mp3\n",
                             "Сценарии: событие 0: табло 0, 3"})
        EXPECT_NE(shown.out.find(text), std::string::npos) << text << "\n" << shown.out;
}

TEST_F(RouteCli, ExportKmlWritesTheRoutesMapFileAndNothingElse) {
    auto before = Snapshot();
    const fs::path out = dir / "r12.kml";
    const auto r = Tablo({"route", "export-kml", (work / "r12.bus").string(), out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Записано остановок: 2"), std::string::npos) << r.out;
    const std::string kml = test::ReadFile(out);
    for (const char* text :
         {"<Document>\r\n\t<name>12</name>\r\n", "<LookAt><longitude>30.25</longitude><latitude>59.5</latitude>",
          "<name>Рейс 1</name>\r\n\t\t<Folder>\r\n\t\t\t<name>Альфа</name>",
          "<coordinates>30.250000,59.500000,0</coordinates>", "<name>Рейс 2</name>\r\n\t</Folder>"})
        EXPECT_NE(kml.find(text), std::string::npos) << text;
    // Device 2 writes no direction arrows; after the profile is switched to Device 3 below, the
    // same route gets them.
    EXPECT_EQ(kml.find("Направление"), std::string::npos);  // arrows only for vehicles that use the azimuth
    // The only change allowed is the new KML file.
    before[out] = kml;
    EXPECT_EQ(Snapshot(), before);

    test::WriteFile(program / "Tablo.ini", "[Version]\nVersion=2\n[Settings]\nDevice=3\n");
    ASSERT_EQ(Tablo({"route", "export-kml", (work / "r12.bus").string(), out.string()}).status, 0);
    EXPECT_NE(test::ReadFile(out).find("<name>Направление</name>"), std::string::npos);

    // Without an output path, export-kml is a usage error; a bad route gives 1 and writes no KML.
    EXPECT_EQ(Tablo({"route", "export-kml", (work / "r12.bus").string()}).status, 2);
    test::WriteFile(work / "bad.bus", "<Other/>");
    EXPECT_EQ(Tablo({"route", "export-kml", (work / "bad.bus").string(), (dir / "bad.kml").string()}).status, 1);
    EXPECT_FALSE(fs::exists(dir / "bad.kml"));
    const auto missing = Tablo({"route", "export-kml", (work / "r12.bus").string(), (dir / "no" / "r.kml").string()});
    EXPECT_EQ(missing.status, 1);
    // The error names the output path when its folder does not exist.
    EXPECT_NE(missing.err.find("no/r.kml"), std::string::npos) << missing.err;
}

// Valid files of each kind are checked together; the project pointing at lost.bus, the cut route
// and the route of version 9 are checked one at a time and must each fail.
TEST_F(RouteCli, CheckKnowsRoutesProjectsPlaylistsAndTheCalendar) {
    test::WriteFile(work / "p.prj", "Group\r\n- .\\r12.bus\r\n");
    test::WriteFile(work / "lost.prj", "Group\r\n- .\\lost.bus\r\n");
    test::WriteFile(work / "v.pls", "\\a.avi!01011231(00002400:1)\r\n");
    test::WriteFile(
        work / "Calendar.xml",
        "<Calendar Event=\"0\"><Month Number=\"1\"><Day Number=\"2\"><File path=\".\\a.mp3\"/></Day></Month></Calendar>");
    // Event 9 is a value the calendar check refuses.
    test::WriteFile(dir / "bad" / "Calendar.xml", "<Calendar Event=\"9\"/>");
    test::WriteFile(work / "cut.bus", "<Route version=\"2\"><Passages>");
    test::WriteFile(work / "v9.bus", "<Route version=\"9\"/>");
    const auto before = Snapshot();
    const auto r = Tablo({"check", (work / "r12.bus").string(), (work / "p.prj").string(), (work / "v.pls").string(),
                          (work / "Calendar.xml").string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // At least one "ok" line must be there; the test does not check that each file got one.
    EXPECT_EQ(r.out.find(": ok\n") != std::string::npos, true);
    for (const char* bad : {"lost.prj", "cut.bus", "v9.bus"}) {
        SCOPED_TRACE(bad);
        const auto b = Tablo({"check", (work / bad).string()});
        EXPECT_EQ(b.status, 1);
        EXPECT_EQ(b.out.find(": ok"), std::string::npos) << b.out;
    }
    EXPECT_EQ(Tablo({"check", (dir / "bad" / "Calendar.xml").string()}).status, 1);
    EXPECT_EQ(Snapshot(), before);
}

// The demo work folder: every route shows with all points chosen and its playlists filled, and every data
// file of the folder checks.
using DemoRoutes = test::DemoProgramTest;

// Every .bus in the demo work folder must show with no unchosen point, no stop missing from the
// database, an announced arrival at every stop and a direction 1; then all regular files, hidden
// ones left out, are checked in a single call.
TEST_F(DemoRoutes, ShowAndCheckEveryFile) {
    std::vector<std::string> files;
    int routes = 0;
    for (const auto& e : fs::directory_iterator(work)) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file() || name[0] == '.') continue;
        files.push_back(e.path().string());
        if (e.path().extension() != ".bus") continue;
        ++routes;
        SCOPED_TRACE(name);
        const auto r = Tablo({"route", "show", e.path().string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.find("не выбран"), std::string::npos);
        EXPECT_EQ(r.out.find("нет в базе"), std::string::npos);
        EXPECT_EQ(r.out.find("Остановка: —"), std::string::npos);  // every arrival is announced
        EXPECT_NE(r.out.find("Направление 1:"), std::string::npos);
    }
    // At least two routes have to be found, so an empty folder does not pass.
    EXPECT_GE(routes, 2);
    std::vector<std::string> args{"check"};
    args.insert(args.end(), files.begin(), files.end());
    const auto c = Tablo(args);
    EXPECT_EQ(c.status, 0) << c.out << c.err;
    EXPECT_NE(c.out.find("Demo.prj: ok"), std::string::npos) << c.out;
}

}  // namespace
