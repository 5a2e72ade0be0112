// Emptying the folders of the single-file controller's output, and the guard that keeps the sources of
// a compilation from being deleted with them.
#include <sys/stat.h>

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

// A link in the folder's place is removed, not followed: what it leads to stays, sources in it included.
TEST(ZolvaOutputFolderTest, ALinkInTheFoldersPlaceIsReplacedByAFolder) {
    TempDir dir;
    WriteFile(dir / "outside" / "Tablo.ini", "ini");
    fs::create_directories(dir / "out");
    fs::create_directory_symlink(dir / "outside", dir / "out" / "001");
    EmptyOutputFolder(dir / "out" / "001", {dir / "outside"});
    EXPECT_FALSE(fs::is_symlink(dir / "out" / "001"));
    EXPECT_TRUE(fs::is_directory(dir / "out" / "001"));
    EXPECT_EQ(ReadFile(dir / "outside" / "Tablo.ini"), "ini");
}

// The steps of writing a new set against a disk with 250 bytes left: the folders' old files are given
// back when emptied, new files take whole blocks, and the order counts.
TEST(ZolvaOutputFolderTest, TheNewSetMustFitAtEveryStep) {
    TempDir dir;
    WriteFile(dir / "A" / "old", std::string(4096, 'a'));
    WriteFile(dir / "B" / "old", std::string(4096, 'b'));
    fs::create_directories(dir / "L");
    fs::create_directory_symlink(dir / "B", dir / "L" / "link");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "A" / "old").c_str(), &st), 0);
    const uintmax_t grows = uintmax_t(st.st_blocks) * 512 + 300;  // A's new files: 300 more than its old
    const struct {
        uintmax_t block;
        std::vector<TOutputStep> steps;
        bool fits;
    } cases[] = {
        {100, {{{}, {1, 100}}}, true},       // two blocks of 100
        {100, {{{}, {1, 100, 50}}}, false},  // three
        {100, {{{}, {101, 100}}}, false},    // three
        {1, {{dir / "A", {grows - 100}}}, true},
        {1, {{dir / "A", {grows}}}, false},
        {1, {{dir / "A", {grows - 100}}, {dir / "B", {0}}}, true},
        {1, {{dir / "B", {}}, {dir / "A", {grows}}}, true},            // B emptied first gives back enough
        {1, {{dir / "A", {grows}}, {dir / "B", {}}}, false},           // ... but not when it comes after
        {1, {{dir / "L" / "link", {}}, {dir / "A", {grows}}}, false},  // a link gives nothing back
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TDiskSpaceProbe probe = [&](const fs::path&) { return TDiskSpace{250, cases[i].block}; };
        bool fits = true;
        try {
            CheckOutputSpace(dir.path(), cases[i].steps, probe);
        } catch (const TError& e) {
            fits = false;
            const std::string start = "Недостаточно места на диске: " + dir.path().string() + " (нужно ";
            EXPECT_EQ(std::string(e.what()).rfind(start, 0), 0u) << e.what();
        }
        EXPECT_EQ(fits, cases[i].fits) << "case " << i;
    }
    EXPECT_TRUE(fs::exists(dir / "A" / "old"));  // checking deletes nothing

    test::SmallDisk disk(1024 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const TDiskSpace space = DiskSpaceOf(disk.path());
    EXPECT_EQ(space.available, 1024u * 1024u);
    EXPECT_GT(space.block, 0u);
}

}  // namespace
}  // namespace tablo
