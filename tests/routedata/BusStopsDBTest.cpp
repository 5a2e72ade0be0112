// The stop database: both file versions, the sorted name-unique list with its keys, KML import,
// merging a pending stop set, and damaged files.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Setup.h"
#include "core/Xml.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"

namespace tablo {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Fixed GUID texts for stops whose GUIDs the checks compare; B's hex letters let a lower-cased
// copy test look-up that ignores case.
const char kGuidA[] = "{11111111-2222-3333-4444-555555555555}";
const char kGuidB[] = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";

// Gives the stored form of a native path, which the database API takes.
std::string S(const std::filesystem::path& p) { return StoredPath(p); }

// Replaces every occurrence; moving past each inserted text stops a "to" that contains "from" from
// being matched again.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
        text.replace(pos, from.size(), to);
    return text;
}

// A description with only its language-0 name, converted to Windows-1251, and the GUID text given
// (empty by default).
TBusStopDescriptionPtr Stop(const char* utf8Name, const char* guid = "") {
    auto d = std::make_shared<TBusStopDescription>(guid);
    d->Name.Set(0, Cp(utf8Name));
    return d;
}

// What both layouts below save as: version 2, sorted by name, the third stop's points moved down.
const char kSaved[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<BusStopsDB version="2" LastID="7">
	<BusStopDesc id="5" guid="GUID1">
		<Name>
			<Lang0 value="Аптека" />
		</Name>
		<SoundFile />
		<AdSoundFile />
		<AdText />
		<Coords />
	</BusStopDesc>
	<BusStopDesc id="3" key="true" guid="GUID2">
		<Name>
			<Lang0 value="Вокзал" />
			<Lang1 value="Station" />
			<Lang2 value="Vakzal" />
		</Name>
		<SoundFile>
			<Lang0 value=".\Sounds\vokzal.mp3" />
		</SoundFile>
		<AdSoundFile />
		<AdText />
		<Coords>
			<Coord0 x="37.61" y="55.75" value="Перрон" size="25" extraSize="0" azimuth="0" />
			<Coord1 x="37.62" y="55.76" value="2" size="25" extraSize="0" azimuth="0" />
		</Coords>
	</BusStopDesc>
</BusStopsDB>
)";

TEST(BusStopsDB, VersionOneAndTwoSaveAlike) {
    TempDir dir;
    WriteFile(dir / "v1.db", R"(<?xml version="1.0" encoding="UTF-8"?>
<BusStopsDB LastID="7">
  <BusStop ID="3" Name="Вокзал" Name2="Station" Name3="Vakzal" Filename=".\Sounds\vokzal.mp3" Key="true"
           X1="55.75" Y1="37.61" Text1="Перрон" X2="55.76" Y2="37.62" Text2=""/>
  <BusStop ID="5" Name="Аптека"/>
</BusStopsDB>)");
    TBusStopsDB v1;
    // Version 1 uses BusStop elements with flat attributes, read into the same descriptions as
    // version 2.
    ASSERT_EQ(v1.Load(S(dir / "v1.db")), TBusStopsDB::TLoadState::Complete);
    ASSERT_EQ(v1.Count(), 2);
    const TBusStopCoord& p0 = v1.Get(1)->Point(0);
    EXPECT_EQ(p0.latitude, 55.75);  // X is the latitude in the old layout
    EXPECT_EQ(p0.longitude, 37.61);
    // Version 1 gives no size, so each point gets 25, which kSaved shows for both points.
    EXPECT_EQ(p0.size, 25);
    v1.SaveAs(S(dir / "out1.db"));
    // The v1 file has no GUIDs, so the expected text takes them from the loaded stops; sorting by
    // name put Аптека at 0.
    const std::string expected1 =
        Replace(Replace(kSaved, "GUID1", v1.Get(0)->GuidText()), "GUID2", v1.Get(1)->GuidText());
    EXPECT_EQ(ReadFile(dir / "out1.db"), expected1);

    // The same stops in version 2, with a point gap and the names in the other order.
    WriteFile(dir / "v2.db", std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<BusStopsDB version="2" LastID="7">
  <BusStopDesc id="3" key="true" guid=")") +
                                 Replace(kGuidB, "A", "a") + R"(">
    <Name><Lang0 value="Вокзал"/><Lang1 value="Station"/><Lang2 value="Vakzal"/></Name>
    <SoundFile><Lang0 value=".\Sounds\vokzal.mp3"/></SoundFile><AdSoundFile/><AdText/>
    <Coords><Coord0 x="37.61" y="55.75" value="Перрон" size="25"/><Coord1 x="-1000" y="-1000"/>
      <Coord2 x="37.62" y="55.76" value="2" size="25" extraSize="" azimuth=""/></Coords>
  </BusStopDesc>
  <BusStopDesc id="5" guid=")" + kGuidA +
                                 R"("><Name><Lang0 value="Аптека"/></Name></BusStopDesc>
</BusStopsDB>)");
    TBusStopsDB v2;
    ASSERT_EQ(v2.Load(S(dir / "v2.db")), TBusStopsDB::TLoadState::Complete);
    // A lower-case GUID text is the same GUID; saving writes it upper-case.
    EXPECT_EQ(v2.FindByGuid(kGuidB), 1);
    v2.SaveAs(S(dir / "out2.db"));
    // Points keep their places in memory: the set point 2 is saved as Coord2, the unset one not at all…
    const std::string expected2 = Replace(Replace(kSaved, "GUID1", kGuidA), "GUID2", kGuidB);
    EXPECT_EQ(ReadFile(dir / "out2.db"), Replace(expected2, "<Coord1", "<Coord2"));
    // …so on the next load it comes back as point 1.
    TBusStopsDB again;
    again.Load(S(dir / "out2.db"));
    again.SaveAs(S(dir / "out3.db"));
    EXPECT_EQ(ReadFile(dir / "out3.db"), expected2);
}

