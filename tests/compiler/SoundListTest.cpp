// Sound and video lists: device names, collisions, the caches and the copies.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "compiler/CompilerSoundList.h"
#include "compiler/CompilerVideoList.h"
#include "compiler/SmartDir.h"
#include "platform/Bytes.h"
#include "platform/Crc.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/StringFuncs.h"

namespace tablo {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Joins every listed file as its path, turned from CP1251 into UTF-8, then "=" and its device
// name, then ";", in the order Files() gives, so a whole list is checked with one string compare.
std::string Names(const TCompilerFileList& list) {
    std::string out;
    for (const auto& f : list.Files()) out += Cp1251ToUtf8(f.path) + "=" + f.deviceName + ";";
    return out;
}

// Builds one cache record: a length byte and the path, a length byte and the device name, then
// twelve zero bytes and "\r". Those twelve bytes take the place of the eight bytes and the
// four-byte CRC that follow the name in a saved record, as the layout test below shows.
std::string Record(const std::string& path, const std::string& name) {
    return std::string(1, static_cast<char>(path.size())) + path + std::string(1, static_cast<char>(name.size())) +
           name + std::string(12, '\0') + "\r";
}

class SoundListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each file holds "sound:" plus its own relative name, so no two contents, and so no two
        // content CRCs, are alike.
        for (const char* f : {"Остановка Центр.mp3", "a.mp3", "sub/a.mp3", "song108.mp3", "song202.mp3", "UPPER.MP3",
                              "x.wav", ".hidden/h.mp3"})
            WriteFile(tmp / f, std::string("sound:") + f);
    }
    TempDir tmp;
    std::string root = StoredPath(tmp.path());
};

TEST_F(SoundListTest, ScanNamesEverySoundAndResolvesCollisions) {
    TCompilerSoundList list(root, true);
    std::vector<int> progress;
    list.OnProgress = [&](int p) { progress.push_back(p); };
    list.Scan();
    // Hand-worked CRC-16/CMS digits of the relative paths; song108 and song202 share theirs (7XW0), so
    // the second one walked gets the suffix incremented.
    EXPECT_EQ(Names(list), ".\\a.mp3=a___TQ01;.\\song108.mp3=song7XW0;.\\song202.mp3=song7XW1;.\\sub\\a.mp3=a___0371;"
                           ".\\UPPER.MP3=UPPE" +
                               Base36(Crc16Cms(".\\UPPER.MP3"), 4, true) +
                               ";"
                               ".\\Остановка Центр.mp3=OSTA4NE0;");
    // Six, not eight: x.wav and the file under .hidden are not taken by the scan.
    EXPECT_EQ(list.FilesFound(), 6);
    EXPECT_EQ(progress.back(), 10000);
    EXPECT_TRUE(std::filesystem::exists(tmp / "Sounds.inf"));
    // DeviceName takes the path with a backslash and answers with the extension added, while
    // Names() shows the bare eight characters.
    EXPECT_EQ(list.DeviceName(JoinPath(root, "sub\\a.mp3")), "a___0371.mp3");
    EXPECT_EQ(list.DeviceName(JoinPath(root, "none.mp3")), "");
}

TEST_F(SoundListTest, CacheKeepsNamesAndItsRecordsAreAsWritten) {
    {
        // Which path asks first decides which one gets the unsuffixed name, so the cache must keep
        // the result rather than let a later scan redo it.
        TCompilerSoundList list(root, false);
        // song202 first this time: it takes 7XW0, and the cache remembers it.
        EXPECT_EQ(list.DeviceName(JoinPath(root, "song202.mp3")), "song7XW0.mp3");
        EXPECT_EQ(list.DeviceName(JoinPath(root, "song108.mp3")), "song7XW1.mp3");
        list.SaveCache();
    }
    const std::string cache = ReadFile(tmp / "Sounds.inf");
    const std::string p = ".\\song108.mp3";
    // Each record is 1 + path + 1 + 8 + 12 + 1 bytes; for ".\\song108.mp3" (13 bytes) that is 36,
    // so two records need at least 72. song108's record comes first although song202 was named
    // first.
    ASSERT_GE(cache.size(), 2 * (1 + p.size() + 1 + 8 + 12 + 1));
    EXPECT_EQ(cache.substr(0, 1 + p.size() + 1 + 8), std::string(1, static_cast<char>(p.size())) + p +
                                                         "\x08"
                                                         "song7XW1");
    // 1 + 13 + 1 + 8 + 8 = 31: the CRC of the file's content starts 8 bytes past the name, and
    // "\r" follows it.
    const size_t crcAt = 1 + p.size() + 1 + 8 + 8;
    EXPECT_EQ(cache.substr(crcAt, 5), [] {
        std::string s;
        AppendIntBytes(s, Crc32Mpeg2("sound:song108.mp3"), 4, true);
        return s + "\r";
    }());

    // The scan keeps both cached names, so song108 stays on 7XW1 even though it is walked first.
    TCompilerSoundList again(root, true);
    again.Scan();
    EXPECT_EQ(again.DeviceName(JoinPath(root, "song202.mp3")), "song7XW0.mp3");
    EXPECT_EQ(again.DeviceName(JoinPath(root, "song108.mp3")), "song7XW1.mp3");
}

