// The build tree installed into a temporary prefix, as a package installs it: the installed tablo
// compiles the installed demo, and started elsewhere it works on the user's program folder.
#include <gtest/gtest.h>

#include "RunTablo.h"

namespace {

namespace fs = std::filesystem;
using tablo::test::RunProgram;

// The install runs once for the whole suite because it is slow, so the temp folder lives behind a
// static pointer that SetUpTestSuite creates and TearDownTestSuite deletes.
struct Installed : ::testing::Test {
    static inline tablo::test::TempDir* dir = nullptr;
    static fs::path Prefix() { return *dir / "usr"; }
    static std::string Tablo() { return (Prefix() / "bin" / "tablo").string(); }

    static void SetUpTestSuite() {
        dir = new tablo::test::TempDir;
        // If cmake --install fails, SetUpTestSuite stops and the tests run against whatever is in
        // the prefix.
        const auto r = RunProgram(TABLO_CMAKE, {"--install", TABLO_BINARY_DIR, "--prefix", Prefix().string()});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
};

TEST_F(Installed, FilesAreInPlace) {
    const fs::path share = Prefix() / "share";
    for (const fs::path file :
         {Prefix() / "bin" / "tablo", share / "tablo" / "demo" / "Tablo.ini",
          share / "tablo" / "demo" / "WorkDir" / "Demo.prj", share / "tablo" / "Fonts" / "8x8.fnt",
          share / "man" / "man1" / "tablo.1", share / "bash-completion" / "completions" / "tablo",
          share / "doc" / "tablo" / "CHANGELOG.md"})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    // The editor's desktop, MIME, icon and man files are only required when the editor binary was
    // installed too.
    if (fs::exists(Prefix() / "bin" / "tablo-editor"))
        for (const fs::path file :
             {share / "applications" / "tablo-editor.desktop", share / "mime" / "packages" / "tablo.xml",
              share / "icons" / "hicolor" / "48x48" / "apps" / "tablo.png",
              share / "icons" / "hicolor" / "scalable" / "apps" / "tablo.svg",
              share / "man" / "man1" / "tablo-editor.1"})
            EXPECT_TRUE(fs::is_regular_file(file)) << file;
}

TEST_F(Installed, CompilesACopyOfTheInstalledDemo) {
    const fs::path program = *dir / "demo";
    // The demo is copied out of the prefix first, so compile works on its own folder and leaves
    // the installed files as they are.
    fs::copy(Prefix() / "share" / "tablo" / "demo", program, fs::copy_options::recursive);
    const auto r = RunProgram(Tablo(), {"compile", (program / "WorkDir" / "Demo.prj").string(), "--out",
                                        (*dir / "out").string(), "--yes", "--program-dir", program.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto verify = RunProgram(Tablo(), {"verify", (*dir / "out").string(), "--program-dir", program.string()});
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
}

TEST_F(Installed, StartedElsewhereWorksOnTheUsersFolder) {
    const fs::path elsewhere = *dir / "elsewhere", home = *dir / "home";
    fs::create_directories(elsewhere);
    // HOME points into the temp folder and XDG_DATA_HOME is unset, so the installed tablo, started
    // in an empty folder, must use HOME/.local/share/tablo.
    tablo::test::ScopedEnv homeEnv("HOME", home.c_str());
    tablo::test::ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
    const fs::path user = home / ".local" / "share" / "tablo";
    auto r = RunProgram(Tablo(), {"info"}, elsewhere.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Папка программы: " + user.string() + " — папка пользователя"), std::string::npos) << r.out;
    // The first info run fills the user folder with the profile, the fonts and the stop database.
    EXPECT_TRUE(fs::is_regular_file(user / "Tablo.ini"));
    EXPECT_TRUE(fs::is_regular_file(user / "Fonts" / "8x8.fnt"));
    EXPECT_TRUE(fs::is_regular_file(user / "WorkDir" / "BusStops.db"));

    // Once XDG_DATA_HOME is set, the program folder moves to XDG_DATA_HOME/tablo.
    tablo::test::ScopedEnv xdg("XDG_DATA_HOME", (*dir / "xdg").c_str());
    r = RunProgram(Tablo(), {"info"}, elsewhere.string());
    EXPECT_NE(r.out.find("Папка программы: " + (*dir / "xdg" / "tablo").string()), std::string::npos) << r.out;
    // The build tree's program keeps to the current folder.
    r = RunProgram(TABLO_EXE, {"info"}, elsewhere.string());
    EXPECT_NE(r.out.find("Папка программы: " + elsewhere.string() + " — текущая папка"), std::string::npos) << r.out;
}

}  // namespace