// A stop is read in one pass over its element: the first child of each name counts, the key flag in
// any form the boolean reader takes, and a form it refuses rejects the stop, as the general readers do.
TEST(BusStopsDB, StopsAreReadAsTheGeneralReadersReadThem) {
    // Each key text is tried on the same stop; whether the stop loads must follow the general
    // boolean reader's answer for that text.
    for (const char* key : {"true", "false", "TRUE", " false ", "1", "0", "yes", ""}) {
        TempDir dir;
        // id appears twice (" 4" then "9"), and so do Name, Lang0 and Coords; the checks below
        // show the first of each counts and " 4" reads as 4.
        const std::string stop = std::string(R"(<BusStopDesc id=" 4" key=")") + key + R"(" guid="x" id="9">
  <Name><Lang1 value="b"/><Lang0 value="a"/><Lang0 value="second"/></Name><Name><Lang2 value="other"/></Name>
  <SoundFile><Lang2/></SoundFile><Coords><Coord0 x=" 1.5" y="+2" size="-7"/></Coords><Coords><C x="3" y="4"/></Coords>
</BusStopDesc>)";
        WriteFile(dir / "b.db", R"(<BusStopsDB version="2" LastID="5">)" + stop + "</BusStopsDB>");
        std::optional<bool> general;
        try {
            // A TXmlFormatError leaves general empty, and then the database must reject the stop.
            general = TXmlDocument::ParseUtf8(stop).Root().ReadBool("key", false);
        } catch (const TXmlFormatError&) {}
        TBusStopsDB db;
        db.Load(S(dir / "b.db"));
        ASSERT_EQ(db.Count(), general ? 1 : 0) << key;
        if (!general) continue;
        const TBusStopDescription& d = *db.Get(0);
        EXPECT_EQ(d.key, *general) << key;
        EXPECT_EQ(d.id, 4);
        // From the first Name only: Lang0 "a" (its first copy) and Lang1 "b"; the second Name with
        // Lang2 is ignored.
        EXPECT_EQ(d.Name, TLangStrings({"a", "b", ""}));
        // The only sound entry is an empty Lang2, which equals an empty set.
        EXPECT_EQ(d.SoundFile, TLangStrings());
        EXPECT_FALSE(d.guid.IsNull());  // a new one for the invalid text
        // The second Coords with its C point is ignored, leaving one set point.
        EXPECT_EQ(d.Coords.SetCount(), 1);
        // In version 2, x is the longitude and y the latitude; " 1.5" and "+2" are accepted, and
        // the size -7 is kept as read.
        EXPECT_EQ(d.Point(0).longitude, 1.5);
        EXPECT_EQ(d.Point(0).latitude, 2);
        EXPECT_EQ(d.Point(0).size, -7);
    }
}

TEST(BusStopsDB, SortedByNameAndNamesThatDifferInCaseMerge) {
    TBusStopsDB db;
    // Add(nullptr) returns -1 and changes nothing.
    EXPECT_EQ(db.Add(nullptr), -1);
    db.Add(Stop("Вокзал"));
    db.Add(Stop("банк"));
    db.Add(Stop("Аптека"));
    auto upper = Stop("ВОКЗАЛ");
    upper->Name.Set(1, "Station");
    upper->key = true;
    upper->Point(0) = TBusStopCoord(37.6, 55.7);
    // "ВОКЗАЛ" equals "Вокзал" with case ignored, so Add merges into it and returns its index, 2.
    EXPECT_EQ(db.Add(upper), 2);
    ASSERT_EQ(db.Count(), 3);
    EXPECT_EQ(db.Get(0)->Name.Get(0), Cp("Аптека"));
    EXPECT_EQ(db.Get(1)->Name.Get(0), Cp("банк"));
    const auto& vokzal = db.Get(2);
    EXPECT_EQ(vokzal->Name.Get(0), Cp("Вокзал"));  // the first name stays
    EXPECT_EQ(vokzal->Name.Get(1), "Station");     // the gap is filled
    EXPECT_TRUE(vokzal->key);
    EXPECT_EQ(vokzal->Coords.SetCount(), 1);
    EXPECT_NE(vokzal.get(), upper.get());  // the merged description is not kept
    // The three distinct stops took keys 0, 1 and 2 from an empty database; the merge issued none.
    EXPECT_EQ(db.LastID(), 2);
    EXPECT_EQ(db.FindByName(Cp("вокзал")), 2);
    EXPECT_EQ(db.FindByKey(vokzal->id), 2);

    // A name changed in place by the stop editor: the list is put in order again.
    db.Get(0)->Name.Set(0, Cp("Яблоня"));
    // Editing a name in place leaves the list unsorted until Sort; "Яблоня" then goes to the end.
    db.Sort();
    EXPECT_EQ(db.Get(2)->Name.Get(0), Cp("Яблоня"));
    // "Аптека" is free again after the rename, so a new stop is made and sorts first.
    EXPECT_EQ(db.Add(Stop("Аптека")), 0);
    EXPECT_EQ(db.Count(), 4);
}

TEST(BusStopsDB, KeysComeFromLastId) {
    TempDir dir;
    WriteFile(
        dir / "b.db",
        R"(<BusStopsDB version="2" LastID="41"><BusStopDesc id="3"><Name><Lang0 value="A"/></Name></BusStopDesc></BusStopsDB>)");
    TBusStopsDB db;
    db.Load(S(dir / "b.db"));
    // LastID 41 from the file, so the next key is 42.
    EXPECT_EQ(db.Get(db.Add(Stop("Б")))->id, 42);
    EXPECT_EQ(db.LastID(), 42);
    db.Add(Stop("a"));  // merges into "A": no new key
    EXPECT_EQ(db.LastID(), 42);
    EXPECT_EQ(db.Count(), 2);
    db.Delete(0);
    EXPECT_EQ(db.Count(), 1);
    // An index past the end throws instead of deleting.
    EXPECT_THROW(db.Delete(5), TError);
}

