/*
 * Runs the tablo binary's info and check commands against a copy of the demo program folder and
 * checks what they print and their exit status. Info prints the profile and the setup as JSON, and
 * the tests edit the setup or the profile first to see the changes come through. The DemoFolder
 * fixture's Tablo() runs the program on the fixture's `program` folder, so a test can point that
 * member elsewhere before calling it. Snapshot records every file's size and time before check
 * runs, so a later comparison shows check wrote nothing. The last test runs the binary with no
 * fixture and checks that wrong calls exit with status 2.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;
using test::RunProgram;

namespace {

using DemoFolder = test::DemoProgramTest;

// Every file below a folder with its size and modification time.
std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> Snapshot(
    const std::filesystem::path& dir) {
    // Keyed by the full path string, so two snapshots compare equal only if the same files exist
    // with the same size and the same last write time.
    std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> files;
    // Recursive, so files in WorkDir and any other subfolder count too; folders themselves are
    // left out.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[e.path().string()] = {e.file_size(), e.last_write_time()};
    return files;
}

}  // namespace

// The expected values are those of the demo's Tablo.ini and Setup.cfg as installed by the fixture.
TEST_F(DemoFolder, InfoJsonDescribesTheDemoInstallation) {
    const auto r = Tablo({"info", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["profile"]["Device"], 2);
    EXPECT_EQ(j["profile"]["UseSofits"], 1);
    EXPECT_EQ(j["profile"]["UseDisplay"], false);
    EXPECT_EQ(j["profile"]["GridBackColor"], "#FFFF80");
    // ASSERT, not EXPECT, because the lines below index boards 0, 3 and 4 and need the array to be
    // that long.
    ASSERT_EQ(j["profile"]["boards"].size(), 8u);
    const auto& front = j["profile"]["boards"][0];
    EXPECT_EQ(front["Length"], 20);
    EXPECT_EQ(front["Height"], 2);
    EXPECT_EQ(front["Name"], "Лобовое табло");
    EXPECT_GT(front["SofitWidth"], 0);
    EXPECT_EQ(j["profile"]["boards"][3]["Color"], true);
    EXPECT_EQ(j["profile"]["boards"][3]["IsInner"], true);
    // The fifth board is present in the list even though its length is 0.
    EXPECT_EQ(j["profile"]["boards"][4]["Length"], 0);
    // WorkDir and OutDir come out as full paths under the program folder, not as they are written
    // in the settings file.
    EXPECT_EQ(j["setup"]["WorkDir"], (program / "WorkDir").string());
    EXPECT_EQ(j["setup"]["OutDir"], (program / "Out").string());
    EXPECT_EQ(j["setup"]["MaxLangs"], 1);
    EXPECT_EQ(j["setup"]["LangPause"], 3);
}

// The settings of Setup.cfg, each of its parts, as the file says them.
TEST_F(DemoFolder, InfoJsonShowsTheWholeSettings) {
    // Setup.cfg is edited as plain text, replacing only the first match of each pattern, so that
    // info has to read the file's values rather than built-in defaults.
    const std::filesystem::path cfg = program / "WorkDir" / "Setup.cfg";
    std::string text = test::ReadFile(cfg);
    // The space in " L3=" keeps the pattern from matching inside a longer name that ends in L3,
    // such as L13.
    for (auto [from, to] : {std::pair{"Speed=\"1\"", "Speed=\"2\""},
                            {" L3=\"70\"", " L3=\"19\""},
                            {"<Control C0=\"0\" C1=\"0\"", "<Control C0=\"0\" C1=\"2\""},
                            {"FixedValue=\"70\"", "FixedValue=\"13\""},
                            {"Skip=\"0\"", "Skip=\"4\""}}) {
        const size_t at = text.find(from);
        // If a pattern is missing, the file format has changed and the later checks would pass on
        // untouched values, so the test stops here.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, std::string(from).size(), to);
    }
    test::WriteFile(cfg, text);
    const auto r = Tablo({"info", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto s = nlohmann::json::parse(r.out)["setup"];
    // Playlist 2 pairs each service sound with a %-code, and the list must come through in file
    // order.
    ASSERT_EQ(s["SoundTemplates"].size(), 4u);
    EXPECT_EQ(s["SoundTemplates"][2],
              (nlohmann::json{"%0.\\Sounds\\service\\stop.mp3", "%11", "%0.\\Sounds\\service\\next.mp3", "%21"}));
    ASSERT_EQ(s["BoardTemplates"].size(), 8u);
    EXPECT_EQ(s["BoardTemplates"][0], (nlohmann::json{{"Type", 1}, {"Options", 16}}));
    EXPECT_EQ(s["BoardTemplates"][1], (nlohmann::json{{"Type", 4}, {"Options", 1}}));
    // The interior board keeps the built-in templates: language 0 only, 2 seconds a line.
    const auto& inner = s["LanguageTemplates"][3];
    // The interior board's templates are 4 deep, then 3, then 10, as the sizes asserted here show.
    ASSERT_EQ(inner.size(), 4u);
    ASSERT_EQ(inner[0].size(), 3u);
    ASSERT_EQ(inner[0][0].size(), 10u);
    EXPECT_EQ(inner[0][0][0]["Time"], 20);
    EXPECT_EQ(inner[3][0][0], (nlohmann::json{{"Text", "Остановка - %stop%, конечная."}, {"Time", 20}}));
    EXPECT_EQ(inner[0][1][0], (nlohmann::json{{"Text", ""}, {"Time", 0}}));
    // The first board's first entry has Time 0, unlike the interior board's 20, so the built-in
    // templates only fill the interior board.
    EXPECT_EQ(s["LanguageTemplates"][0][0][0][0]["Time"], 0);
    const auto& b = s["Brightness"];
    EXPECT_EQ(b["Speed"], 2);
    EXPECT_EQ(b["FixedValue"], 13);
    ASSERT_EQ(b["Light"].size(), 16u);
    // Only L3 was edited: Light[3] reads the new 19 while Light[4] keeps the 70 from the file.
    EXPECT_EQ(b["Light"][3], 19);
    EXPECT_EQ(b["Light"][4], 70);
    ASSERT_EQ(b["Clock"].size(), 24u);
    // Changing C1 from 0 to 2 shows up as the second of the eight Control values.
    EXPECT_EQ(b["Control"], (nlohmann::json{0, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s["ServiceSounds"], (nlohmann::json{"", "", ""}));
    EXPECT_EQ(s["Skip"], 4);
}

// The fixture's `program` is pointed at a fresh empty folder, so info starts with no Tablo.ini and
// no WorkDir.
TEST_F(DemoFolder, InfoInAnEmptyFolderStartsWithNoBoards) {
    program = dir / "empty";
    std::filesystem::create_directory(program);
    const auto r = Tablo({"info", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // Every board info lists in an empty folder has length 0.
    for (const auto& b : j["profile"]["boards"]) EXPECT_EQ(b["Length"], 0);
}

// The profile holds only the Version and Device sections; Device 22 shows info read this file
// instead of the demo's Tablo.ini.
TEST_F(DemoFolder, ProfileOptionReplacesTablo_ini) {
    test::WriteFile(dir / "other.ini", "[Version]\nVersion=2\n[Settings]\nDevice=22\n");
    const auto r = Tablo({"info", "--json", "--profile", (dir / "other.ini").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["profile"]["Device"], 22);
    // A --profile path that does not exist makes info fail with status 1, not the usage status 2.
    EXPECT_EQ(Tablo({"info", "--profile", (dir / "missing.ini").string()}).status, 1);
}

// Start-up goes on after a pending stop set fails to merge, but info then says the start failed.
TEST_F(DemoFolder, InfoFailsAfterAFailedMerge) {
    // The Merge.db content is a stop set that tablo fails to merge.
    const std::filesystem::path merge = program / "WorkDir" / "Merge.db";
    test::WriteFile(merge, "<BusStopsDB version=\"2\"><BusStopDesc id=\"1\"/></BusStopsDB>");
    // The empty string stands for plain output, so both the text and the JSON forms are checked.
    for (const char* json : {"", "--json"}) {
        std::vector<std::string> args = {"info"};
        if (*json) args.push_back(json);
        const auto r = Tablo(args);
        EXPECT_EQ(r.status, 1) << json;
        EXPECT_NE(r.err.find("Merge.db не добавлены"), std::string::npos) << r.err;
        // Both forms exit with status 1 and still print the folders start-up found.
        EXPECT_NE(r.out.find("WorkDir"), std::string::npos) << r.out;  // what start-up found is still shown
    }
    // The failed set is left in place, so later start-ups meet it again until it is removed, as
    // the next two lines show.
    EXPECT_TRUE(std::filesystem::exists(merge));
    std::filesystem::remove(merge);
    EXPECT_EQ(Tablo({"info"}).status, 0);
}

// bad has a non-numeric Skip, broken is not finished XML, and good and Tablo.ini are valid.
TEST_F(DemoFolder, CheckSaysOkOrTheProblemAndWritesNothing) {
    test::WriteFile(dir / "bad" / "Setup.cfg", "<Setup><Calendar Skip=\"x\"/></Setup>");
    test::WriteFile(dir / "good" / "Setup.cfg", "<Setup><Calendar Skip=\"3\"/></Setup>");
    test::WriteFile(dir / "broken" / "Setup.cfg", "<Setup");
    const std::string tabloIni = (program / "Tablo.ini").string();
    const std::string good = (dir / "good" / "Setup.cfg").string(), bad = (dir / "bad" / "Setup.cfg").string(),
                      broken = (dir / "broken" / "Setup.cfg").string();
    // The snapshot covers the program folder, and the bad, good and broken files live in their own
    // folders beside it.
    const auto before = Snapshot(program);
    const auto r = Tablo({"check", tabloIni, good, bad, broken});
    // One failing file among several makes the whole call exit with status 1, while the valid
    // files are still reported as "ok".
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(tabloIni + ": ok\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(good + ": ok\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(bad + ": "), std::string::npos);
    EXPECT_EQ(r.out.find(bad + ": ok"), std::string::npos);
    // The problem printed for the bad file names the attribute it could not read.
    EXPECT_NE(r.out.find("Skip"), std::string::npos);
    EXPECT_EQ(r.out.find(broken + ": ok"), std::string::npos);
    EXPECT_EQ(Snapshot(program), before);
    // With only a valid file, check exits with 0.
    EXPECT_EQ(Tablo({"check", tabloIni}).status, 0);
}

// Status 2 is for usage errors: no command, an unknown command, an unknown option, or check with
// no files; help exits with 0 and lists the commands.
TEST(Cli, WrongCallsExitWithTwo) {
    EXPECT_EQ(RunProgram(TABLO_EXE, {}).status, 2);
    EXPECT_EQ(RunProgram(TABLO_EXE, {"frobnicate"}).status, 2);
    EXPECT_EQ(RunProgram(TABLO_EXE, {"info", "--bogus"}).status, 2);
    EXPECT_EQ(RunProgram(TABLO_EXE, {"check"}).status, 2);
    const auto help = RunProgram(TABLO_EXE, {"help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("tablo info"), std::string::npos);
}
