// The safe save and the safe copy: links at the target, the temporary files and their cleaning, a full
// disk.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// What a message raised by work says, or "" when it raised none.
template <class Work>
std::string ErrorOf(Work work) {
    // Runs work and returns the text of a TError it throws; any other exception type passes
    // through, so an unrelated failure fails the test instead of reading as "".
    try {
        work();
    } catch (const TError& e) {
        return e.what();
    }
    return {};
}

// The names in a folder.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    // Directory iteration order is unspecified, so the names are sorted before they are compared
    // with a fixed vector.
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// WriteFileAtomicAt through the open folder of target.
void WriteAt(const fs::path& target, std::string_view bytes) {
    // O_DIRECTORY makes the open fail unless the parent is a folder; ASSERT_GE then returns from
    // WriteAt before any write is tried.
    const int dirFd = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirFd, 0);
    // The descriptor is closed on both the throwing and the normal path, and the exception is
    // rethrown so ErrorOf can still read its message.
    try {
        WriteFileAtomicAt(dirFd, target.filename().string(), target, bytes, TDurability::Generated);
    } catch (...) {
        ::close(dirFd);
        throw;
    }
    ::close(dirFd);
}

TEST(FileUtilTest, ALinkAtTheTargetIsReplacedNeverWrittenThrough) {
    TempDir dir;
    WriteFile(dir / "outside" / "precious.mp3", "precious");
    WriteFile(dir / "src.mp3", "sound");
    fs::create_directories(dir / "out");
    // Four entry points, each run against a fresh symlink that the loop below puts at the target
    // before each call.
    const std::function<void(const fs::path&)> writers[] = {
        [&](const fs::path& t) { WriteFileAtomic(t, "sound", TDurability::Generated); },
        [&](const fs::path& t) { WriteAt(t, "sound"); },
        [&](const fs::path& t) { CopyFileAtomic(dir / "src.mp3", t, TDurability::Generated); },
        [&](const fs::path& t) { EXPECT_TRUE(CopyFileIfChanged(dir / "src.mp3", t, TDurability::Generated)); },
    };
    for (const auto& write : writers) {
        const fs::path target = dir / "out" / "NAME0000.mp3";
        fs::remove(target);
        fs::create_symlink(dir / "outside" / "precious.mp3", target);
        write(target);
        // The target must now be a regular file holding "sound", while the file the link pointed
        // at keeps "precious": the link was replaced, not opened and written through.
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(ReadFile(target), "sound");
        EXPECT_EQ(ReadFile(dir / "outside" / "precious.mp3"), "precious");
    }
    // A link to a file that already holds the source's bytes is replaced too.
    WriteFile(dir / "outside" / "same.mp3", "sound");
    fs::remove(dir / "out" / "NAME0000.mp3");
    fs::create_symlink(dir / "outside" / "same.mp3", dir / "out" / "NAME0000.mp3");
    // True even though the linked file already holds "sound": when the target is a link, equal
    // bytes behind it do not count as unchanged.
    EXPECT_TRUE(CopyFileIfChanged(dir / "src.mp3", dir / "out" / "NAME0000.mp3"));
    EXPECT_FALSE(fs::is_symlink(dir / "out" / "NAME0000.mp3"));
    // A regular target with the same bytes is left alone.
    EXPECT_FALSE(CopyFileIfChanged(dir / "src.mp3", dir / "out" / "NAME0000.mp3"));
    // "sounD" has the same length as "sound", so only a byte-by-byte comparison can see the
    // change.
    WriteFile(dir / "src.mp3", "sounD");
    EXPECT_TRUE(CopyFileIfChanged(dir / "src.mp3", dir / "out" / "NAME0000.mp3"));
    EXPECT_EQ(ReadFile(dir / "out" / "NAME0000.mp3"), "sounD");
    // Only the target is left in out, so none of the writes above left a temporary behind.
    EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"NAME0000.mp3"});
}

TEST(FileUtilTest, ANameOfTwoHundredFiftyFiveBytesIsSavable) {
    TempDir dir;
    // 251 letters plus ".xml" make a 255-byte name, and both the save and the copy must still
    // succeed at that length.
    const fs::path target = dir / std::string(251, 'n').append(".xml");
    WriteFile(dir / "src", "copy");
    EXPECT_NO_THROW(WriteFileAtomic(target, "saved"));
    EXPECT_EQ(ReadFile(target), "saved");
    EXPECT_NO_THROW(CopyFileAtomic(dir / "src", target));
    EXPECT_EQ(ReadFile(target), "copy");
}