TEST(BusStopsDB, UsedUpKeysRefuseANewStop) {
    TempDir dir;
    // With LastID at 65534 no new key can be issued, so Add throws and the list stays empty.
    WriteFile(dir / "b.db", R"(<BusStopsDB version="2" LastID="65534"/>)");
    TBusStopsDB db;
    ASSERT_EQ(db.Load(S(dir / "b.db")), TBusStopsDB::TLoadState::Complete);
    EXPECT_THROW(db.Add(Stop("Новая")), TError);
    EXPECT_EQ(db.Count(), 0);
    auto withKey = Stop("Старая");
    withKey->id = 12;
    EXPECT_EQ(db.Add(withKey), 0);  // a stop that has its key is still taken
}

TEST(BusStopsDB, KeyAttributeOnlyForKeyStops) {
    TempDir dir;
    TBusStopsDB db;
    db.Open(S(dir / "sub" / "BusStops.db"));  // creates the missing folder and an empty file
    // The new file holds no stops and LastID -1, so the first key issued is 0.
    EXPECT_EQ(ReadFile(dir / "sub" / "BusStops.db"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BusStopsDB version=\"2\" LastID=\"-1\" />\n");
    auto k = Stop("K", kGuidA);
    k->key = true;
    db.Add(k);
    db.Add(Stop("N", kGuidB));
    db.Save();
    const std::string text = ReadFile(dir / "sub" / "BusStops.db");
    // The key stop has key="true" between id and guid, while the other stop goes straight from id
    // to guid.
    EXPECT_NE(text.find(std::string("id=\"0\" key=\"true\" guid=\"") + kGuidA), std::string::npos);
    EXPECT_NE(text.find(std::string("id=\"1\" guid=\"") + kGuidB), std::string::npos);

    TBusStopsDB readOnly;
    // With the second argument false, neither the folder nor the file is made and the list is
    // empty.
    readOnly.Open(S(dir / "none" / "BusStops.db"), false);
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
    EXPECT_EQ(readOnly.Count(), 0);
}

TEST(BusStopsDB, DamagedFiles) {
    using St = TBusStopsDB::TLoadState;
    const std::string good =
        R"(<BusStopsDB version="2" LastID="3"><BusStopDesc id="1"><Name><Lang0 value="Good"/></Name></BusStopDesc>)";
    struct Case {
        const char* what;
        std::string text;
        St state;
        int count;
        const char* message;
    };
    // A stop with nine C points, which loading is expected to turn down with the range message
    // given in the cases below.
    std::string nine = R"(<BusStopDesc id="2"><Name><Lang0 value="Nine"/></Name><Coords>)";
    for (int i = 0; i < 9; ++i) nine += R"(<C x="1" y="2"/>)";
    nine += "</Coords></BusStopDesc>";
    const Case cases[] = {
        {"empty", "", St::Failed, 0, "повреждена"},
        {"not xml", "BusStops\x01\x02", St::Failed, 0, "повреждена"},
        {"truncated", good.substr(0, 60), St::Failed, 0, "повреждена"},
        {"other root", "<Stops LastID=\"1\"/>", St::Failed, 0, "BusStopsDB"},
        {"no LastID", "<BusStopsDB version=\"2\"/>", St::Failed, 0, "LastID"},
        {"bad LastID", "<BusStopsDB version=\"2\" LastID=\"x\"/>", St::Failed, 0, "LastID"},
        {"version 3", good + "</BusStopsDB>", St::Complete, 1, ""},
        {"no id", good + "<BusStopDesc><Name><Lang0 value=\"X\"/></Name></BusStopDesc></BusStopsDB>", St::Partial, 1,
         "повреждена"},
        {"nine points", good + nine + "</BusStopsDB>", St::Partial, 1, "Pos>=Total"},
        {"bad number",
         good + R"(<B id="2"><Name><Lang0 value="Y"/></Name><Coords><C x="east"/></Coords></B></BusStopsDB>)",
         St::Partial, 1, "east"},
        {"bad size",
         good +
             R"(<B id="2"><Name><Lang0 value="Y"/></Name><Coords><C x="1" y="2" size=""/><C size="big"/></Coords></B></BusStopsDB>)",
         St::Partial, 1, "big"},
        {"huge id", good + R"(<B id="99999999999999999999999"/></BusStopsDB>)", St::Partial, 1, "id"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto file = dir / "BusStops.db";
        std::string text = c.text;
        // The case text is built with version 2 and rewritten to 3 here, so the expected state
        // becomes Unsupported with no stops.
        if (std::string(c.what) == "version 3") text = Replace(text, "version=\"2\"", "version=\"3\"");
        WriteFile(file, text);
        TCollectingReporter r;
        TBusStopsDB db(r);
        const St expected = std::string(c.what) == "version 3" ? St::Unsupported : c.state;
        // Partial keeps the good stop read before the bad one.
        EXPECT_EQ(db.Load(S(file)), expected) << c.what;
        EXPECT_EQ(db.Count(), expected == St::Unsupported ? 0 : c.count) << c.what;
        // Every case, Partial included, leaves LoadedCompletely false.
        EXPECT_FALSE(db.LoadedCompletely()) << c.what;
        // Each damaged file gives exactly one error report, naming the file.
        ASSERT_EQ(r.entries.size(), 1u) << c.what;
        EXPECT_EQ(r.entries[0].kind, TBoxKind::Error);
        const std::string message = expected == St::Unsupported ? "Версия базы данных не поддерживается" : c.message;
        EXPECT_NE(r.entries[0].text.find(message), std::string::npos) << c.what << ": " << r.entries[0].text;
        EXPECT_NE(r.entries[0].text.find("BusStops.db"), std::string::npos) << c.what;
        EXPECT_EQ(ReadFile(file), text) << c.what;  // loading never writes
    }
}

// Zone values that the compiler cannot write are reported on load with the file, the stop and the
// value; the stops load as they are.
TEST(BusStopsDB, LoadReportsZonesTheCompilerCannotWrite) {
    TempDir dir;
    WriteFile(dir / "BusStops.db", R"(<BusStopsDB version="2" LastID="2">
<BusStopDesc id="1"><Name><Lang0 value="Вокзал"/></Name><Coords>
  <Coord0 x="37.61" y="55.75" value="a" size="50" extraSize="2147483647"/>
  <Coord1 x="37.62" y="55.76" value="b" size="60" extraSize="100"/>
</Coords></BusStopDesc>
<BusStopDesc id="2"><Name><Lang0 value="Полюс"/></Name><Coords>
  <Coord0 x="10" y="89.99999" value="c" size="50"/>
  <Coord1 x="-1000" y="-1000" size="2147483647"/>
</Coords></BusStopDesc>
</BusStopsDB>)");
    TCollectingReporter r;
    TBusStopsDB db(r);
    // Zone values that cannot be written are warnings only: the load is still Complete.
    EXPECT_EQ(db.Load(S(dir / "BusStops.db")), TBusStopsDB::TLoadState::Complete);
    EXPECT_EQ(db.Get(0)->Point(0).extraSize, 2147483647);  // "Вокзал", as it was read
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0].kind, TBoxKind::Warning);
    const std::string& text = r.entries[0].text;
    EXPECT_NE(text.find("Файл: " + PathForMessage(dir / "BusStops.db")), std::string::npos) << text;
    EXPECT_NE(text.find("\nОстановка \"Вокзал\", пункт №1: радиус зоны приближения 2147483647 м (долгота 37.61, "
                        "широта 55.75)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nОстановка \"Полюс\", пункт №1: радиус зоны остановки 50 м"), std::string::npos) << text;
    // Вокзал's second point (sizes 60 and 100) is not reported, and neither is Полюс's unset
    // second point despite its size, so no "пункт №2" appears.
    EXPECT_EQ(text.find("пункт №2"), std::string::npos) << text;

    TCollectingReporter quiet;
    TBusStopsDB good(quiet);
    // With the large value set to 0 and the latitude to 60, the same file loads without any
    // report.
    WriteFile(dir / "good.db", Replace(Replace(ReadFile(dir / "BusStops.db"), "2147483647", "0"), "89.99999", "60"));
    EXPECT_EQ(good.Load(S(dir / "good.db")), TBusStopsDB::TLoadState::Complete);
    EXPECT_TRUE(quiet.entries.empty());
}

