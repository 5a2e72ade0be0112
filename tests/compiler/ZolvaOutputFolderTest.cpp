// Emptying the folders of the single-file controller's output, and the guard that keeps the sources of
// a compilation from being deleted with them.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "compiler/ZolvaOutputFolder.h"
#include "platform/Error.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(ZolvaOutputFolderTest, EmptiesTheFolderAndLeavesItsNeighbours) {
    TempDir dir;
    const fs::path out = dir.path() / "ZOLVASYS";
    WriteFile(out / "old.dat", "x");
    WriteFile(out / "sub" / "deeper" / "f.txt", "y");
    WriteFile(dir.path() / "ZOLVASYS2" / "keep.txt", "k");
    EmptyOutputFolder(out, {dir.path() / "ZOLVASYS2", dir.path() / "work"});
    EXPECT_TRUE(fs::is_directory(out));
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_EQ(ReadFile(dir.path() / "ZOLVASYS2" / "keep.txt"), "k");

    const fs::path fresh = dir.path() / "a" / "001";
    EmptyOutputFolder(fresh, {});
    EXPECT_TRUE(fs::is_directory(fresh));
}

TEST(ZolvaOutputFolderTest, ASourceInsideStopsBeforeAnythingIsDeleted) {
    TempDir dir;
    const fs::path out = dir.path() / "Sounds";
    WriteFile(out / "a.mp3", "a");
    WriteFile(out / "work" / "Tablo.ini", "ini");
    fs::create_directories(dir.path() / "other");
    fs::create_directory_symlink(out / "work", dir.path() / "link");
    const fs::path cases[] = {
        out,
        out / "work",
        out / "work" / "Tablo.ini",
        dir.path() / "other" / ".." / "Sounds" / "a.mp3",
        dir.path() / "link",
        dir.path() / "link" / "not-there.mp3",
    };
    for (const fs::path& source : cases) {
        EXPECT_THROW(EmptyOutputFolder(out, {fs::path(), source}), TError) << source;
        EXPECT_EQ(ReadFile(out / "a.mp3"), "a");
        EXPECT_EQ(ReadFile(out / "work" / "Tablo.ini"), "ini");
    }
    try {
        EmptyOutputFolder(out, {out / "work"});
    } catch (const TError& e) {
        EXPECT_NE(std::string(e.what()).find("work"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Sounds"), std::string::npos);
    }
}

}  // namespace
}  // namespace tablo
