// The demo city's GTFS feed (data/demo/gtfs) imported into a work folder without stops, routes or project:
// the routes have the demo routes' stops in order, and once their board scripts are generated and the
// sound templates applied they compile for every sample profile into a folder that `tablo verify` passes.
// A second import of the same feed changes nothing: without --yes it is refused, with it the stops merge.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;
namespace fs = std::filesystem;

namespace {

struct GtfsDemo : test::DemoProgramTest {
    fs::path project = work / "Gtfs.prj";

    GtfsDemo() {
        // The demo routes as `tablo route show` prints them, before they go.
        for (const char* f : {"Route1.bus", "Route100.bus", "Route25.bus"}) {
            const auto r = Tablo({"route", "show", (work / f).string()});
            EXPECT_EQ(r.status, 0) << r.err;
            demo[Number(r.out)] = StopNames(r.out);
        }
        fs::remove(work / "BusStops.db");
        fs::remove(work / "Demo.prj");
        for (const fs::path& f : Routes()) fs::remove(f);
    }

    test::RunResult Import(const char* yes = nullptr) const {
        std::vector<std::string> args = {"import-gtfs", (program / "gtfs").string(), "--project", project.string()};
        if (yes) args.push_back(yes);
        return Tablo(args);
    }

    // The route files of the work folder, by name.
    std::vector<fs::path> Routes() const {
        std::vector<fs::path> routes;
        for (const auto& e : fs::directory_iterator(work))
            if (e.path().extension() == ".bus") routes.push_back(e.path());
        std::sort(routes.begin(), routes.end());
        return routes;
    }

    // The route number of `tablo route show` ("Маршрут: 25 — ...").
    static std::string Number(const std::string& shown) {
        const size_t from = shown.find("Маршрут: ") + std::string("Маршрут: ").size();
        return shown.substr(from, shown.find(' ', from) - from);
    }

    // The stop names of `tablo route show` ("  0. Малиновка"), a "|" before each direction.
    static std::vector<std::string> StopNames(const std::string& shown) {
        std::vector<std::string> names;
        size_t at = 0;
        while (at < shown.size()) {
            const size_t end = std::min(shown.find('\n', at), shown.size());
            const std::string line = shown.substr(at, end - at);
            at = end + 1;
            const size_t dot = line.find(". ");
            if (line.rfind("Направление ", 0) == 0)
                names.push_back("|");
            else if (line.size() > 2 && line[0] == ' ' && line[1] == ' ' && line[2] != ' ' && dot != std::string::npos)
                names.push_back(line.substr(dot + 2));
        }
        return names;
    }

    std::map<std::string, std::vector<std::string>> demo;  // stop names by route number
};

}  // namespace

TEST_F(GtfsDemo, ImportedRoutesCompileForEveryProfileAndVerify) {
    ASSERT_EQ(demo.size(), 3u);
    const auto imported = Import();
    ASSERT_EQ(imported.status, 0) << imported.err;
    const auto routes = Routes();
    ASSERT_EQ(routes.size(), 3u) << imported.err;
    for (const fs::path& route : routes) {
        const auto shown = Tablo({"route", "show", route.string()});
        ASSERT_EQ(shown.status, 0) << shown.err;
        ASSERT_TRUE(demo.count(Number(shown.out))) << shown.out;
        EXPECT_EQ(StopNames(shown.out), demo[Number(shown.out)]) << route;
        const std::vector<std::vector<std::string>> steps = {
            {"generate", route.string(), "--yes"}, {"route", "apply-sound-templates", route.string(), "--yes"}};
        for (const auto& args : steps) {
            const auto r = Tablo(args);
            ASSERT_EQ(r.status, 0) << args[0] << " " << route << ": " << r.err;
        }
    }

    std::vector<fs::path> profiles = {program / "Tablo.ini"};
    for (const auto& e : fs::directory_iterator(program / "profiles")) profiles.push_back(e.path());
    std::sort(profiles.begin() + 1, profiles.end());
    ASSERT_GE(profiles.size(), 5u);
    for (const fs::path& profile : profiles) {
        const fs::path out = dir / ("out-" + profile.stem().string());
        fs::create_directories(out);
        const auto c =
            Tablo({"compile", project.string(), "--out", out.string(), "--yes", "--profile", profile.string()});
        ASSERT_EQ(c.status, 0) << profile << ": " << c.err;
        const auto v = Tablo({"verify", out.string(), "--profile", profile.string()});
        EXPECT_EQ(v.status, 0) << profile << ": " << v.out << v.err;
        EXPECT_NE(v.out.find("; ошибок: 0,"), std::string::npos) << profile << ": " << v.out;
    }
}

TEST_F(GtfsDemo, SecondImportChangesNothing) {
    ASSERT_EQ(Import().status, 0);
    const auto files = [this] {
        std::map<fs::path, std::string> bytes;
        for (const auto& e : fs::directory_iterator(work))
            if (e.is_regular_file()) bytes[e.path()] = test::ReadFile(e.path());
        return bytes;
    };
    const auto before = files();

    // Without --yes the route files are refused and nothing is written; with it the stops merge into
    // those of the first import and the routes and the project come out the same.
    const auto refused = Import();
    EXPECT_EQ(refused.status, 1) << refused.err;
    const auto unchanged = [&] {
        const auto after = files();
        EXPECT_EQ(after.size(), before.size());
        for (const auto& [path, bytes] : before) EXPECT_TRUE(after.count(path) && after.at(path) == bytes) << path;
    };
    unchanged();
    const auto again = Import("--yes");
    EXPECT_EQ(again.status, 0) << again.err;
    unchanged();
}