TEST(BusStopsDB, AddFromSoundFile) {
    TBusStopsDB db;
    // The name comes from the file name with "*" in front; the same path in another case is found
    // and nothing is added.
    EXPECT_TRUE(db.AddFromSoundFile(".\\Sounds\\Lenina.mp3"));
    EXPECT_FALSE(db.AddFromSoundFile(".\\sounds\\LENINA.MP3"));
    ASSERT_EQ(db.Count(), 1);
    EXPECT_EQ(db.Get(0)->Name.Get(0), "*Lenina");
    EXPECT_EQ(db.FindBySoundFile(".\\SOUNDS\\lenina.mp3"), 0);
}

TEST(BusStopsDB, AddFromSoundFolder) {
    TempDir dir;
    for (const char* f : {"Zorge.MP3", "Lenina.wav", "notes.txt", "sub/deeper.mp3", "Вокзал.mp3"})
        WriteFile(dir / "WorkDir" / "Sounds" / f, "x");
    DeviceProfile profile;
    TSetup setup(profile, S(dir.path()), NullReporter());
    TBusStopsDB db;
    db.Add(Stop("*Lenina"));  // an existing stop of that name gets the sound
    // Returns 3, the existing *Lenina that took its sound counting too; Zorge and Вокзал are new
    // stops.
    EXPECT_EQ(db.AddFromSoundFolder(JoinPath(setup.WorkDir, "Sounds"), setup), 3);
    ASSERT_EQ(db.Count(), 3);
    EXPECT_EQ(db.Get(0)->SoundFile.Get(0), ".\\Sounds\\Lenina.wav");
    EXPECT_EQ(db.Get(1)->Name.Get(0), "*Zorge");
    EXPECT_EQ(db.Get(2)->SoundFile.Get(0), Cp(".\\Sounds\\Вокзал.mp3"));
    EXPECT_EQ(db.AddFromSoundFolder(JoinPath(setup.WorkDir, "Sounds"), setup), 0);  // all there already
    // A missing folder throws.
    EXPECT_THROW(db.AddFromSoundFolder(JoinPath(setup.WorkDir, "none"), setup), TError);
}

// A top Folder holds stop folders Сад and Пусто and a loose placemark; Сад's point folders are
// Север and Юг, and Север has a Point and two LineStrings named "0" and "1", one inside a
// lower-case placemark.
const char kKml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document><name>Map</name><Folder><name>Stops</name>
  <Folder><name>Сад</name>
    <Folder><name>Север</name>
      <Placemark><name>Остановка</name><Point><coordinates>
          37.6,55.75,0</coordinates></Point></Placemark>
      <Placemark><name>0</name><LineString><coordinates>37.6,55.75,0 37.6,55.7504,0</coordinates></LineString></Placemark>
      <placemark><name>1</name><LineString><coordinates>
        37.6,55.75,0 37.601,55.75,0</coordinates></LineString></placemark>
    </Folder>
    <folder><name>Юг</name><Placemark><Point><coordinates>37.61,55.74,12</coordinates></Point></Placemark></folder>
  </Folder>
  <Folder><name>Пусто</name></Folder>
  <Placemark><name>not a stop</name></Placemark>
</Folder></Document></kml>)";