TEST(FileUtilTest, TemporaryNamesHaveOneFixedPattern) {
    // The true cases are ".tablo-", then exactly eight lower-case letters or digits, then ".tmp";
    // each false case breaks one part: upper case, seven or nine characters, no leading dot,
    // another extension, a dash, an unrelated name, or an empty name.
    const std::pair<const char*, bool> cases[] = {
        {".tablo-0a1b2c3z.tmp", true},   {".tablo-00000000.tmp", true},
        {".tablo-0A1B2C3Z.tmp", false},  {".tablo-0a1b2c3.tmp", false},
        {".tablo-0a1b2c3zz.tmp", false}, {"tablo-0a1b2c3z.tmp", false},
        {".tablo-0a1b2c3z.tmq", false},  {".tablo-0a1b-c3z.tmp", false},
        {"song.mp3.tmp123456", false},   {"", false},
    };
    for (const auto& [name, temporary] : cases) EXPECT_EQ(IsTemporaryName(name), temporary) << name;
}

TEST(FileUtilTest, StaleTemporariesGoBeforeASaveAndHeldOnesStay) {
    TempDir dir;
    // Of these names only the first two match the pattern; ".tablo-STALE000.tmp" has upper-case
    // letters and "a.tmp" has no prefix, so neither is ever a candidate.
    for (const char* name : {".tablo-stale000.tmp", ".tablo-held0000.tmp", ".tablo-STALE000.tmp", "a.tmp"})
        WriteFile(dir / name, "x");
    fs::create_directory(dir / ".tablo-folder00.tmp");
    fs::create_symlink(dir / "a.tmp", dir / ".tablo-link0000.tmp");
    // Another writer is still writing this one: it holds its lock.
    const int held = ::open((dir / ".tablo-held0000.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A held exclusive flock on the file stands for a writer that is still at work, so the cleanup
    // before a save has to leave it.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    WriteFileAtomic(dir / "doc.xml", "saved");
    // Only the unlocked, matching regular file is gone; the upper-case name, the matching folder,
    // the matching link, the locked file and a.tmp all remain.
    EXPECT_EQ(Names(dir.path()),
              (std::vector<std::string>{".tablo-STALE000.tmp", ".tablo-folder00.tmp", ".tablo-held0000.tmp",
                                        ".tablo-link0000.tmp", "a.tmp", "doc.xml"}));
    ::close(held);  // its writer died: now it is stale
    // Closing the descriptor drops its flock, so this cleanup may remove the file.
    RemoveStaleTemporaries(dir.path());
    EXPECT_FALSE(fs::exists(dir / ".tablo-held0000.tmp"));
}

TEST(FileUtilTest, AFullDiskIsReportedAsSuchWithTheFileName) {
    // Any write to /dev/full fails with "no space".
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // Every write to /dev/full fails with ENOSPC; the message must carry the name the caller
    // passed in, not the descriptor's real path.
    EXPECT_EQ(ErrorOf([&] { WriteAllBytes(full, "bytes", "/out/Sounds/A.mp3"); }),
              "Недостаточно места на диске: /out/Sounds/A.mp3");
    ::close(full);

    // A 64 KiB file system, so the 256 KiB content below cannot fit and each writer fails partway
    // through.
    test::SmallDisk disk(64 * 1024);
    // Mounting a tmpfs needs rights the machine may not give; without them only the /dev/full part
    // above runs.
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    TempDir dir;
    const std::string big(256 * 1024, 'b');
    WriteFile(dir / "big.mp3", big);
    WriteFile(disk / "doc.xml", "old");
    WriteFile(disk / "A.mp3", "old sound");
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomic(disk / "doc.xml", big); }),
              "Недостаточно места на диске: " + (disk / "doc.xml").string());
    EXPECT_EQ(ErrorOf([&] { WriteAt(disk / "doc.xml", big); }),
              "Недостаточно места на диске: " + (disk / "doc.xml").string());
    EXPECT_EQ(ErrorOf([&] { CopyFileAtomic(dir / "big.mp3", disk / "A.mp3", TDurability::Generated); }),
              "Недостаточно места на диске: " + (disk / "A.mp3").string());
    // After three failed writes both old files keep their bytes and the folder holds only them, so
    // no partial temporary stays on the full disk.
    EXPECT_EQ(ReadFile(disk / "doc.xml"), "old");
    EXPECT_EQ(ReadFile(disk / "A.mp3"), "old sound");
    EXPECT_EQ(Names(disk.path()), (std::vector<std::string>{"A.mp3", "doc.xml"}));
}

}  // namespace
}  // namespace tablo
