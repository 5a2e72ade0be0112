// tablo stops list / stops import-kml / stops export-kml and the checks of BusStops.db, Merge.db and messages.db.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;

namespace {

// Adds Work(), which joins a file name to the demo program's work folder.
struct StopsDemo : test::DemoProgramTest {
    std::filesystem::path Work(const char* name) const { return work / name; }
};

// Sorted so that two listings compare equal regardless of directory iteration order; folders are
// listed as well as files.
std::vector<std::string> Listing(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// One stop "Серебрянка" with one point "в центр": a Point gives the position, and LineStrings 0
// and 1 run about 44 m north (0.0004° of latitude) and about 197 m east (0.003° of longitude at
// 53.86°), matching the size 44 and extraSize 197 the import test expects.
const char kKml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document><Folder><name>Stops</name>
<Folder><name>Серебрянка</name><Folder><name>в центр</name>
  <Placemark><Point><coordinates>27.6,53.86,0</coordinates></Point></Placemark>
  <Placemark><name>0</name><LineString><coordinates>27.6,53.86,0 27.6,53.8604,0</coordinates></LineString></Placemark>
  <Placemark><name>1</name><LineString><coordinates>27.6,53.86,0 27.603,53.86,0</coordinates></LineString></Placemark>
</Folder></Folder></Folder></Document></kml>)";

}  // namespace