TEST(BusStopsDB, KmlImport) {
    const TXmlDocument doc = TXmlDocument::ParseUtf8(kKml);
    TBusStopsDB db;
    // Two stops are imported, and Сад's name gets a "*" in front.
    EXPECT_EQ(db.ImportKmlDocument(doc.Root()), 2);
    ASSERT_EQ(db.Count(), 2);
    const int sad = db.FindByName(Cp("*Сад"));
    ASSERT_GE(sad, 0);
    const auto& d = db.Get(sad);
    const TBusStopCoord& p = d->Point(0);
    // The point takes its value from the name of its point folder.
    EXPECT_EQ(p.value, Cp("Север"));
    EXPECT_EQ(p.longitude, 37.6);
    EXPECT_EQ(p.latitude, 55.75);
    EXPECT_EQ(p.size, 44);       // segment named "0": 0.0004° of latitude
    EXPECT_EQ(p.extraSize, 63);  // the other: 0.001° of longitude at 55.75°
    EXPECT_EQ(p.azimuth, 0);
    EXPECT_EQ(d->Point(1).latitude, 55.74);
    // Юг has no named segments, so its point's size stays 0.
    EXPECT_EQ(d->Point(1).size, 0);
    // Two point folders give two points, and the third stays unset.
    EXPECT_FALSE(d->Point(2).IsSet());

    // A stop that exists under the imported name gets the imported points and keeps the rest.
    TBusStopsDB db2;
    auto existing = Stop("Сад");
    existing->Name.Set(1, "Garden");
    for (int i = 0; i < 3; ++i) existing->Point(i) = TBusStopCoord(30 + i, 50);
    db2.Add(existing);
    EXPECT_EQ(db2.ImportKmlDocument(doc.Root()), 2);
    EXPECT_EQ(db2.Count(), 2);
    // The existing stop keeps its second-language name, but its points are replaced: its old third
    // point is gone.
    EXPECT_EQ(existing->Name.Get(1), "Garden");
    EXPECT_EQ(existing->Point(0).longitude, 37.6);
    EXPECT_FALSE(existing->Point(2).IsSet());

    EXPECT_FALSE(db2.ImportKmlFolder(doc.Root()));  // not a folder
    // A document without a Folder throws.
    EXPECT_THROW(db2.ImportKmlDocument(TXmlDocument::ParseUtf8("<kml><Document/></kml>").Root()), TError);
}

TEST(BusStopsDB, KmlFolderWithBadCoordinatesIsRefused) {
    const TXmlDocument doc = TXmlDocument::ParseUtf8(
        R"(<Folder><name>X</name><Folder><Placemark><name>0</name><LineString><coordinates>1,2</coordinates></LineString></Placemark></Folder></Folder>)");
    TBusStopsDB db;
    // The segment named "0" has one coordinate pair instead of two, so the whole stop folder is
    // refused and nothing is added.
    EXPECT_FALSE(db.ImportKmlFolder(doc.Root()));
    EXPECT_EQ(db.Count(), 0);
}

// Element names in any case; coordinates read past leading blanks and line ends, a text with a letter
// outside ASCII read in its converted form (and refused as a number).
TEST(BusStopsDB, KmlCoordinateTexts) {
    // Leading blanks and line ends and trailing ones are read; a comma in the number, a full-width
    // digit and a letter in the latitude are refused, while a letter in the third field passes,
    // since that field is not read.
    const struct {
        const char* coordinates;
        bool read;
    } cases[] = {{"\n\t 27.6,53.86,0", true}, {"27.6,53.86", true},   {"27.6,53.86\n", true},
                 {"27.6,53.86,0 ", true},     {"27,6;53.86", false},  {"２7.6,53.86,0", false},
                 {"27.6,53.86,Ж", true},      {"27.6,53.8Ж,0", false}};
    for (const auto& c : cases) {
        const TXmlDocument doc = TXmlDocument::ParseUtf8(
            std::string("<FOLDER><name>S</name><folder><PLACEMARK><Point><coordinates>") + c.coordinates +
            "</coordinates></Point></PLACEMARK><placemark><name>0</name><LineString><coordinates>\n 27.6,53.86,0 "
            "27.6,53.8604,0</coordinates></LineString></placemark></folder></FOLDER>");
        TBusStopsDB db;
        // The segment from 53.86 to 53.8604 spans 0.0004° of latitude, giving size 44 as in
        // KmlImport.
        ASSERT_EQ(db.ImportKmlFolder(doc.Root()), c.read) << c.coordinates;
        if (!c.read) continue;
        EXPECT_EQ(db.Get(0)->Point(0).longitude, 27.6) << c.coordinates;
        EXPECT_EQ(db.Get(0)->Point(0).latitude, 53.86) << c.coordinates;
        EXPECT_EQ(db.Get(0)->Point(0).size, 44) << c.coordinates;
    }
}

// ImportKmlDocument finds names through collation keys and merges the new stops in at the end; it must
// give exactly what importing the stop folders one by one gives: found names (case, "*" prefixes,
// repeats, ignorable characters), merged points, keys issued in document order, the sort order.
std::string KmlStop(const std::string& name, double lon) {
    // One stop folder with one point folder; the rising longitude tells the stops apart in the
    // snapshot.
    const std::string x = std::to_string(lon);
    return "<Folder><name>" + name + "</name><Folder><name>p</name><Placemark><Point><coordinates>" + x +
           ",55.1,0</coordinates></Point></Placemark></Folder></Folder>";
}

std::string Snapshot(const TBusStopsDB& db) {
    // Holds LastID, then each stop's key, first two names and set longitudes in list order, so one
    // comparison covers keys, merges and the sort.
    std::string s = "last " + std::to_string(db.LastID()) + "\n";
    for (const auto& d : db.Items()) {
        s += std::to_string(d->id) + " " + Cp1251ToUtf8(d->Name.Get(0)) + " " + Cp1251ToUtf8(d->Name.Get(1));
        for (int i = 0; i < kCoordCount; ++i)
            if (d->Point(i).IsSet()) s += " " + std::to_string(d->Point(i).longitude);
        s += "\n";
    }
    return s;
}

