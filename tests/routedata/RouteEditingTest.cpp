// Choosing the stop points by the next stop's name, and the report of missing sound files.
#include <gtest/gtest.h>

#include "platform/Text.h"
#include "routedata/Route.h"
#include "routedata/RouteEditing.h"

using namespace tablo;

namespace {

// Each case expects the length of the longest run of characters both texts share once case is
// ignored, and 0 when either text is empty. For example, "abcdef" and "xbcdyabcz" share "bcd" and
// "abc", so the score is 3.
TEST(RouteEditing, PointScoreIsTheLongestCommonPieceIgnoringCase) {
    const struct {
        const char *next, *description;
        int score;
    } cases[] = {
        {"Площадь Мира", "ул. Ленина", 1},  // "А"
        {"Площадь Мира", "пл. Мира", 5},    // " МИРА"
        {"ёлка", "ЁЛ", 2},                  // Ё/ё are upper and lower case
        {"abcdef", "xbcdyabcz", 3},
        {"Дом", "Север", 0},
        {"", "Север", 0},
        {"Дом", "", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PointScore(Cp(c.next), Cp(c.description)), c.score) << c.description;
}

// Gives the stop a description of its own. All its points sit at the same coordinates, so only
// their description texts set them apart. An empty text leaves that point without a description.
std::unique_ptr<TBusStop> Stop(const char* name, std::vector<const char*> points) {
    auto d = std::make_shared<TBusStopDescription>();
    d->SetName(0, Cp(name));
    for (size_t i = 0; i < points.size(); ++i) {
        d->Point(static_cast<int>(i)) = TBusStopCoord(37.5, 55.5);
        d->Point(static_cast<int>(i)).value = Cp(points[i]);
    }
    return std::make_unique<TBusStop>(d);
}

TEST(RouteEditing, ChooseStopPointsTakesThePointNamedAfterTheNextStop) {
    TRoute route;
    // Each insert at index 9, which is past the end, lands after the stops already in the passage.
    // That gives Центр, Площадь Мира, Вокзал in passage 0 and Рынок, Дом in passage 1.
    route.InsertStop(0, 9, Stop("Центр", {"ул. Ленина", "пл. Мира"}));
    route.InsertStop(0, 9, Stop("Площадь Мира", {"к вокзалу", "вокзал, север", "Вокзал", ""}));
    route.InsertStop(0, 9, Stop("Вокзал", {"", "конечная"}));
    route.InsertStop(1, 9, Stop("Рынок", {"Север", "Юг"}));
    route.InsertStop(1, 9, Stop("Дом", {"", "abc"}));
    // Рынок starts on point 0, so the later check shows that the choice replaces a point that was
    // already set, not just an unset one.
    route.ChoosePoint(1, 0, 0);
    // The flag is cleared first so the test can see that choosing points sets it again.
    route.SetModified(false);

    // Scores: 1, 5 | 6, 6, 6 (the shortest wins) | 0, 8 ("КОНЕЧНАЯ") | 0, 0 (the shorter "Юг" wins) | 0, 0
    // (point 0 has no description: none).
    EXPECT_EQ(ChooseStopPoints(route), 4);
    // The count of 4 matches the four stops whose point changed: Центр, Площадь Мира, Вокзал and
    // Рынок. Дом stays unset.
    EXPECT_EQ(route.StopPoint(0, 0), 1);
    EXPECT_EQ(route.StopPoint(0, 1), 2);
    EXPECT_EQ(route.StopPoint(0, 2), 1);
    EXPECT_EQ(route.StopPoint(1, 0), 1);
    EXPECT_EQ(route.StopPoint(1, 1), kNoPoint);
    EXPECT_TRUE(route.Modified());

    // On a second run every stop is already on its best point, so nothing changes and the flag
    // stays clear.
    route.SetModified(false);
    EXPECT_EQ(ChooseStopPoints(route), 0);
    EXPECT_FALSE(route.Modified());
}

// Each path gets its own indented line. A sixth path is replaced by a single "..." line, and an
// empty list gives an empty report with no tail.
TEST(RouteEditing, MissingFilesReportListsTheFirstFive) {
    const char* const tail = "\r\n\r\nУказанные файлы не были добавлены в плейлисты";
    const struct {
        std::vector<std::string> missing;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{".\\a.mp3", Cp("C:\\Звуки\\б.wav")},
         std::string("Список отсутствующих файлов:\r\n  .\\a.mp3\r\n  C:\\Звуки\\б.wav") + tail},
        {{"1", "2", "3", "4", "5"},
         std::string("Список отсутствующих файлов:\r\n  1\r\n  2\r\n  3\r\n  4\r\n  5") + tail},
        {{"1", "2", "3", "4", "5", "6"},
         std::string("Список отсутствующих файлов:\r\n  1\r\n  2\r\n  3\r\n  4\r\n  5\r\n...") + tail},
    };
    for (const auto& c : cases) EXPECT_EQ(MissingFilesReport(c.missing), c.text);
}

}  // namespace