TEST_F(SoundListTest, HostileCacheNamesAreDroppedAndTheFilesNamedAfresh) {
    // Each bad record is dropped: "..", a name with a backslash, song108's "dupl0000", and
    // gone.mp3's record. The last record ends after its path. Only song202's DUPL0000 survives.
    WriteFile(tmp / "Sounds.inf", Record(".\\a.mp3", "..") + Record(".\\song202.mp3", "DUPL0000") +
                                      Record(".\\song108.mp3", "dupl0000") + Record(".\\gone.mp3", "GONE0000") +
                                      Record(".\\sub\\a.mp3", "a\\b") + "\x09.\\x");
    TCompilerSoundList list(root, true);
    EXPECT_EQ(Names(list), ".\\song202.mp3=DUPL0000;");
    EXPECT_EQ(list.DeviceName(JoinPath(root, "a.mp3")), "a___TQ01.mp3");
    // DUPL0000 left 7XW0 free, so song108 now takes it.
    EXPECT_EQ(list.DeviceName(JoinPath(root, "song108.mp3")), "song7XW0.mp3");
}

// A cached name is kept only when the name generator could have made it for the entry's path.
TEST_F(SoundListTest, CachedNamesOfAnotherFormAreDropped) {
    const struct {
        std::string name;
        bool kept;
    } cases[] = {{"song7XW1", true},  {"son10000", true},      {"a___#$~`", false}, {Cp("нogiSFK0"), false},
                 {"song7XW", false},  {"song7XW10", false},    {"song7xw1", false}, {"so g7XW1", false},
                 {"so.g7XW1", false}, {"song7XW1.mp3", false}, {"#$~`0000", true}};
    for (const auto& c : cases) {
        WriteFile(tmp / "Sounds.inf", Record(".\\song108.mp3", c.name));
        TCompilerSoundList list(root, true);
        EXPECT_EQ(Names(list), c.kept ? ".\\song108.mp3=" + c.name + ";" : "") << Cp1251ToUtf8(c.name);
    }
}

TEST(VideoList, CachedNamesOfAnotherFormAreDropped) {
    TempDir tmp;
    WriteFile(tmp / "clip2.avi", "v");
    const struct {
        std::string name;
        bool kept;
    } cases[] = {{"clip2_94GP.avi", true},  {"clip2_94(gPavi", false},     {"clip2_94GP.AVI", false},
                 {"clip_94GP.avi", false},  {Cp("клип2_94GP.avi"), false}, {"clip2-94GP.avi", false},
                 {"cl p2_94GP.avi", false}, {"clip2_94GP0.avi", false}};
    for (const auto& c : cases) {
        WriteFile(tmp / "Video.nfo", Record(".\\clip2.avi", c.name));
        TCompilerVideoList list(StoredPath(tmp.path()));
        EXPECT_EQ(Names(list), c.kept ? ".\\clip2.avi=" + c.name + ";" : "") << Cp1251ToUtf8(c.name);
    }
}

// Files that a cache lists from outside the work folder are copied only when a playlist names them.
TEST(SoundListCopy, CopiesCachedFilesOnlyFromTheWorkFolderOrWhenNamed) {
    TempDir tmp;
    WriteFile(tmp / "work" / "in.mp3", "in");
    WriteFile(tmp / "sys.mp3", "sys");
    WriteFile(tmp / "sys2.mp3", "sys2");
    const std::string root = JoinPath(StoredPath(tmp.path()), "work");
    const std::string outside = JoinPath(StoredPath(tmp.path()), "sys.mp3");
    // Three records point into the work folder, to an absolute path outside it, and to a relative
    // path that leaves it through "..".
    WriteFile(tmp / "work" / "Sounds.inf",
              Record(".\\in.mp3", "in__0000") + Record(outside, "sys_0000") + Record(".\\..\\sys2.mp3", "sys20000"));
    TempDir out;
    const std::string sounds = StoredPath(out.path());
    TCompilerSoundList list(root, true);
    ASSERT_EQ(list.Files().size(), 3u);
    TSmartDir sd;
    // An empty result means no file is missing. Only in.mp3 is copied, because the outside files
    // have not yet been named by a playlist.
    EXPECT_TRUE(list.CopyAll(sd, sounds).empty());
    EXPECT_TRUE(std::filesystem::exists(out / "in__0000.mp3"));
    EXPECT_FALSE(std::filesystem::exists(out / "sys_0000.mp3"));
    EXPECT_FALSE(std::filesystem::exists(out / "sys20000.mp3"));
    // Asking for the outside file's name marks it wanted, so the next CopyAll copies it. sys2.mp3
    // is never asked for and stays uncopied.
    EXPECT_EQ(list.DeviceName(outside), "sys_0000.mp3");
    EXPECT_TRUE(list.CopyAll(sd, sounds).empty());
    EXPECT_EQ(ReadFile(out / "sys_0000.mp3"), "sys");
    EXPECT_FALSE(std::filesystem::exists(out / "sys20000.mp3"));
}

