// While Setup.cfg is damaged the settings are an empty stand-in: no command may rewrite a route, a project or
// the flash disk from them.
#include <gtest/gtest.h>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;

namespace {

namespace fs = std::filesystem;

struct DamagedSettingsCli : test::DemoProgramTest {
    fs::path route = work / "Route25.bus";
    fs::path flash = dir / "flash";
    // One out-of-range cell is enough to make the file unreadable.
    const std::string damaged = "<?xml version=\"1.0\"?>\n<Setup><SoundTemplates><Playlist Index=\"7\"/>"
                                "</SoundTemplates></Setup>\n";

    DamagedSettingsCli() { test::WriteFile(work / "Setup.cfg", damaged); }
};

TEST_F(DamagedSettingsCli, JobsThatRewriteFromTheSettingsStopAndChangeNothing) {
    const std::string routeBefore = test::ReadFile(route);
    const std::vector<std::vector<std::string>> calls = {
        {"generate", route.string(), "--yes"},
        {"route", "apply-sound-templates", route.string(), "--yes"},
        {"compile", (work / "Demo.prj").string(), "--out", flash.string(), "--yes"},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call[0]);
        const auto r = Tablo(call);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.err.find("Setup.cfg"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Настройки не загружены"), std::string::npos) << r.err;
        EXPECT_EQ(test::ReadFile(route), routeBefore);
        EXPECT_EQ(test::ReadFile(work / "Setup.cfg"), damaged);
        EXPECT_FALSE(fs::exists(work / "Setup.cfg.bak"));
        EXPECT_FALSE(fs::exists(flash));
    }
}

TEST_F(DamagedSettingsCli, ShowingAndCheckingStillWork) {
    const auto r = Tablo({"route", "show", route.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadFile(work / "Setup.cfg"), damaged);
}

}  // namespace
