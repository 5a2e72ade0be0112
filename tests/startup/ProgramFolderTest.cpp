// The program folder of a start without --program-dir: the build tree's program works on the current
// folder, an installed one on the current folder when it has a Tablo.ini, else on the user's own folder,
// seeded on first use.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "startup/ProgramFolder.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// A fake install: PREFIX/bin and PREFIX/share/tablo with a demo profile and two starter fonts.
struct ProgramFolderTest : ::testing::Test {
    test::TempDir dir;
    fs::path prefix = dir / "usr";
    fs::path data = prefix / "share" / "tablo";
    fs::path cwd = dir / "here";
    fs::path home = dir / "home";
    test::ScopedEnv noXdg{"XDG_DATA_HOME", nullptr};
    test::ScopedEnv homeEnv{"HOME", home.c_str()};

    ProgramFolderTest() {
        WriteFile(prefix / "bin" / "tablo", "");
        WriteFile(data / "demo" / "Tablo.ini", "profile");
        WriteFile(data / "Fonts" / "8x8.fnt", "font 8");
        WriteFile(data / "Fonts" / "8x8.fnt.cod", "cod 8");
        fs::create_directories(cwd);
    }
};

TEST_F(ProgramFolderTest, InstalledDataFolderIsFoundBesideTheBinFolderOnly) {
    EXPECT_EQ(InstalledDataDir(prefix / "bin" / "tablo"), data);
    EXPECT_EQ(InstalledDataDir(dir / "build" / "bin" / "tablo"), fs::path());
    fs::remove(data / "demo" / "Tablo.ini");  // a share/tablo that is not an install of this program
    EXPECT_EQ(InstalledDataDir(prefix / "bin" / "tablo"), fs::path());
}

TEST_F(ProgramFolderTest, RuleOfTheFolder) {
    const fs::path user = home / ".local" / "share" / "tablo";
    // Given, build tree, installed with and without a Tablo.ini in the current folder.
    EXPECT_EQ(ChooseProgramFolder(dir / "given", cwd, data, true).dir, dir / "given");
    EXPECT_EQ(ChooseProgramFolder({}, cwd, {}, true).dir, cwd);
    EXPECT_FALSE(fs::exists(user));
    EXPECT_EQ(ChooseProgramFolder({}, cwd, data, false).dir, user);
    EXPECT_FALSE(fs::exists(user)) << "a start that writes nothing does not seed";
    const TProgramFolder chosen = ChooseProgramFolder({}, cwd, data, true);
    EXPECT_EQ(chosen.dir, user);
    EXPECT_NE(chosen.reason.find("папка пользователя"), std::string::npos);
    EXPECT_EQ(ReadFile(user / "Tablo.ini"), "profile");
    EXPECT_EQ(ReadFile(user / "Fonts" / "8x8.fnt"), "font 8");
    EXPECT_EQ(ReadFile(user / "Fonts" / "8x8.fnt.cod"), "cod 8");
    WriteFile(cwd / "Tablo.ini", "mine");
    EXPECT_EQ(ChooseProgramFolder({}, cwd, data, true).dir, cwd);
}

TEST_F(ProgramFolderTest, UserFilesAreKeptAndXdgDataHomeIsFollowed) {
    const fs::path user = home / ".local" / "share" / "tablo";
    WriteFile(user / "Fonts" / "8x8.fnt", "drawn by the user");
    ChooseProgramFolder({}, cwd, data, true);
    EXPECT_EQ(ReadFile(user / "Fonts" / "8x8.fnt"), "drawn by the user");
    EXPECT_EQ(ReadFile(user / "Tablo.ini"), "profile");
    WriteFile(user / "Tablo.ini", "changed");
    ChooseProgramFolder({}, cwd, data, true);
    EXPECT_EQ(ReadFile(user / "Tablo.ini"), "changed");

    test::ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
    EXPECT_EQ(ChooseProgramFolder({}, cwd, data, true).dir, dir / "xdg" / "tablo");
    test::ScopedEnv relative("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(UserProgramDir(), user);
}

}  // namespace
}  // namespace tablo