TEST(BusStopsDB, KmlDocumentImportEqualsFolderByFolder) {
    std::string body;
    // Repeats in another case, one and two "*" in front, Ё against Е, an empty name, "Сад" with a
    // soft hyphen (U+00AD) inside, and "Сад" twice.
    const char* names[] = {"Сад",
                           "Парк",
                           "Лес",
                           "лес",
                           "*Луг",
                           "**Луг",
                           "Ёлка",
                           "Елка",
                           "",
                           ("Са\xC2\xAD"
                            "д"),
                           "Мост",
                           "Сад",
                           "Berg",
                           "berg",
                           "Вокзал"};
    double lon = 30;
    // Longitudes 30.5, 31.0 and so on, one per name.
    for (const char* n : names) body += KmlStop(n, lon += 0.5);
    // A stop folder whose only segment has a single number, which is refused, then a placemark
    // that is not a folder.
    body +=
        R"(<Folder><name>Плохая</name><Folder><Placemark><name>0</name><LineString><coordinates>1</coordinates></LineString></Placemark></Folder></Folder>)";
    body += "<Placemark><name>Не папка</name></Placemark>";
    const std::string kml = "<kml><Document><Folder>" + body + "</Folder></Document></kml>";
    const TXmlDocument doc = TXmlDocument::ParseUtf8(kml);
    // The folder-by-folder run walks the children of this inner Folder.
    const TXmlNode folder = doc.Root().Child("Document").Child("Folder");

    // Stops already there before the import, including "*Парк" and "*ВОКЗАЛ", so that matches
    // across "*" prefixes and case are exercised.
    auto fill = [](TBusStopsDB& db) {
        auto sad = Stop("Сад");
        sad->Name.Set(1, "Garden");
        sad->Point(0) = TBusStopCoord(10, 50);
        db.Add(sad);
        auto park = Stop("*Парк");
        park->Point(0) = TBusStopCoord(11, 50);
        db.Add(park);
        db.Add(Stop("Яр"));
        db.Add(Stop("*ВОКЗАЛ"));
    };
    // With -1 every key is free; with 65528 the keys run out partway and both runs must throw.
    for (const int lastId : {-1, 65528}) {
        SCOPED_TRACE(lastId);
        TempDir dir;
        WriteFile(dir / "BusStops.db", "<BusStopsDB version=\"2\" LastID=\"" + std::to_string(lastId) + "\"/>");
        TBusStopsDB oneByOne, whole;
        oneByOne.Load(S(dir / "BusStops.db"));
        whole.Load(S(dir / "BusStops.db"));
        fill(oneByOne);
        fill(whole);
        bool oneByOneFull = false, wholeFull = false;
        int count = 0;
        try {
            for (const TXmlNode& f : folder.Children())
                if (oneByOne.ImportKmlFolder(f)) ++count;
        } catch (const TError&) {
            oneByOneFull = true;  // every key used
        }
        try {
            EXPECT_EQ(whole.ImportKmlDocument(doc.Root()), count);
        } catch (const TError&) {
            wholeFull = true;
        }
        // Both runs throw or neither does, and only the 65528 run throws.
        EXPECT_EQ(wholeFull, oneByOneFull);
        EXPECT_EQ(wholeFull, lastId > 0);
        // Even when a run throws, the stops and keys added before it must be the same.
        EXPECT_EQ(Snapshot(whole), Snapshot(oneByOne));
        EXPECT_GT(whole.Count(), 4);
    }
}

// Merging a pending stop set (the start-up step is tested with the start-up).
TEST(BusStopsDB, MergeFile) {
    TempDir dir;
    TBusStopsDB db;
    db.Open(S(dir / "BusStops.db"));
    auto vokzal = Stop("Вокзал", kGuidA);
    db.Add(vokzal);
    db.Save();
    WriteFile(dir / "Merge.db", std::string(R"(<BusStopsDB version="2" LastID="30">
  <BusStopDesc id="9" guid=")") + kGuidA +
                                    R"("><Name><Lang0 value="Renamed"/></Name></BusStopDesc>
  <BusStopDesc id="10"><Name><Lang0 value="ВОКЗАЛ"/><Lang1 value="Station"/></Name></BusStopDesc>
  <BusStopDesc id="11" guid=")" + kGuidB +
                                    R"("><Name><Lang0 value="Центр"/></Name></BusStopDesc>
</BusStopsDB>)");
    EXPECT_EQ(db.MergeFile(S(dir / "Merge.db")), TBusStopsDB::TMergeResult::Merged);
    // A successful merge deletes Merge.db, so the second call finds none.
    EXPECT_FALSE(std::filesystem::exists(dir / "Merge.db"));
    EXPECT_EQ(db.MergeFile(S(dir / "Merge.db")), TBusStopsDB::TMergeResult::NoFile);
    TBusStopsDB saved;
    ASSERT_EQ(saved.Load(S(dir / "BusStops.db")), TBusStopsDB::TLoadState::Complete);
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_EQ(saved.FindByName("Renamed"), -1);  // same GUID: skipped
    // The second merged stop, "ВОКЗАЛ", had no known GUID and merged into Вокзал by name, bringing
    // "Station".
    EXPECT_EQ(saved.Get(0)->Name.Get(1), "Station");
    EXPECT_EQ(saved.Get(0)->id, 0);
    EXPECT_EQ(saved.Get(1)->id, 1);  // a fresh key, not 11
    EXPECT_EQ(saved.Get(1)->GuidText(), kGuidB);
    // The merge file's LastID 30 is not carried over.
    EXPECT_EQ(saved.LastID(), 1);
    EXPECT_EQ(vokzal->Name.Get(1), "Station");  // the same object was merged into
}

