// The demo project compiles for device type 2 into a complete set, and a second compilation into the
// same folder rewrites no route or sound file; so do the display profile (archives), device type 22
// (board tables), device type 0 (one folder of .tab files per route number) and the sample profiles of
// device types 7 and 21; device type 3 compiles and recompiles (it writes its folders anew each time).
#include <gtest/gtest.h>

#include <map>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;

namespace {

namespace fs = std::filesystem;

std::map<std::string, fs::file_time_type> Times(const fs::path& root) {
    std::map<std::string, fs::file_time_type> t;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) t[fs::relative(e.path(), root).string()] = e.last_write_time();
    return t;
}

// The demo folder and an empty output folder beside it.
struct CompileDemo : test::DemoProgramTest {
    fs::path out = dir / "out";
    CompileDemo() { fs::create_directories(out); }
};

// A Device value that no generation handles is a failure, not an empty success.
TEST_F(CompileDemo, UnsupportedDeviceFailsAndWritesNothing) {
    test::WriteFile(dir / "odd.ini", "[Version]\nVersion=2\n[Settings]\nDevice=9\n");
    const auto r = Tablo({"compile", (work / "Demo.prj").string(), "--out", out.string(), "--yes", "--profile",
                          (dir / "odd.ini").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Device=9 из профиля " + (dir / "odd.ini").string() + " не поддерживается"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("записаны в"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(out));
}

TEST_F(CompileDemo, DemoProjectCompilesIntoACompleteSet) {
    const std::vector<std::string> args = {"compile", (work / "Demo.prj").string(), "--out", out.string(), "--yes"};
    const auto r = Tablo(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Не найдены файлы"), std::string::npos) << r.err;
    for (const char* f : {"ZOLVASYS/Groups.inf", "ZOLVASYS/Fonts.dat", "ZOLVASYS/Brigh.dat", "001/Routes.inf",
                          "002/Routes.inf", "001/000/Dir.inf", "001/001/Dir.inf", "002/000/Dir.inf"})
        EXPECT_TRUE(fs::is_regular_file(out / f)) << f;
    // Two groups, three routes; every route folder holds both directions with their tables.
    EXPECT_EQ(fs::file_size(out / "ZOLVASYS" / "Groups.inf"), 64u);
    EXPECT_EQ(fs::file_size(out / "001" / "Routes.inf"), 64u);
    for (const char* route : {"001/000", "001/001", "002/000"}) {
        EXPECT_EQ(fs::file_size(out / route / "Dir.inf"), 64u) << route;
        for (const char* f : {"0.dir", "0.dnf", "0.di3", "0000.evt", "00000", "1.dir", "1.dnf", "1.di3", "1000.evt"})
            EXPECT_TRUE(fs::is_regular_file(out / route / f)) << route << "/" << f;
    }
    EXPECT_FALSE(fs::is_empty(out / "Sounds"));

    const auto before = Times(out);
    const auto again = Tablo(args);
    ASSERT_EQ(again.status, 0) << again.err;
    const auto after = Times(out);
    for (const auto& [name, time] : before) {
        if (name.find(".nfo") != std::string::npos || name.rfind("ZOLVASYS", 0) == 0 ||
            name.find("Routes.inf") != std::string::npos)
            continue;  // manifests, and the driver's own files
        EXPECT_EQ(after.at(name), time) << name << " was written again";
    }
}

// Profiles of the demo folder: the display sample as it stands, and the demo Tablo.ini with another
// Device value.
struct TProfileCase {
    const char* name;
    const char* sample;  // a file of data/demo/profiles, or null
    int device;          // with no sample: the demo Tablo.ini with this Device value
    std::vector<const char*> files;
    bool keepsFiles = true;  // device type 3 empties the folders it writes: everything is new
};

struct CompileDemoProfiles : CompileDemo, ::testing::WithParamInterface<TProfileCase> {};

TEST_P(CompileDemoProfiles, CompilesAndRecompiles) {
    const TProfileCase& c = GetParam();
    fs::path profile;
    if (c.sample) {
        profile = program / "profiles" / c.sample;
    } else {
        std::string ini = test::ReadFile(program / "Tablo.ini");
        const size_t at = ini.find("Device=2");
        ASSERT_NE(at, std::string::npos);
        ini.replace(at, 8, "Device=" + std::to_string(c.device));
        profile = dir / "device.ini";
        test::WriteFile(profile, ini);
    }
    const std::vector<std::string> args = {
        "compile", (work / "Demo.prj").string(), "--out", out.string(), "--yes", "--profile", profile.string()};
    const auto r = Tablo(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Не найдены файлы"), std::string::npos) << r.err;
    for (const char* f : c.files) EXPECT_TRUE(fs::is_regular_file(out / f)) << f;

    const auto before = Times(out);
    const auto again = Tablo(args);
    ASSERT_EQ(again.status, 0) << again.err;
    for (const char* f : c.files) EXPECT_TRUE(fs::is_regular_file(out / f)) << f;
    if (!c.keepsFiles) return;
    const auto after = Times(out);
    for (const auto& [name, time] : before) {
        const bool packed = name.size() > 4 && name.compare(name.size() - 4, 4, ".lzw") == 0;
        if (name.find(".nfo") != std::string::npos || name.rfind("ZOLVASYS", 0) == 0 || packed ||
            name.find("Routes.inf") != std::string::npos || name == "Images.itr")
            continue;  // manifests, archives and the driver's own files are written anew
        ASSERT_TRUE(after.count(name)) << name << " is gone";
        EXPECT_EQ(after.at(name), time) << name << " was written again";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, CompileDemoProfiles,
    ::testing::Values(TProfileCase{"Display",
                                   "display.ini",
                                   0,
                                   {"ZOLVASYS.lzw", "data.nfo", "001/000.lzw", "001/001.lzw", "002/000.lzw",
                                    "001/000/Messages.txt", "001/000/0000.evt"}},
                      TProfileCase{
                          "BoardTables", nullptr, 22, {"001/000/0.tab", "001/000/1000.evt", "002/000/Dir.inf"}},
                      TProfileCase{"SingleFolder", nullptr, 0, {"Fonts.dat", "Brigh.dat"}},
                      TProfileCase{"SingleFile",
                                   "device3.ini",
                                   0,
                                   {"001/000.dat", "001/001.dat", "002/000.dat", "001/Routes.inf",
                                    "ZOLVASYS/Groups.inf", "ZOLVASYS/Fonts.dat"},
                                   false},
                      TProfileCase{"Panels", "device7.ini", 0, {"Route1.evt", "Route100.evt", "Fonts.evt"}},
                      TProfileCase{"StopInformation",
                                   "device21.ini",
                                   0,
                                   {"001/000/0000", "001/000/0000.evt", "001/000/1000", "002/000/Dir.inf"}}),
    [](const ::testing::TestParamInfo<TProfileCase>& info) { return std::string(info.param.name); });

}  // namespace