// Listing the demo stops must leave the program folder unchanged.
TEST_F(StopsDemo, ListJsonShowsTheDemoStopsAndWritesNothing) {
    const auto before = Listing(program);
    const auto r = Tablo({"stops", "list", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_GE(j.size(), 30u);
    int withPoints = 0;
    for (const auto& s : j) {
        // Every stop carries three names and three sound entries.
        ASSERT_EQ(s["names"].size(), 3u);
        ASSERT_EQ(s["sounds"].size(), 3u);
        for (const auto& n : s["names"]) EXPECT_FALSE(n.get<std::string>().empty());
        for (const auto& p : s["points"]) {
            EXPECT_TRUE(p.contains("x") && p.contains("y") && p.contains("value") && p.contains("size") &&
                        p.contains("extraSize") && p.contains("azimuth"));
            EXPECT_GT(p["extraSize"].get<int>(), 0);
        }
        withPoints += s["points"].empty() ? 0 : 1;
        // 38 characters is a GUID in braces, as in {AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}.
        EXPECT_EQ(s["guid"].get<std::string>().size(), 38u);
    }
    // Equal counts mean every demo stop has at least one point.
    EXPECT_EQ(withPoints, static_cast<int>(j.size()));
    EXPECT_EQ(j[5]["names"][0], "Вокзал");
    EXPECT_EQ(j[5]["names"][2], "Вакзал");
    EXPECT_EQ(j[5]["key"], true);
    EXPECT_EQ(Listing(program), before);
}

// The JSON text is written as nlohmann::json writes the same values (two spaces per level, keys in name
// order), also for texts that need escapes, a stop without points and numbers of every form.
TEST_F(StopsDemo, ListJsonIsTheTextNlohmannJsonWrites) {
    // This database replaces the demo's: stop 1 has no Coords, stop 3 has no Lang1 name, a name
    // built from numeric entities for control characters, and coordinates with a minus sign, an
    // exponent and an azimuth of 360.
    test::WriteFile(Work("BusStops.db"), R"(<?xml version="1.0" encoding="UTF-8"?>
<BusStopsDB version="2" LastID="3">
<BusStopDesc id="1" guid="{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}"><Name><Lang0 value="Без пунктов"/></Name></BusStopDesc>
<BusStopDesc id="3" key="true" guid="{11111111-2222-3333-4444-555555555555}">
 <Name><Lang0 value="Кавычка &quot; и \ слеш&#1;&#9;&#10;&#13;&#8;&#12;&#31;&#127;"/><Lang2 value="Ёж"/></Name>
 <SoundFile><Lang0 value=".\Sounds\a.mp3"/></SoundFile>
 <Coords><Coord0 x="37.6" y="55.75" value="Север" size="44" extraSize="63" azimuth="90"/>
  <Coord1 x="-179.999999" y="-0.000001" value="" size="0" extraSize="0" azimuth="0"/>
  <Coord2 x="1e-7" y="89" value="юг" size="1" extraSize="2" azimuth="360"/></Coords></BusStopDesc>
</BusStopsDB>)");
    const auto r = Tablo({"stops", "list", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // Comparing with dump(2) plus a newline checks the text byte for byte, escapes and number
    // formatting included.
    EXPECT_EQ(r.out, j.dump(2) + "\n");
    ASSERT_EQ(j.size(), 2u);
    EXPECT_TRUE(j[0]["points"].empty());
    EXPECT_EQ(j[1]["names"][0], "Кавычка \" и \\ слеш\x01\t\n\r\b\f\x1F\x7F");
    EXPECT_EQ(j[1]["names"][2], "Ёж");
    ASSERT_EQ(j[1]["points"].size(), 3u);
    // -179.999999 and 1e-7 must parse back as the same doubles, so the printed numbers keep enough
    // digits.
    EXPECT_EQ(j[1]["points"][1]["x"], -179.999999);
    EXPECT_EQ(j[1]["points"][2]["x"], 1e-7);
    EXPECT_EQ(j[1]["points"][2]["azimuth"], 360);
}

// An empty program folder lists as an empty array and is left without a WorkDir.
TEST_F(StopsDemo, ListInAFolderWithoutADatabaseCreatesNone) {
    program = dir / "empty";
    std::filesystem::create_directory(program);
    const auto r = Tablo({"stops", "list", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[]\n");
    EXPECT_FALSE(std::filesystem::exists(program / "WorkDir"));
}

TEST_F(StopsDemo, ImportKmlAddsTheStopAndSaves) {
    test::WriteFile(dir / "map.kml", kKml);
    const auto r = Tablo({"stops", "import-kml", (dir / "map.kml").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto list = Tablo({"stops", "list", "--json"});
    ASSERT_EQ(list.status, 0) << list.err;
    const auto j = nlohmann::json::parse(list.out);
    const auto& first = j[0];  // "*" sorts before letters
    EXPECT_EQ(first["names"][0], "*Серебрянка");
    ASSERT_EQ(first["points"].size(), 1u);
    EXPECT_EQ(first["points"][0]["size"], 44);
    EXPECT_EQ(first["points"][0]["extraSize"], 197);
    EXPECT_EQ(first["points"][0]["value"], "в центр");
}

// An unclosed document, a map without stops and a missing file each fail with status 1 and a
// message; no argument gives status 2.
TEST_F(StopsDemo, ImportKmlFailuresLeaveTheDatabase) {
    const std::string db = test::ReadFile(Work("BusStops.db"));
    test::WriteFile(dir / "bad.kml", "<kml><Document><Folder><name>x</name>");
    test::WriteFile(dir / "nostops.kml", "<kml><Document/></kml>");
    for (const char* f : {"bad.kml", "nostops.kml", "missing.kml"}) {
        const auto r = Tablo({"stops", "import-kml", (dir / f).string()});
        EXPECT_EQ(r.status, 1) << f;
        EXPECT_FALSE(r.err.empty()) << f;
    }
    EXPECT_EQ(Tablo({"stops", "import-kml"}).status, 2);
    // A stop database that loaded only in part is not written over.
    const std::string partial = db.substr(0, db.rfind("</BusStopsDB>")) + "\t<BusStopDesc />\n</BusStopsDB>\n";
    test::WriteFile(Work("BusStops.db"), partial);
    test::WriteFile(dir / "map.kml", kKml);
    const auto r = Tablo({"stops", "import-kml", (dir / "map.kml").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(test::ReadFile(Work("BusStops.db")), partial);
}

// The demo database written as a map file and imported into a program folder without stops: every stop
// comes back with "*" in front of its name and its points; the demo database itself is not written.
TEST_F(StopsDemo, ExportKmlIsReadBackByImportKml) {
    // The database text is kept so the export can be shown not to touch it.
    const std::string db = test::ReadFile(Work("BusStops.db"));
    const auto demo = nlohmann::json::parse(Tablo({"stops", "list", "--json"}).out);
    const auto r = Tablo({"stops", "export-kml", (dir / "map.kml").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadFile(Work("BusStops.db")), db);
    const std::string kml = test::ReadFile(dir / "map.kml");
    EXPECT_TRUE(kml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=")) << kml.substr(0, 100);

    // A folder with no stops, so the listing after import holds only the imported stops, which the
    // size check relies on.
    program = dir / "empty";
    std::filesystem::create_directory(program);
    const auto imported = Tablo({"stops", "import-kml", (dir / "map.kml").string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    const auto back = nlohmann::json::parse(Tablo({"stops", "list", "--json"}).out);
    ASSERT_EQ(back.size(), demo.size());
    for (const auto& stop : demo) {
        const std::string name = "*" + stop["names"][0].get<std::string>();
        const auto it = std::find_if(back.begin(), back.end(), [&](const auto& s) { return s["names"][0] == name; });
        ASSERT_NE(it, back.end()) << name;
        ASSERT_EQ((*it)["points"].size(), stop["points"].size()) << name;
        for (size_t p = 0; p < stop["points"].size(); ++p) {
            EXPECT_EQ((*it)["points"][p]["size"], stop["points"][p]["size"]) << name;
            EXPECT_EQ((*it)["points"][p]["extraSize"], stop["points"][p]["extraSize"]) << name;
            // Latitude is compared with a 5e-7 tolerance while size and extraSize must match
            // exactly; longitude is not compared.
            EXPECT_NEAR((*it)["points"][p]["y"].get<double>(), stop["points"][p]["y"].get<double>(), 5e-7) << name;
        }
    }

    EXPECT_EQ(Tablo({"stops", "export-kml"}).status, 2);
    // Writing into a folder that does not exist fails with status 1 and a message naming the path.
    const auto missing = Tablo({"stops", "export-kml", (dir / "no" / "map.kml").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no/map.kml"), std::string::npos) << missing.err;
}

// check picks the reader from the file name: Merge.db is read as a stop database, messages.db as a
// message file.
TEST_F(StopsDemo, CheckKnowsTheStopAndMessageFiles) {
    test::WriteFile(dir / "x" / "Merge.db", "<BusStopsDB version=\"2\"><BusStopDesc id=\"1\"/></BusStopsDB>");
    test::WriteFile(dir / "y" / "messages.db", "<MessagesDB><Message GUID=\"nope\"/></MessagesDB>");
    // A zone size that the compilation would refuse fails the check already.
    test::WriteFile(dir / "z" / "BusStops.db", R"(<BusStopsDB version="2" LastID="1"><BusStopDesc id="1">
<Name><Lang0 value="Вокзал"/></Name><Coords><Coord0 x="37.6" y="55.7" value="a" size="2147483647"/></Coords>
</BusStopDesc></BusStopsDB>)");
    const auto r =
        Tablo({"check", Work("BusStops.db").string(), Work("messages.db").string(), (dir / "x" / "Merge.db").string(),
               (dir / "y" / "messages.db").string(), (dir / "z" / "BusStops.db").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(Work("BusStops.db").string() + ": ok"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(Work("messages.db").string() + ": ok"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Merge.db: База данных остановок повреждена"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("y/messages.db: Файл сообщений"), std::string::npos) << r.out;
    // 2147483647 is the largest 32-bit signed value; Coord0 is reported as point №1, so points are
    // numbered from one.
    EXPECT_NE(r.out.find("z/BusStops.db: Зоны пунктов"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Остановка \"Вокзал\", пункт №1: радиус зоны остановки 2147483647 м"), std::string::npos)
        << r.out;
}
