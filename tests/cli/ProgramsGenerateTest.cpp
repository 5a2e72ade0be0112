// tablo programs and tablo generate on copies of the demo program folder.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;

namespace {

namespace fs = std::filesystem;

struct ProgramsCli : test::DemoProgramTest {
    fs::path route = work / "Route25.bus";

    // The program lines of the output by "P K E B", with their bytes; every line must have the form.
    std::map<std::string, std::vector<int>> Programs(const std::string& out) {
        static const std::regex line("([01] [0-9]+ [0-2] [0-7]): ([0-9a-f]{2}(?: [0-9a-f]{2})*)");
        std::map<std::string, std::vector<int>> programs;
        std::istringstream in(out);
        std::string text;
        while (std::getline(in, text)) {
            std::smatch m;
            EXPECT_TRUE(std::regex_match(text, m, line)) << text;
            if (m.empty()) continue;
            std::istringstream bytes(m[2].str());
            std::vector<int> b;
            std::string hex;
            while (bytes >> hex) b.push_back(std::stoi(hex, nullptr, 16));
            programs[m[1].str()] = b;
        }
        return programs;
    }
};

// The route file without the stops' scripts.
std::string WithoutScripts(std::string text) {
    for (size_t at = text.find("<Script>"); at != std::string::npos; at = text.find("<Script>", at)) {
        const size_t inner = text.find("</TabloScripts>", at);  // the document holds a "Script" of its own
        const size_t end = inner == std::string::npos ? inner : text.find("</Script>", inner);
        if (end == std::string::npos) break;
        text.replace(at, end + 9 - at, "<Script />");
    }
    return text;
}

// The demo boards: front 20 modules, side 12, rear 4, interior 16.
const int kWidths[] = {160, 96, 32, 128};

TEST_F(ProgramsCli, DemoRouteHasProgramsForEveryBoardOfTheProfile) {
    const std::string before = test::ReadFile(route);
    const auto r = Tablo({"programs", route.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto programs = Programs(r.out);
    std::set<int> boards;
    for (const auto& [key, bytes] : programs) {
        const int board = key.back() - '0';
        boards.insert(board);
        ASSERT_LT(board, 4) << key;
        ASSERT_GE(bytes.size(), 6u) << key;
        EXPECT_EQ(bytes[0], kWidths[board]) << key;  // the width byte
        EXPECT_EQ(std::vector<int>(bytes.begin() + 1, bytes.begin() + 3), (std::vector<int>{'B', 255})) << key;
        EXPECT_EQ(std::vector<int>(bytes.end() - 2, bytes.end()), (std::vector<int>{'C', 250})) << key;
    }
    EXPECT_EQ(boards, (std::set<int>{0, 1, 2, 3}));
    // The first stop of each direction shows start and end on the front board at the arrival.
    EXPECT_TRUE(programs.count("0 0 2 0"));
    EXPECT_TRUE(programs.count("1 0 2 0"));
    EXPECT_EQ(test::ReadFile(route), before);  // only reads
}

TEST_F(ProgramsCli, DirectionAndStopSelectOnePlace) {
    const auto r = Tablo({"programs", route.string(), "--direction", "1", "--stop", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto programs = Programs(r.out);
    ASSERT_FALSE(programs.empty());
    for (const auto& [key, bytes] : programs) EXPECT_EQ(key.substr(0, 4), "1 2 ");

    EXPECT_EQ(Tablo({"programs", route.string(), "--direction", "2"}).status, 2);
    EXPECT_EQ(Tablo({"programs", route.string(), "--stop", "x"}).status, 2);
    EXPECT_EQ(Tablo({"programs"}).status, 2);
    const auto far = Tablo({"programs", route.string(), "--stop", "99"});
    EXPECT_EQ(far.status, 1);
    EXPECT_NE(far.err.find("99"), std::string::npos) << far.err;
    EXPECT_EQ(Tablo({"programs", (program / "WorkDir" / "none.bus").string()}).status, 1);
}

TEST_F(ProgramsCli, ScriptThatCannotBeLoadedNamesRouteAndStop) {
    std::string text = WithoutScripts(test::ReadFile(route));
    const auto at = text.find("<Script />", text.find("<Script />") + 1);  // the second stop
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 10, "<Script><Busstop /></Script>");
    test::WriteFile(route, text);
    const auto r = Tablo({"programs", route.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Ошибка открытия сценария"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("маршрут «25», направление 0, остановка 1"), std::string::npos) << r.err;
}

TEST_F(ProgramsCli, GenerateReplacesTheScriptsAndSavesTheRoute) {
    // Start from a route without scripts.
    const std::string text = WithoutScripts(test::ReadFile(route));
    test::WriteFile(route, text);
    EXPECT_EQ(Tablo({"programs", route.string()}).out, "");

    // Without a terminal and without --yes the question is answered "No": nothing changes.
    const auto no = Tablo({"generate", route.string()});
    EXPECT_EQ(no.status, 1);
    EXPECT_EQ(test::ReadFile(route), text);

    const auto r = Tablo({"generate", route.string(), "--yes"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("24"), std::string::npos) << r.out;  // twelve stops in each direction
    std::set<int> boards;
    for (const auto& [key, bytes] : Programs(Tablo({"programs", route.string()}).out)) boards.insert(key.back() - '0');
    EXPECT_EQ(boards, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(Tablo({"check", route.string()}).status, 0);
}

}  // namespace
