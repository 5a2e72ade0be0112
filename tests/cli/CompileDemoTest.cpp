// The demo project compiles for device type 2 into a complete set, and a second compilation into the
// same folder rewrites no route or sound file.
#include <gtest/gtest.h>

#include <map>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;

namespace {

namespace fs = std::filesystem;
using test::RunProgram;

std::map<std::string, fs::file_time_type> Times(const fs::path& root) {
    std::map<std::string, fs::file_time_type> t;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) t[fs::relative(e.path(), root).string()] = e.last_write_time();
    return t;
}

TEST(CompileDemo, DemoProjectCompilesIntoACompleteSet) {
    test::TempDir dir;
    const fs::path program = dir / "demo", out = dir / "out";
    test::CopyTree(test::SourceDataDir() / "demo", program);
    fs::create_directories(out);
    const std::vector<std::string> args = {"compile",       (program / "WorkDir" / "Demo.prj").string(),
                                           "--out",         out.string(),
                                           "--yes",         "--program-dir",
                                           program.string()};
    const auto r = RunProgram(TABLO_EXE, args);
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
    const auto again = RunProgram(TABLO_EXE, args);
    ASSERT_EQ(again.status, 0) << again.err;
    const auto after = Times(out);
    for (const auto& [name, time] : before) {
        if (name.find(".nfo") != std::string::npos || name.rfind("ZOLVASYS", 0) == 0 ||
            name.find("Routes.inf") != std::string::npos)
            continue;  // manifests, and the driver's own files
        EXPECT_EQ(after.at(name), time) << name << " was written again";
    }
}

}  // namespace