// A merge of many stops finds GUIDs and names through a set and collation keys, one of a few stops by
// searching the list: both give the same database. The stops below, merged from one file and from files
// of a few stops in turn (in the same order), cover a known GUID, names in another case or with an
// ignorable character, repeats within the merge and new names.
TEST(BusStopsDB, MergeOfManyStopsEqualsMergesOfAFewInTurn) {
    // The last group is 10 + n, two digits for the values used here.
    const auto guid = [](int n) { return "{00000000-0000-0000-0000-0000000000" + std::to_string(10 + n) + "}"; };
    const auto stop = [](int id, const std::string& g, const std::string& names, const std::string& rest = "") {
        return "<BusStopDesc id=\"" + std::to_string(id) + "\" guid=\"" + g + "\"><Name>" + names + "</Name>" + rest +
               "</BusStopDesc>";
    };
    std::vector<std::string> stops;  // in name order, as the merge reads them
    for (int i = 1; i <= 6; ++i) stops.push_back(stop(i, guid(i), "<Lang0 value=\"A0" + std::to_string(i) + "\"/>"));
    stops.push_back(stop(7, kGuidA, "<Lang0 value=\"B\"/>"));
    stops.push_back(stop(8, kGuidB, "<Lang0 value=\"C\"/>"));
    // D reuses kGuidB, which C brings in just before it within the same merge.
    stops.push_back(stop(9, kGuidB, "<Lang0 value=\"D\"/>"));
    // &#173; is a soft hyphen inside "аптека", so this stop must be found as Аптека.
    stops.push_back(stop(10, guid(10), "<Lang0 value=\"а&#173;птека\"/><Lang1 value=\"Pharmacy\"/>",
                         "<Coords><Coord0 x=\"30\" y=\"50\"/></Coords>"));
    stops.push_back(stop(11, guid(11), "<Lang0 value=\"ВОКЗАЛ\"/><Lang2 value=\"Vakzal\"/>"));
    stops.push_back(stop(12, guid(12), "<Lang0 value=\"Центр\"/>"));
    // Builds a fresh database and feeds it the stops in files of chunk stops each, one MergeFile
    // per file.
    const auto merged = [&](size_t chunk) {
        TempDir dir;
        TBusStopsDB db;
        db.Open(S(dir / "BusStops.db"));
        db.Add(Stop("Аптека", kGuidA));
        db.Add(Stop("вокзал", guid(20).c_str()));
        db.Add(Stop("A03", guid(21).c_str()));
        for (size_t from = 0; from < stops.size(); from += chunk) {
            std::string text = "<BusStopsDB version=\"2\" LastID=\"40\">";
            for (size_t i = from; i < std::min(stops.size(), from + chunk); ++i) text += stops[i];
            WriteFile(dir / "Merge.db", text + "</BusStopsDB>");
            EXPECT_EQ(db.MergeFile(S(dir / "Merge.db")), TBusStopsDB::TMergeResult::Merged);
        }
        return ReadFile(dir / "BusStops.db");
    };
    // One file of all twelve stops, then files of four and of one, must save the same text.
    const std::string once = merged(stops.size());
    EXPECT_EQ(once, merged(4));
    EXPECT_EQ(once, merged(1));
    EXPECT_NE(once.find("Pharmacy"), std::string::npos);
    EXPECT_NE(once.find("Vakzal"), std::string::npos);
    EXPECT_EQ(once.find(guid(3)), std::string::npos);  // merged into A03 by name
    EXPECT_EQ(once.find("\"B\""), std::string::npos);  // the known GUID is skipped
    EXPECT_EQ(once.find("\"D\""), std::string::npos);  // the GUID just merged is skipped
}

TEST(BusStopsDB, MergeWhoseSaveFailsChangesNothing) {
    TempDir dir;
    std::filesystem::create_directories(dir / "work");
    TBusStopsDB db;
    db.Open(S(dir / "work" / "BusStops.db"));
    auto vokzal = Stop("Вокзал");
    db.Add(vokzal);
    db.Save();
    // ВОКЗАЛ would merge into Вокзал, and Центр would be a new stop.
    const std::string merge =
        R"(<BusStopsDB version="2" LastID="1"><BusStopDesc id="1"><Name><Lang0 value="ВОКЗАЛ"/><Lang1 value="Station"/></Name></BusStopDesc><BusStopDesc id="0"><Name><Lang0 value="Центр"/></Name></BusStopDesc></BusStopsDB>)";
    WriteFile(dir / "Merge.db", merge);
    // The database's folder is replaced by a plain file, so the save cannot succeed.
    TCollectingReporter r;
    TBusStopsDB failing(r);
    failing.Load(S(dir / "work" / "BusStops.db"));
    // The database's folder is moved away and a plain file takes its name, so the save inside the
    // merge fails.
    std::filesystem::rename(dir / "work", dir / "moved");
    WriteFile(dir / "work", "not a folder");
    const auto kept = failing.Get(0);
    EXPECT_EQ(failing.MergeFile(S(dir / "Merge.db")), TBusStopsDB::TMergeResult::NotMerged);
    EXPECT_EQ(ReadFile(dir / "Merge.db"), merge);
    ASSERT_EQ(failing.Count(), 1);
    // The same object is still in the list with no "Station" and LastID still 0, so the merge's
    // changes in memory were undone as well.
    EXPECT_EQ(failing.Get(0), kept);
    EXPECT_EQ(kept->Name.Get(1), "");
    EXPECT_EQ(failing.LastID(), 0);
    ASSERT_FALSE(r.entries.empty());
    EXPECT_EQ(r.entries.back().kind, TBoxKind::Error);
}

