// tablo compile and tablo unpack, run as a user runs them.
#include <gtest/gtest.h>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;

namespace {

namespace fs = std::filesystem;

// Each test gets a work folder with no sound files, a project with one group and no route, and its
// own output path under dir.
struct CompileFolder : test::DemoProgramTest {
    fs::path out = dir / "out";
    CompileFolder() {
        // A work folder without sounds: with a display every sound under it would be copied.
        std::vector<fs::path> sounds;
        // Paths are collected first and removed afterwards, so the recursive walk never sees the
        // folder change under it.
        for (const auto& e : fs::recursive_directory_iterator(work))
            if (e.path().extension() == ".mp3") sounds.push_back(e.path());
        for (const auto& s : sounds) fs::remove(s);
        test::WriteFile(dir / "empty.prj", "\xC3\xF0\xF3\xEF\xEF\xE0 1\r\n");  // "Группа 1", no route
    }
    // The project and the display profile are always passed; extra arguments such as "--yes" go
    // after them.
    test::RunResult Compile(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"compile",   (dir / "empty.prj").string(),
                                         "--out",     out.string(),
                                         "--profile", (program / "profiles" / "display.ini").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return Tablo(args);
    }
};

TEST_F(CompileFolder, ProjectWithoutRoutesGivesImagesStampAndArchive) {
    const auto r = Compile();
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* f : {"Fonts.dat", "Fonts16.dat", "Brigh.dat"})
        EXPECT_TRUE(fs::is_regular_file(out / "ZOLVASYS" / f)) << f;
    EXPECT_TRUE(fs::is_directory(out / "Sounds"));
    EXPECT_TRUE(fs::is_empty(out / "Sounds"));
    ASSERT_TRUE(fs::is_regular_file(out / "data.nfo"));
    const std::string nfo = test::ReadFile(out / "data.nfo");
    // data.nfo must be exactly 18 bytes; only its last two are checked by value.
    ASSERT_EQ(nfo.size(), 18u);
    EXPECT_EQ(nfo[16], 1);  // one group
    EXPECT_EQ(nfo[17], 0);  // no calendar in this profile

    const fs::path unpacked = dir / "unpacked";
    // Unpacking the archive must give back the ZOLVASYS folder that was compiled beside it.
    const auto u = Tablo({"unpack", (out / "ZOLVASYS.lzw").string(), unpacked.string()});
    ASSERT_EQ(u.status, 0) << u.err;
    int files = 0;
    // Every compiled file must come back byte for byte, and equal counts mean unpack adds no file
    // of its own.
    for (const auto& e : fs::directory_iterator(out / "ZOLVASYS")) {
        ++files;
        EXPECT_EQ(test::ReadFile(unpacked / e.path().filename()), test::ReadFile(e.path())) << e.path();
    }
    int back = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(unpacked)) ++back;
    EXPECT_EQ(back, files);
    EXPECT_EQ(Tablo({"check", (out / "ZOLVASYS.lzw").string()}).status, 0);
}

// One file and one folder here give the "(1)" and "(1)" counts in the message; with no terminal to
// ask, the compile stops with status 1 before writing anything.
TEST_F(CompileFolder, NonEmptyFolderIsRefusedWithoutATerminalUnlessYes) {
    test::WriteFile(out / "old.txt", "x");
    fs::create_directories(out / "sub");
    const auto r = Compile();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("содержит файлы (1) и папки (1). Вы уверены, что хотите использовать данную папку?"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(out / "ZOLVASYS"));
    // With "--yes" the compile goes ahead, and old.txt keeps its content because the folder is
    // written into, not cleared.
    const auto yes = Compile({"--yes"});
    EXPECT_EQ(yes.status, 0) << yes.err;
    EXPECT_TRUE(fs::exists(out / "ZOLVASYS" / "Fonts.dat"));
    EXPECT_EQ(test::ReadFile(out / "old.txt"), "x");
}

TEST_F(CompileFolder, WrongCallsAndMissingProject) {
    // Without "--out" the call itself is wrong (status 2); a project file that does not exist is
    // an error of the run (status 1).
    EXPECT_EQ(Tablo({"compile", (dir / "empty.prj").string()}).status, 2);  // no --out
    EXPECT_EQ(Tablo({"compile", (dir / "none.prj").string(), "--out", out.string()}).status, 1);
}

TEST_F(CompileFolder, DamagedArchiveIsAnErrorAndWritesNothing) {
    ASSERT_EQ(Compile().status, 0);
    std::string bytes = test::ReadFile(out / "ZOLVASYS.lzw");
    // Flipping bit 0x40 of the middle byte must fail the checksum, and the target folder must not
    // be created.
    bytes[bytes.size() / 2] ^= 0x40;
    test::WriteFile(dir / "bad.lzw", bytes);
    const auto r = Tablo({"unpack", (dir / "bad.lzw").string(), (dir / "x").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("контрольная сумма"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "x"));
    // A project file given as an archive is a wrong call, status 2, not a checksum error.
    EXPECT_EQ(Tablo({"unpack", (dir / "empty.prj").string(), (dir / "x").string()}).status, 2);
}

}  // namespace
