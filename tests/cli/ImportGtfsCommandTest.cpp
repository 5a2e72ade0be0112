// tablo import-gtfs: a feed's route and stops into the demo's work folder and a project; a malformed feed
// and a refused overwrite change nothing in the work folder.
#include <gtest/gtest.h>

#include <map>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;

namespace {

struct ImportGtfs : test::DemoProgramTest {
    std::filesystem::path feed = dir / "feed";

    // A feed of one route with the short name given; stop_times.txt as given.
    void WriteFeed(const std::string& shortName, const std::string& stopTimes) const {
        std::filesystem::create_directories(feed);
        test::WriteFile(feed / "agency.txt", "agency_id,agency_name\nM,Минсктранс\n");
        test::WriteFile(feed / "stops.txt",
                        "stop_id,stop_name,stop_lat,stop_lon\nA,Озёрная,53.90,27.50\nB,Лесная,53.91,27.51\n");
        test::WriteFile(feed / "routes.txt", "route_id,route_short_name\nR," + shortName + "\n");
        test::WriteFile(feed / "trips.txt", "route_id,trip_id\nR,T\n");
        test::WriteFile(feed / "stop_times.txt", stopTimes);
    }

    // Every file of the work folder with its bytes.
    std::map<std::string, std::string> WorkFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(work))
            if (e.is_regular_file()) files[e.path().string()] = test::ReadFile(e.path());
        return files;
    }
};

const char kTimes[] = "trip_id,stop_id,stop_sequence\nT,A,1\nT,B,2\n";

}  // namespace

TEST_F(ImportGtfs, RefusedImportLeavesTheWorkFolderAlone) {
    const struct {
        const char* what;
        std::string shortName;
        std::string stopTimes;
        std::string error;
    } cases[] = {
        {"a malformed line", "7", "trip_id,stop_id,stop_sequence\nT,A,1\nT,\"B,2\n", "stop_times.txt, строка 3"},
        {"the demo's route 1 exists", "1", kTimes,
         "Route1.bus уже существует; импорт не выполнен, ничего не записано. Заменить файлы маршрутов: --yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFeed(c.shortName, c.stopTimes);
        const auto before = WorkFiles();
        const auto r = Tablo({"import-gtfs", feed.string(), "--project", (work / "Demo.prj").string()});
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(WorkFiles(), before);
    }
}

TEST_F(ImportGtfs, WritesTheRouteAndAddsItToTheProject) {
    WriteFeed("7", kTimes);
    const auto r = Tablo({"import-gtfs", feed.string(), "--routes", "7", "--project", (work / "Demo.prj").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Остановок добавлено: 2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Маршрутов записано: 1"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(work / "Route7.bus"));
    // The project keeps its groups and gains one named after the agency (Windows-1251).
    const std::string project = test::ReadFile(work / "Demo.prj");
    EXPECT_NE(project.find("\xCC\xE8\xED\xF1\xEA\xF2\xF0\xE0\xED\xF1\r\n- .\\Route7.bus\r\n"), std::string::npos)
        << project;
    EXPECT_NE(project.find("- .\\Route25.bus"), std::string::npos);
    const auto list = Tablo({"stops", "list"});
    EXPECT_NE(list.out.find("Озёрная  (пунктов: 1)"), std::string::npos) << list.out;
}
