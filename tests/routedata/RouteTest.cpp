/*
 * These tests cover reading route files in three layouts: version 0 with a "Bus" root, and
 * versions 1 and 2 with a "Route" root. Every loaded route is saved back in the version-2 layout.
 * The fixture gives each test a temporary directory, a reporter that collects message boxes, and a
 * stop database that loaded stops are matched against by GUID or name. Further tests cover failed
 * and header-only loads, the cut applied to deeply nested scripts, passage editing, board colours,
 * and copying a route.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"
#include "core/Xml.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"
#include "routedata/Route.h"

using namespace tablo;

namespace {

// The XML in these tests spells out kGuidA, so route stops written with that GUID resolve to the
// descriptions registered under it.
const char* kGuidA = "{11111111-2222-3333-4444-555555555555}";
const char* kGuidB = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";

// Returns a shared pointer so that the database and the route stops can hold the same description
// object.
TBusStopDescriptionPtr Stop(uint16_t id, const char* guid, const std::string& name) {
    auto d = std::make_shared<TBusStopDescription>(guid);
    d->id = id;
    d->SetName(0, name);
    return d;
}

struct RouteFixture : ::testing::Test {
    test::TempDir dir;
    TCollectingReporter reporter;
    TBusStopsDB db;

    // Returns the full path so it can go straight to Load or LoadHeader.
    std::filesystem::path Write(const char* name, const std::string& xml) {
        test::WriteFile(dir / name, xml);
        return dir / name;
    }
};

TEST_F(RouteFixture, VersionZeroRouteIsUpgradedAndSavedAsVersionTwo) {
    auto lenina = Stop(5, kGuidA, Cp("Ленина"));
    lenina->Point(0).SetLongitude(30.5);
    lenina->Point(0).SetLatitude(59.9);
    lenina->Point(0).value = "P";
    lenina->Point(0).size = 40;
    // The file's stop with ID 5 resolves to this entry, so its coordinates and size 40 reappear in
    // the saved Coord element.
    db.Add(lenina);
    const auto path = Write(
        "old.bus", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                   "<Bus BusName=\"Центр\" BusNum=\"12А\" BSFL0=\"Парк\" BSFL1=\"Вокзал\" BSFL2=\"Park\" Color0=\"2\">"
                   "<BusStops>"
                   "<S i=\"2\" j=\"1\" ID=\"77\" Name=\"Первая\"/>"
                   "<S i=\"2\" j=\"1\" ID=\"78\" Name=\"Вторая\"/>"
                   "<S i=\"0\" j=\"1\" Name=\"Пропущена\"/>"
                   "<S i=\"1\" j=\"1\" ID=\"5\" Name=\"x\" BusStopPoint=\"0\" Script=\"&lt;TabloScripts/&gt;\">"
                   "<Events><E i=\"1\"><F>:C</F></E><E i=\"2\"><F>%0a.wav</F></E><E i=\"3\"><F>%0.\\b.wav</F></E>"
                   "<E i=\"4\"><F>:N2</F><F>%31</F></E></Events></S>"
                   "</BusStops></Bus>");
    TRoute route;
    // Upgrading from version 0 reports nothing and does not mark the route modified, even though
    // saving would change the layout.
    ASSERT_EQ(route.Load(path, &db, reporter), TRouteLoad::Ok);
    EXPECT_TRUE(reporter.entries.empty());
    EXPECT_FALSE(route.Modified());
    EXPECT_EQ(route.Name(), Cp("Центр"));
    EXPECT_EQ(route.Number(), Cp("12А"));
    EXPECT_EQ(route.Passage(0).First.Get(0), Cp("Парк"));
    EXPECT_EQ(route.Passage(0).Last.Get(0), Cp("Вокзал"));
    EXPECT_EQ(route.Passage(0).First.Get(1), "Park");
    EXPECT_EQ(route.Passage(1).First.Get(0), "");
    // Rows with i="2" belong to passage 1 and rows with i="1" to passage 0. The row with i="0" is
    // dropped.
    ASSERT_EQ(route.StopCount(1), 2);
    // The later one is inserted before the earlier.
    EXPECT_EQ(route.StopName(1, 0), Cp("Вторая"));
    EXPECT_EQ(route.StopName(1, 1), Cp("Первая"));
    // IDs 77 and 78 are not in the database, so those stops own their descriptions.
    EXPECT_TRUE(route.Stop(1, 0).OwnsDescription());
    ASSERT_EQ(route.StopCount(0), 1);
    const TBusStop& s = route.Stop(0, 0);
    EXPECT_EQ(s.DescriptionPtr(), lenina);
    EXPECT_EQ(s.Point(), 0);
    EXPECT_EQ(s.Script, "<TabloScripts/>");
    // Event elements i=1, 3 and 4 fill playlists 0, 1 and 2. The short forms :C and :N2 are stored
    // as %11 and %22.
    EXPECT_EQ(s.Events.PlayList(0)->StoredTexts(), (std::vector<std::string>{"%11"}));
    EXPECT_EQ(s.Events.PlayList(1)->StoredTexts(), (std::vector<std::string>{"%0.\\b.wav"}));
    EXPECT_EQ(s.Events.PlayList(2)->StoredTexts(), (std::vector<std::string>{"%22", "%31"}));

    // The current layout, worked out element by element.
    const std::string expected = Cp1251ToUtf8(
        Cp("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Route number=\"12А\" name=\"Центр\" version=\"2\" Color0=\"2\" Color1=\"0\" Delay=\"10\" SpCity=\"\">\n"
           "\t<Passages>\n"
           "\t\t<Passage>\n"
           "\t\t\t<BusStopNames>\n"
           "\t\t\t\t<First>\n"
           "\t\t\t\t\t<Lang0 value=\"Парк\" />\n"
           "\t\t\t\t\t<Lang1 value=\"Park\" />\n"
           "\t\t\t\t</First>\n"
           "\t\t\t\t<Last>\n"
           "\t\t\t\t\t<Lang0 value=\"Вокзал\" />\n"
           "\t\t\t\t</Last>\n"
           "\t\t\t</BusStopNames>\n"
           "\t\t\t<BusStops>\n"
           "\t\t\t\t<BusStop id=\"5\" name=\"Ленина\" guid=\"{11111111-2222-3333-4444-555555555555}\">\n"
           "\t\t\t\t\t<Events>\n"
           "\t\t\t\t\t\t<Event number=\"0\">\n"
           "\t\t\t\t\t\t\t<File value=\"%11\" />\n"
           "\t\t\t\t\t\t</Event>\n"
           "\t\t\t\t\t\t<Event number=\"1\">\n"
           "\t\t\t\t\t\t\t<File value=\"%0.\\b.wav\" />\n"
           "\t\t\t\t\t\t</Event>\n"
           "\t\t\t\t\t\t<Event number=\"2\">\n"
           "\t\t\t\t\t\t\t<File value=\"%22\" />\n"
           "\t\t\t\t\t\t\t<File value=\"%31\" />\n"
           "\t\t\t\t\t\t</Event>\n"
           "\t\t\t\t\t</Events>\n"
           "\t\t\t\t\t<Script>\n"
           "\t\t\t\t\t\t<TabloScripts />\n"
           "\t\t\t\t\t</Script>\n"
           "\t\t\t\t\t<Coord x=\"30.5\" y=\"59.9\" size=\"40\" extraSize=\"0\" azimuth=\"0\" />\n"
           "\t\t\t\t\t<VideoPlayList />\n"
           "\t\t\t\t\t<Messages>\n"
           "\t\t\t\t\t\t<Message Value=\"\" />\n"
           "\t\t\t\t\t\t<Message Value=\"\" />\n"
           "\t\t\t\t\t\t<Message Value=\"\" />\n"
           "\t\t\t\t\t</Messages>\n"
           "\t\t\t\t</BusStop>\n"
           "\t\t\t</BusStops>\n"
           "\t\t\t<ExtSounds />\n"
           "\t\t</Passage>\n"
           "\t\t<Passage>\n"
           "\t\t\t<BusStopNames>\n"
           "\t\t\t\t<First />\n"
           "\t\t\t\t<Last />\n"
           "\t\t\t</BusStopNames>\n"
           "\t\t\t<BusStops>\n"));
    // Only the text up to the second passage's stops is compared literally. The empty second
    // passage still writes First and Last elements.
    const std::string xml = route.ToXml();
    EXPECT_EQ(xml.substr(0, expected.size()), expected);
    const std::string tail = "\t<Messages />\n"
                             "\t<VideoPlayList />\n"
                             "\t<Colors>\n";
    // The route-level Messages, VideoPlayList and Colors follow the Passages element directly,
    // each one empty or default.
    EXPECT_NE(xml.find("\t\t\t<ExtSounds />\n\t\t</Passage>\n\t</Passages>\n" + tail), std::string::npos);
    // All eight board colours are the default 0x07000700 = 117442304.
    EXPECT_NE(xml.find("\t\t<Item Tablo=\"7\" Colors=\"117442304\" />\n\t</Colors>\n</Route>"), std::string::npos);

    // Saving and reloading must reproduce the same XML, so the version-2 writer and reader
    // round-trip.
    route.Save(dir / "new.bus");
    TRoute back;
    ASSERT_EQ(back.Load(dir / "new.bus", &db, reporter), TRouteLoad::Ok);
    EXPECT_EQ(back.ToXml(), xml);
}

// In version 2 the Coord of each stop is looked up among the database description's points. An
// unmatched Coord is either dropped or added as a new point, depending on how the stop was found.
TEST_F(RouteFixture, VersionTwoChoosesItsPointsAgainstTheStopDatabase) {
    auto a = Stop(1, kGuidA, "A");
    a->Point(0) = TBusStopCoord(30.0, 60.0);
    a->Point(0).value = "p0";
    a->Point(2) = TBusStopCoord(30.2, 60.2);
    a->Point(2).value = "p2";
    auto b = Stop(2, kGuidB, "B");
    b->Point(0) = TBusStopCoord(31.0, 61.0);
    b->Point(0).value = "p0";
    db.Add(a);
    db.Add(b);
    const auto path = Write(
        "r.bus",
        "<Route version=\"2\" number=\"5\" name=\"R\"><Passages><Passage><BusStops>"
        // By GUID, matching point 2 (found although point 1 is unset).
        "<BusStop guid=\"{11111111-2222-3333-4444-555555555555}\" name=\"A\"><Coord x=\"30.2\" y=\"60.2\" size=\"50\"/></BusStop>"
        // By GUID, coordinates of no point: nothing chosen, nothing added.
        "<BusStop guid=\"{11111111-2222-3333-4444-555555555555}\" name=\"A\"><Coord x=\"35\" y=\"65\" size=\"50\"/></BusStop>"
        // By name (unknown GUID): the route's point is added at the first unset point.
        "<BusStop guid=\"{00000000-0000-0000-0000-000000000001}\" name=\"b\"><Coord x=\"31.5\" y=\"61.5\" size=\"30\" extraSize=\"90\" azimuth=\"45\"/></BusStop>"
        // Unknown stop.
        "<BusStop guid=\"bad\" name=\"C\"><Coord x=\"32\" y=\"62\" size=\"20\"/></BusStop>"
        // No coordinates.
        "<BusStop name=\"A\"/>"
        "</BusStops></Passage></Passages></Route>");
    TRoute route;
    ASSERT_EQ(route.Load(path, &db, reporter), TRouteLoad::Ok);
    // Every BusStop element becomes a stop, including the unknown one and the one with no
    // coordinates.
    ASSERT_EQ(route.StopCount(0), 5);
    EXPECT_EQ(route.Stop(0, 0).DescriptionPtr(), a);
    EXPECT_EQ(route.StopPoint(0, 0), 2);
    EXPECT_EQ(route.StopPoint(0, 1), kNoPoint);
    // Points 0 and 2 were set before loading. Since the count is still 2, the stop whose
    // coordinates matched no point added nothing to the shared description.
    EXPECT_EQ(a->Coords.SetCount(), 2);
    const TBusStop& chosen = route.Stop(0, 0);
    EXPECT_EQ(chosen.Latitude(), 60.2);
    EXPECT_EQ(chosen.MapTexts(false)[0], "A");
    // The second map text is longitude then latitude, each with six decimals.
    EXPECT_EQ(chosen.MapTexts(false)[1], "30.200000,60.200000");
    EXPECT_EQ(chosen.CircleZoneText(1), a->Point(2).CircleZoneText(1));
    // A stop with no chosen point gets the placeholder zone text instead of any point's text.
    EXPECT_EQ(route.Stop(0, 1).CircleZoneText(1), PlaceholderZoneText(1));
    // A point without a description text cannot be chosen.
    TBusStop byIndex(a);
    byIndex.ChoosePoint(2);
    EXPECT_EQ(byIndex.Point(), 2);
    // With its text cleared, the same index is refused and the stop falls back to kNoPoint. The
    // text is restored afterwards because the route's stops share this description.
    a->Point(2).value.clear();
    byIndex.ChoosePoint(2);
    EXPECT_EQ(byIndex.Point(), kNoPoint);
    a->Point(2).value = "p2";
    EXPECT_EQ(route.Stop(0, 2).DescriptionPtr(), b);
    EXPECT_EQ(route.StopPoint(0, 2), 1);
    // The point added from the route gets the default text and keeps the file's extraSize and
    // azimuth. It lands at index 1, the first unset point of b.
    EXPECT_EQ(b->Point(1).value, Cp("Координата"));
    EXPECT_EQ(b->Point(1).extraSize, 90);
    EXPECT_EQ(b->Point(1).azimuth, 45);
    // The stop with GUID "bad" matches nothing, so it owns a description whose point 0 holds the
    // route's coordinates.
    EXPECT_TRUE(route.Stop(0, 3).OwnsDescription());
    EXPECT_EQ(route.StopPoint(0, 3), 0);
    EXPECT_EQ(route.StopPoint(0, 4), kNoPoint);
    // A stop with no Coord has no point, no coordinates, no zone record and an empty name in its
    // map texts.
    EXPECT_EQ(route.Stop(0, 4).Longitude(), kNoCoord);
    EXPECT_EQ(route.Stop(0, 4).ZoneRecord(false), NoZoneRecord());
    EXPECT_EQ(route.Stop(0, 4).MapTexts(false)[0], "");

    // Without the database every stop gets its own description holding the route's point.
    TRoute alone;
    ASSERT_EQ(alone.Load(path, nullptr, reporter), TRouteLoad::Ok);
    const TBusStop& s = alone.Stop(0, 1);
    EXPECT_TRUE(s.OwnsDescription());
    // The stop keeps the GUID text from the file even though no database resolved it.
    EXPECT_EQ(s.Description().GuidText(), kGuidA);
    EXPECT_EQ(s.Point(), 0);
    EXPECT_EQ(s.Longitude(), 35);
    EXPECT_EQ(s.Description().Point(0).value, Cp("Координата"));
    // The size comes from the Coord element, 50, not from any description.
    EXPECT_EQ(s.Size(), 50);
}

// This version-2 file has an empty Delay, a third-language first name, an event number out of
// range, and more messages than a stop keeps. It also has a third passage and a board index past
// the last one.
TEST_F(RouteFixture, OlderVersionsAndEmbeddedScripts) {
    const auto path = Write(
        "v2.bus",
        "<Route version=\"2\" number=\"1\" name=\"R\" Delay=\"\" SpCity=\"Город\">"
        "<Passages><Passage><BusStopNames><First><Lang2 value=\"L3\"/></First></BusStopNames><BusStops>"
        "<BusStop name=\"A\"><Events><Event number=\"2\"><File value=\"%11\"/></Event><Event number=\"5\"/></Events>"
        "<Scripts>"
        "<S><TabloScripts><FontsList/><Script><Element Name=\"top\"><Element Name=\"a\"/></Element></Script></TabloScripts></S>"
        "<S/>"
        "<S><TabloScripts><FontsList/></TabloScripts></S>"
        "<S><TabloScripts><FontsList/><Script><Element><Element Name=\"b\"/></Element></Script></TabloScripts></S>"
        "</Scripts>"
        "<VideoPlayList><Item Value=\"\\v.avi!06010831\"/></VideoPlayList>"
        "<Messages><M Value=\"m1\"/><M Value=\"m2\"/><M Value=\"m3\"/><M Value=\"m4\"/></Messages></BusStop>"
        "</BusStops><ExtSounds><File value=\"%0.\\ext.wav\"/></ExtSounds></Passage>"
        "<Passage/><Passage><BusStops><BusStop name=\"ignored\"/></BusStops></Passage></Passages>"
        "<Messages><Message Value=\"{G} text\"/></Messages>"
        "<Colors><Item Tablo=\"1\" Colors=\"1023413248\"/><Item Tablo=\"9\" Colors=\"5\"/></Colors>"
        "</Route>");
    TRoute route;
    // If the load fails, the first reported text is printed so the cause is visible.
    ASSERT_EQ(route.Load(path, nullptr, reporter), TRouteLoad::Ok) << reporter.entries.at(0).text;
    // An empty Delay attribute gives the default of 10.
    EXPECT_EQ(route.Delay, 10);
    EXPECT_EQ(route.SpCity, Cp("Город"));
    EXPECT_EQ(route.Passage(0).First.Get(2), "L3");
    // `<Passage/>` leaves passage 1 empty. The third passage's stop does not appear in passage 1.
    EXPECT_EQ(route.StopCount(1), 0);
    const TBusStop& s = route.Stop(0, 0);
    EXPECT_EQ(s.Events.PlayList(2)->StoredTexts(), (std::vector<std::string>{"%11"}));
    // Pieces without the expected elements are skipped; the others join the first piece's top element.
    const TXmlDocument script = TXmlDocument::ParseCp1251(s.Script);
    EXPECT_EQ(script.Root().OuterXml(),
              "<TabloScripts><FontsList/><Script><Element Name=\"top\"><Element Name=\"a\"/><Element Name=\"b\"/>"
              "</Element></Script></TabloScripts>");
    EXPECT_EQ(s.Video.Texts(), (std::vector<std::string>{"\\v.avi!06010831"}));
    // Only the first three messages of the four are kept.
    EXPECT_EQ(s.Messages, (std::array<std::string, 3>{"m1", "m2", "m3"}));
    EXPECT_EQ(route.Passage(0).ExtSounds.StoredTexts(), (std::vector<std::string>{"%0.\\ext.wav"}));
    EXPECT_EQ(route.Messages(), (std::vector<std::string>{"{G} text"}));
    // Tablo="1" sets board 1 to 1023413248, which is 0x3D000C00. Board 0 is not listed, so it
    // keeps the default.
    EXPECT_EQ(route.BoardColor(1), 0x3D000C00u);
    EXPECT_EQ(route.BoardColor(0), kDefaultBoardColor);

    // Version 1: scripts are texts of their own.
    const auto v1 = Write(
        "v1.bus",
        "<Route version=\"1\" number=\"1\" name=\"R\"><Passages><Passage><BusStops>"
        "<BusStop name=\"A\"><Coord x=\"30\" y=\"60\" size=\"10\" azimuth=\"90\"/><Script>&lt;TabloScripts/&gt;</Script></BusStop>"
        "<BusStop name=\"B\"><Scripts><S>&lt;TabloScripts&gt;&lt;F/&gt;&lt;Script&gt;&lt;E/&gt;&lt;/Script&gt;&lt;/TabloScripts&gt;</S>"
        "<S>&lt;broken</S></Scripts></BusStop>"
        "</BusStops></Passage></Passages></Route>");
    // Reloading into the same object replaces its contents, which is why the route messages from
    // the earlier file are gone.
    ASSERT_EQ(route.Load(v1, nullptr, reporter), TRouteLoad::Ok);
    EXPECT_EQ(route.Stop(0, 0).Script, "<TabloScripts/>");
    // In version 1 a script is escaped text inside the element, not nested elements.
    EXPECT_EQ(route.Stop(0, 0).Azimuth(), 0);  // version 1 has no azimuth
    // The broken piece of the second stop is skipped and the well-formed one becomes its script.
    EXPECT_EQ(TXmlDocument::ParseCp1251(route.Stop(0, 1).Script).Root().OuterXml(),
              "<TabloScripts><F/><Script><E/></Script></TabloScripts>");
    EXPECT_TRUE(route.Messages().empty());
}

// The route's number is set to "7" beforehand so each failed load can show it left the route's
// data untouched. Each failure must raise exactly one Error box whose text contains the listed
// message or file name.
TEST_F(RouteFixture, FailedLoadsAreReportedAndLeaveTheRouteAlone) {
    TRoute route;
    route.SetNumber("7");
    struct Case {
        const char* name;
        const char* xml;
        TRouteLoad result;
        const char* message;
    };
    const Case cases[] = {
        {"root.bus", "<Other/>", TRouteLoad::WrongRoot, "Файл маршрута поврежден (неверный корень)"},
        {"ver.bus", "<Route version=\"3\"/>", TRouteLoad::BadVersion,
         "Версия файла не поддерживается в данной программе! "},
        {"cut.bus", "<Route version=\"2\"><Passages>", TRouteLoad::Unreadable, "cut.bus"},
        {"num.bus",
         "<Route version=\"2\"><Passages><Passage><BusStops><BusStop><Coord x=\"abc\"/></BusStop>"
         "</BusStops></Passage></Passages></Route>",
         TRouteLoad::Damaged, "num.bus"},
        {"pass.bus", "<Bus><BusStops><S i=\"3\" j=\"1\"/></BusStops></Bus>", TRouteLoad::Damaged,
         "TRoute - Указан неверный номер маршрута"},
        {"empty.bus", "", TRouteLoad::Unreadable, "empty.bus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.entries.clear();
        // pass.bus uses i="3", a passage number outside the two passages, and is rejected as
        // damaged. num.bus fails on a non-numeric x coordinate.
        EXPECT_EQ(route.Load(Write(c.name, c.xml), nullptr, reporter), c.result);
        ASSERT_EQ(reporter.entries.size(), 1u);
        EXPECT_EQ(reporter.entries[0].kind, TBoxKind::Error);
        EXPECT_NE(reporter.entries[0].text.find(c.message), std::string::npos) << reporter.entries[0].text;
        EXPECT_EQ(route.Number(), "7");
    }
    // A file that does not exist loads as unreadable. The reporter entries are not checked here.
    EXPECT_EQ(route.Load(dir / "missing.bus", nullptr, reporter), TRouteLoad::Unreadable);
}

// LoadHeader reads only the number and name from the root tag. It must cope with a byte-order
// mark, an XML declaration, a comment containing '>', a '>' inside an attribute value, and
// single-quoted version-0 attributes. A failure leaves both fields empty and raises one report. A
// success raises none, and the route is never marked modified.
TEST_F(RouteFixture, HeaderGivesNumberAndNameFromTheRootTagAlone) {
    struct Case {
        const char* name;
        std::string xml;
        TRouteLoad result;
        const char* number;
        const char* title;
    };
    const std::string longName(5000, 'x');  // the root tag does not fit in the head: the file is read whole
    const Case cases[] = {
        {"v2.bus",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- c > d -->\n<Route number=\"12\" name=\"a > b\" "
         "version=\"2\"><Passages><Passage",
         TRouteLoad::Ok, "12", "a > b"},
        {"v0.bus", "<Bus BusNum='5' BusName=\"Old\"><BusStops><S i=\"3\" j=\"1\"/></BusStops></Bus>", TRouteLoad::Ok,
         "5", "Old"},
        {"long.bus", "<Route number=\"3\" name=\"" + longName + "\" version=\"2\"/>", TRouteLoad::Ok, "3",
         "xxxxxxxxxxxxxxxxxxxxxx"},
        {"root.bus", "<Other number=\"1\"/>", TRouteLoad::WrongRoot, "", ""},
        {"ver.bus", "<Route number=\"1\" version=\"3\">", TRouteLoad::BadVersion, "", ""},
        {"attr.bus", "<Route number=1 version=\"2\"><Passages/></Route>", TRouteLoad::Unreadable, "", ""},
        {"cut.bus", "<Route number=\"1", TRouteLoad::Unreadable, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.entries.clear();
        TRoute route;
        EXPECT_EQ(route.LoadHeader(Write(c.name, c.xml), reporter), c.result);
        EXPECT_EQ(route.Number(), c.number);
        EXPECT_EQ(route.Name(), c.title);
        EXPECT_EQ(reporter.entries.size(), c.result == TRouteLoad::Ok ? 0u : 1u);
        EXPECT_FALSE(route.Modified());
    }
}

// How deep the elements of a script document nest (its root is level 1).
int NestingOf(const std::string& script) {
    // Each opening tag, but not `<?` or `<!`, goes one level deeper, and each closing tag goes one
    // back. A self-closing tag is counted and then undone. For "<a><b/></a>", a reaches 1, b
    // reaches 2 and drops back to 1, so the result is 2.
    int depth = 0, deepest = 0;
    for (size_t i = 0; i + 1 < script.size(); ++i) {
        if (script[i] != '<') continue;
        if (script[i + 1] == '/') {
            --depth;
        } else if (script[i + 1] != '?' && script[i + 1] != '!') {
            const size_t end = script.find('>', i);
            deepest = std::max(deepest, ++depth);
            if (end != std::string::npos && script[end - 1] == '/') --depth;
        }
    }
    return deepest;
}

TEST_F(RouteFixture, ScriptsNestedTooDeepLoseTheirDeepestElementsAndNeverGrowOnSave) {
    // 100000 levels of nesting is far beyond the depth kept on loading.
    const int depth = 100000;
    std::string nested;
    for (int i = 0; i < depth; ++i) nested += "<E>";
    nested += "x";
    for (int i = 0; i < depth; ++i) nested += "</E>";
    const std::string doc =
        "<TabloScripts><FontsList/><Script><Busstop>" + nested + "</Busstop></Script></TabloScripts>";
    std::string escaped;
    // Only '<' and '>' are escaped. The document has no quotes or ampersands, so this is enough to
    // embed it as version-1 element text or as a version-0 attribute.
    for (char c : doc) escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    struct Case {
        const char* name;
        std::string xml;
    };
    const Case cases[] = {
        {"v2.bus", "<Route version=\"2\"><Passages><Passage><BusStops><BusStop name=\"A\"><Script>" + doc +
                       "</Script></BusStop></BusStops></Passage></Passages></Route>"},
        {"v1.bus", "<Route version=\"1\"><Passages><Passage><BusStops><BusStop name=\"A\"><Script>" + escaped +
                       "</Script></BusStop></BusStops></Passage></Passages></Route>"},
        {"v0.bus", "<Bus><BusStops><S i=\"1\" j=\"1\" Name=\"A\" Script=\"" + escaped + "\"/></BusStops></Bus>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.entries.clear();
        const auto path = Write(c.name, c.xml);
        TRoute route;
        ASSERT_EQ(route.Load(path, nullptr, reporter), TRouteLoad::Ok);
        // The cut is reported once as a Warning naming the file, and it marks the route modified
        // so the shorter script gets saved.
        ASSERT_EQ(reporter.entries.size(), 1u);
        EXPECT_EQ(reporter.entries[0].kind, TBoxKind::Warning);
        EXPECT_NE(reporter.entries[0].text.find(c.name), std::string::npos) << reporter.entries[0].text;
        EXPECT_TRUE(route.Modified());
        // The stop's elements keep 64 levels, counted from 2 for the elements directly in the stop.
        EXPECT_EQ(NestingOf(route.Stop(0, 0).Script), 3 + 63);
        route.Save(path);
        // The small file size shows that the saved script is the cut one. The reload then needs no
        // further cut and reports nothing.
        EXPECT_LT(std::filesystem::file_size(path), 10000u);
        reporter.entries.clear();
        ASSERT_EQ(route.Load(path, nullptr, reporter), TRouteLoad::Ok);
        EXPECT_TRUE(reporter.entries.empty());
        EXPECT_EQ(NestingOf(route.Stop(0, 0).Script), 3 + 63);
    }
}

// The inserts at 0, 99 and 1 give the order A, C, B: index 99 lands at the end. Index -1 and
// passage 2 are rejected with TError.
TEST(Route, PassageOperations) {
    TRoute route;
    auto a = Stop(1, kGuidA, "A");
    auto b = Stop(2, kGuidB, "B");
    route.InsertStop(0, 0, std::make_unique<TBusStop>(a));
    route.InsertStop(0, 99, std::make_unique<TBusStop>(b));
    route.InsertStop(0, 1, std::make_unique<TBusStop>(Stop(3, "", "C")));
    EXPECT_THROW(route.InsertStop(0, -1, std::make_unique<TBusStop>(a)), TError);
    EXPECT_THROW(route.InsertStop(2, 0, std::make_unique<TBusStop>(a)), TError);
    EXPECT_TRUE(route.Modified());
    route.EventPlayList(0, 0, 1).Add("%11");
    route.SetMessage(0, 0, 2, "msg");
    route.Passage(0).First.Set(0, "From");

    // CopyPassage carries the first-name texts, playlists and messages over to passage 1.
    // Reversing it gives B, C, A.
    route.CopyPassage(0, 1);
    route.ReversePassage(1);
    ASSERT_EQ(route.StopCount(1), 3);
    EXPECT_EQ(route.StopName(1, 0), "B");
    EXPECT_EQ(route.StopName(1, 2), "A");
    EXPECT_EQ(route.Stop(1, 2).DescriptionPtr(), a);  // shared, not copied
    EXPECT_EQ(route.Stop(1, 2).Events.PlayList(1)->StoredTexts(), (std::vector<std::string>{"%11"}));
    EXPECT_EQ(route.Stop(1, 2).Messages[2], "msg");
    EXPECT_EQ(route.Passage(1).First.Get(0), "From");
    // The copy is independent.
    route.EventPlayList(1, 2, 1).Clear();
    EXPECT_EQ(route.Stop(0, 0).Events.PlayList(1)->Count(), 1);

    // Removing C leaves passage 1 with two stops. The swap then puts them in passage 0, and the
    // original three move to passage 1.
    route.DeleteStop(1, 1);
    route.SwapPassages();
    EXPECT_EQ(route.StopCount(0), 2);
    EXPECT_EQ(route.StopCount(1), 3);
    // Moving A from index 0 to 10 clamps to the last index, 2, and returns it, giving C, B, A.
    EXPECT_EQ(route.MoveStop(1, 0, 10), 2);
    EXPECT_EQ(route.StopName(1, 2), "A");
    // A source index of 3 is past the last stop and throws.
    EXPECT_THROW(route.MoveStop(1, 3, 0), TError);
    route.ReplaceStop(1, 5, std::make_unique<TBusStop>(a));  // nothing happens
    // Two plus three stops shows that the out-of-range replace added nothing.
    EXPECT_EQ(route.TotalStopCount(), 5);
    // A stop index out of range yields kNoPoint instead of throwing.
    EXPECT_EQ(route.StopPoint(1, 7), kNoPoint);
    try {
        // A default-constructed stop has no description, so asking for it throws with exactly this
        // text.
        TBusStop().Description();
        FAIL();
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "TBusStop:  Description = nil");
    }
}

// The name is cut to 22 characters and the number to 4, counted in characters. Setting a value
// that is identical after the cut does not mark the route modified.
TEST(Route, NumberAndNameAreCutByCharacters) {
    TRoute route;
    route.SetName(Cp("Очень длинное название маршрута"));  // 31 characters
    EXPECT_EQ(route.Name(), Cp("Очень длинное название"));
    route.SetNumber(Cp("123АБ"));
    EXPECT_EQ(route.Number(), Cp("123А"));
    route.SetModified(false);
    route.SetNumber(Cp("123АБВ"));  // the same after cutting
    EXPECT_FALSE(route.Modified());
}

TEST(Route, BoardColoursAndTheirDeviceForm) {
    // Bits worked out by hand from the permutation table.
    EXPECT_EQ(BoardColorDeviceForm(0x3D000C00), 0x10101838u);
    EXPECT_EQ(BoardColorDeviceForm(0x07000700), 0x20302030u);
    EXPECT_EQ(BoardColorDeviceForm(0x00000015), 0x00070000u);
    EXPECT_EQ(BoardColorDeviceForm(0x0000002A), 0x07000000u);
    EXPECT_EQ(BoardColorDeviceForm(0x00150000), 0x00000007u);
    EXPECT_EQ(BoardColorDeviceForm(0xC0C0C0C0), 0u);  // bits 6 and 7 of a byte are not colour bits

    TRoute route;
    // PackBoardColor(61, 0, 12, 0) places 61 (0x3D) in the top byte and 12 (0x0C) in the third,
    // giving 0x3D000C00.
    route.SetBoardColor(2, PackBoardColor(61, 0, 12, 0));
    // Only boards 0 to 7 exist, so index 8 is ignored. Reading index 8 or -1 falls back to the
    // default, whose device form 0x20302030 matches the value checked above.
    route.SetBoardColor(8, 1);  // ignored
    EXPECT_EQ(route.BoardColor(2), 0x3D000C00u);
    EXPECT_EQ(route.BoardColor(2, true), 0x10101838u);
    EXPECT_EQ(route.BoardColor(8), kDefaultBoardColor);
    EXPECT_EQ(route.BoardColor(-1, true), 0x20302030u);
    EXPECT_EQ(UnpackBoardColor(0x3D000C00), (std::array<uint8_t, 4>{61, 0, 12, 0}));
    EXPECT_EQ(ColorCodeRgb(0x3F), (std::array<uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(ColorCodeRgb(0x09), (std::array<uint8_t, 3>{76, 178, 0}));  // red 0.3, green 0.7

    // A zero colour is not written and reloads as the default.
    test::TempDir dir;
    // Board 3 is set to zero, so it is left out of the file, while board 2 keeps its colour
    // through the save.
    route.SetBoardColor(3, 0);
    route.Save(dir / "c.bus");
    TRoute back;
    ASSERT_EQ(back.Load(dir / "c.bus", nullptr, NullReporter()), TRouteLoad::Ok);
    EXPECT_EQ(back.BoardColor(3), kDefaultBoardColor);
    EXPECT_EQ(back.BoardColor(2), 0x3D000C00u);
}

// Only playlist 0 gets a file. Playlist 2 is empty, so no Event element is written for it, and a
// stop with no chosen point writes no Coord. After reloading, playlist 2 is empty and playlist 0
// still holds its one file.
TEST(Route, EmptyArrivalPlaylistIsNotWritten) {
    TRoute route;
    route.InsertStop(0, 0, std::make_unique<TBusStop>(Stop(1, kGuidA, "A")));
    route.EventPlayList(0, 0, 0).Add("%11");
    const std::string xml = route.ToXml();
    EXPECT_NE(xml.find("<Event number=\"0\">"), std::string::npos);
    EXPECT_EQ(xml.find("<Event number=\"2\">"), std::string::npos);
    EXPECT_EQ(xml.find("<Coord"), std::string::npos);
    test::TempDir dir;
    route.Save(dir / "e.bus");
    TRoute back;
    ASSERT_EQ(back.Load(dir / "e.bus", nullptr, NullReporter()), TRouteLoad::Ok);
    EXPECT_TRUE(back.Stop(0, 0).Events.PlayList(2)->Empty());
    EXPECT_EQ(back.Stop(0, 0).Events.PlayList(0)->Count(), 1);
}

}  // namespace

namespace {

// The editor's undo copies: a copy writes the same file and shares the stops' descriptions, and changing
// the copy leaves the original alone.
TEST_F(RouteFixture, AssignFromCopiesEverythingAndSharesDescriptions) {
    // The demo route and stop database in the source tree supply a realistic route to copy.
    const auto demo = test::SourceDataDir() / "demo" / "WorkDir";
    db.Open(StoredPath(demo / "BusStops.db"), false);
    TRoute route;
    ASSERT_EQ(route.Load(demo / "Route1.bus", &db, reporter), TRouteLoad::Ok);
    // This field is set so the test can check that AssignFrom copies it too. The check is made
    // separately from the XML comparison.
    route.AdditionalScript = "x";
    TRoute copy;
    copy.AssignFrom(route);
    EXPECT_EQ(copy.ToXml(), route.ToXml());
    EXPECT_EQ(copy.AdditionalScript, "x");
    // The copy's stop refers to the very same description object, not an equal one.
    EXPECT_EQ(&copy.StopDescription(0, 0), &route.StopDescription(0, 0));
    // Deleting a stop and renaming the copy changes only the copy.
    copy.DeleteStop(0, 0);
    copy.SetName("другое");
    EXPECT_NE(copy.ToXml(), route.ToXml());
    EXPECT_GT(route.StopCount(0), copy.StopCount(0));
}

}  // namespace