TEST_F(SoundListTest, FileOutsideTheWorkFolderKeepsItsFullPath) {
    TempDir other;
    WriteFile(other / "out.mp3", "x");
    const std::string full = JoinPath(StoredPath(other.path()), "out.mp3");
    TCompilerSoundList list(root, false);
    // Outside the root, the full path is kept, and the name's four digits come from the CRC of
    // that full path.
    EXPECT_EQ(list.DeviceName(full), "out_" + Base36(Crc16Cms(full), 4, true) + ".mp3");
    EXPECT_EQ(list.Files()[0].path, full);
}

TEST_F(SoundListTest, CopyAllCopiesOnceAcrossCompilations) {
    TempDir out;
    const std::string sounds = JoinPath(StoredPath(out.path()), "Sounds");
    std::filesystem::create_directories(out / "Sounds");
    {
        TCompilerSoundList list(root, false);
        list.DeviceName(JoinPath(root, "a.mp3"));
        list.DeviceName(JoinPath(root, "sub\\a.mp3"));
        TSmartDir sd;
        EXPECT_TRUE(list.CopyAll(sd, sounds).empty());
        // Both files are written the first time, and the smart folder leaves a .nfo manifest in
        // Sounds.
        EXPECT_EQ(sd.FilesWritten(), 2);
    }
    EXPECT_EQ(ReadFile(out / "Sounds" / "a___TQ01.mp3"), "sound:a.mp3");
    EXPECT_TRUE(std::filesystem::exists(out / "Sounds" / ".nfo"));
    TCompilerSoundList list(root, false);
    list.DeviceName(JoinPath(root, "a.mp3"));
    list.DeviceName(JoinPath(root, "sub\\a.mp3"));
    std::filesystem::remove(tmp / "sub" / "a.mp3");
    TSmartDir sd;
    // On the second run a.mp3 is skipped by the manifest, so nothing is written. The removed
    // source comes back as the one missing path.
    const auto missing = list.CopyAll(sd, sounds);
    EXPECT_EQ(sd.FilesWritten(), 0);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], JoinPath(root, "sub\\a.mp3"));
}

TEST(VideoList, NamesKeepTheWholeTitleAndTheExtension) {
    TempDir tmp;
    WriteFile(tmp / "Клип 1.avi", "v1");
    WriteFile(tmp / "b.mp4", "v2");
    WriteFile(tmp / "old.nfo", "x");
    WriteFile(tmp / "sub" / "c.avi", "not scanned");
    const std::string root = StoredPath(tmp.path());
    {
        TCompilerVideoList list(root);
        list.Scan();
        // The title is upper-cased and its Cyrillic letters written in Latin, with the space
        // becoming "_". old.nfo and the file in sub are not listed, and b.mp4 sorts before the
        // Cyrillic name.
        EXPECT_EQ(Names(list), ".\\b.mp4=b_" + Base36(Crc16Cms(".\\b.mp4"), 4, true) + ".mp4;.\\Клип 1.avi=KLIP_1_" +
                                   Base36(Crc16Cms(Cp(".\\Клип 1.avi")), 4, true) + ".avi;");
    }
    EXPECT_TRUE(std::filesystem::exists(tmp / "Video.nfo"));
    // With no Scan the list is read back from Video.nfo alone, so both names survive.
    TCompilerVideoList again(root);
    EXPECT_EQ(again.Files().size(), 2u);
    EXPECT_EQ(again.DeviceName(JoinPath(root, "b.mp4")), again.Files()[0].deviceName);
    EXPECT_EQ(again.DeviceName(JoinPath(root, "gone.mp4")), "");
}

// The scans of user folders (sounds, videos, slides) take no temporary of a safe save and remove the
// stale ones.
TEST(ListFolderTest, TemporariesAreSkippedAndStaleOnesRemoved) {
    TempDir tmp;
    WriteFile(tmp / "a.mp3", "a");
    WriteFile(tmp / ".tablo-stale000.tmp", "torn");
    WriteFile(tmp / ".tablo-STALE000.tmp", "a user's file");
    std::vector<std::string> files;
    // Only the lower-case temporary name is taken as a stale save and deleted. The upper-case one
    // is a user's file and is listed in sorted order.
    ListFolder(StoredPath(tmp.path()), &files, nullptr);
    EXPECT_EQ(files, (std::vector<std::string>{JoinPath(StoredPath(tmp.path()), ".tablo-STALE000.tmp"),
                                               JoinPath(StoredPath(tmp.path()), "a.mp3")}));
    EXPECT_FALSE(std::filesystem::exists(tmp / ".tablo-stale000.tmp"));
}

}  // namespace
}  // namespace tablo