TEST(BusStopsDB, DamagedMergeOrPartialDatabaseTouchesNoFile) {
    const std::string goodDb =
        R"(<BusStopsDB version="2" LastID="0"><BusStopDesc id="0"><Name><Lang0 value="A"/></Name></BusStopDesc></BusStopsDB>)";
    const std::string partialDb =
        R"(<BusStopsDB version="2" LastID="0"><BusStopDesc id="0"><Name><Lang0 value="A"/></Name></BusStopDesc><BusStopDesc/></BusStopsDB>)";
    const std::string goodMerge =
        R"(<BusStopsDB version="2" LastID="0"><BusStopDesc id="0"><Name><Lang0 value="B"/></Name></BusStopDesc></BusStopsDB>)";
    struct Case {
        std::string db, merge;
    };
    // A truncated merge file, a merge file of another version, a merge file with a broken stop, a
    // database with a broken stop, and a database of another version.
    for (const Case& c : {Case{goodDb, "<BusStopsDB version=\"2\" LastID=\"0\"><Bus"},
                          Case{goodDb, "<BusStopsDB version=\"7\" LastID=\"0\"/>"}, Case{goodDb, partialDb},
                          Case{partialDb, goodMerge}, Case{"<BusStopsDB version=\"9\" LastID=\"0\"/>", goodMerge}}) {
        TempDir dir;
        WriteFile(dir / "BusStops.db", c.db);
        WriteFile(dir / "Merge.db", c.merge);
        TCollectingReporter r;
        TBusStopsDB db(r);
        db.Open(S(dir / "BusStops.db"));
        EXPECT_EQ(db.MergeFile(S(dir / "Merge.db")), TBusStopsDB::TMergeResult::NotMerged) << c.db << c.merge;
        // Neither file changes, "B" is not added, and the last report names Merge.db.
        EXPECT_EQ(ReadFile(dir / "BusStops.db"), c.db);
        EXPECT_EQ(ReadFile(dir / "Merge.db"), c.merge);
        EXPECT_EQ(db.FindByName("B"), -1);
        ASSERT_FALSE(r.entries.empty());
        EXPECT_NE(r.entries.back().text.find("Merge.db"), std::string::npos) << r.entries.back().text;
    }
}

}  // namespace
}  // namespace tablo

namespace tablo {
namespace {

// The stop editor's result applied: in place, renamed into another stop, and a stop the list lacks.
TEST(BusStopsDB, ApplyEdit) {
    TBusStopsDB db;
    const auto center = Stop("Центр", kGuidA), park = Stop("Парк", kGuidB), zoo = Stop("Зоопарк");
    for (const auto& s : {center, park, zoo}) db.Add(s);
    ASSERT_EQ(db.Count(), 3);

    // Renamed in place: the list follows the new name, the description is the same object.
    TBusStopDescription work;
    // Edits go to a separate copy; ApplyEdit gets the original, the edited copy and the old name,
    // and returns the description now in the list.
    work.Assign(park.get());
    work.SetName(0, Cp("Аэропорт"));
    work.SetSoundFile(0, ".\\park.mp3");
    EXPECT_EQ(db.ApplyEdit(park, work, park->Name.Get(0)), park);
    // "Аэропорт" now sorts first, and park itself is still the listed object.
    EXPECT_EQ(db.Get(0), park);
    EXPECT_EQ(park->SoundFile.Get(0), ".\\park.mp3");

    // Renamed to another stop's name: that stop takes it in, it leaves the list but lives on, keyless.
    const uint16_t centerId = center->id;
    work.Assign(zoo.get());
    work.SetName(0, Cp("центр"));
    work.key = true;
    work.Point(0).SetLatitude(55.75);
    work.Point(0).SetLongitude(37.6);
    const TBusStopDescriptionPtr holder = zoo;  // as a route holds it
    // The result is center, which took in zoo's key flag and point.
    EXPECT_EQ(db.ApplyEdit(zoo, work, zoo->Name.Get(0)), center);
    EXPECT_EQ(db.Count(), 2);
    EXPECT_EQ(db.IndexOf(zoo.get()), -1);
    EXPECT_EQ(holder->Name.Get(0), Cp("центр"));
    // zoo leaves the list and loses its key, yet a holder still sees the edited name.
    EXPECT_EQ(holder->id, kNoStopId);
    EXPECT_EQ(center->id, centerId);
    EXPECT_TRUE(center->key);
    EXPECT_EQ(center->Coords.SetCount(), 1);

    // A route's own stop (no key) enters the database and takes the key it was given.
    auto own = std::make_shared<TBusStopDescription>();
    own->SetName(0, Cp("Школа"));
    work.Assign(own.get());
    // own had no key, so a new description joins the list; own is given the same key.
    const auto result = db.ApplyEdit(own, work, work.Name.Get(0));
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result, own);
    EXPECT_EQ(db.IndexOf(result.get()), 2);
    EXPECT_EQ(own->id, result->id);
    EXPECT_NE(own->id, kNoStopId);
}

TEST(BusStopsDB, RemoveAsteriskMergesIntoAStopOfTheNewName) {
    TBusStopsDB db;
    const auto a = Stop("*Аптека"), b = Stop("*Вокзал"), c = Stop("вокзал"), d = Stop("Гавань");
    b->SetSoundFile(0, ".\\vokzal.mp3");
    for (const auto& s : {a, b, c, d}) db.Add(s);
    // Returns 2: a and b, the stops with "*"; d has none and is left as it is. b, renamed
    // "Вокзал", merges into c, which takes b's sound file.
    EXPECT_EQ(db.RemoveAsterisk({a, b, d}), 2);
    ASSERT_EQ(db.Count(), 3);
    EXPECT_EQ(db.Get(0)->Name.Get(0), Cp("Аптека"));
    EXPECT_EQ(db.Get(1), c);
    EXPECT_EQ(c->SoundFile.Get(0), ".\\vokzal.mp3");
    EXPECT_EQ(db.Get(2), d);
}

}  // namespace
}  // namespace tablo
