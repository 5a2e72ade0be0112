// The smart folder: manifest records, the skip and delete rules, hostile manifests, packing.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "TestSupport.h"
#include "compiler/Archive.h"
#include "compiler/SmartDir.h"
#include "platform/Crc.h"
#include "platform/Paths.h"

namespace tablo {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::string Le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// One manifest record of an existing file: state 1.0 is the double 00 00 00 00 00 00 F0 3F.
std::string Record(const std::string& name, const std::string& content) {
    return std::string(1, static_cast<char>(name.size())) + name + std::string("\0\0\0\0\0\0\xF0\x3F", 8) +
           Le32(static_cast<uint32_t>(content.size())) + Le32(Crc32Mpeg2(content)) + "\r";
}

class SmartDirTest : public ::testing::Test {
protected:
    TempDir tmp;
    std::string dir = StoredPath(tmp.path());
    std::string In(const std::string& name) const { return JoinPath(dir, name); }
};

TEST_F(SmartDirTest, SameContentIsWrittenOnceAndTheManifestSaysSo) {
    TSmartDir sd;
    sd.WriteText(In("b.txt"), "hello");
    sd.WriteText(In("a.dat"), "xy");
    sd.WriteText(In("b.txt"), "hello");
    EXPECT_EQ(sd.FilesWritten(), 2);
    EXPECT_TRUE(sd.Changed());
    sd.SaveManifest();
    EXPECT_FALSE(sd.Changed());
    // Sorted by extension first: .dat before .txt.
    EXPECT_EQ(ReadFile(tmp / ".nfo"), Record("a.dat", "xy") + Record("b.txt", "hello"));

    // A later run loads the manifest and skips the unchanged file, rewrites the changed one.
    TSmartDir next;
    next.WriteText(In("b.txt"), "hello");
    next.WriteText(In("A.DAT"), "xz");  // the same entry as a.dat, as on the FAT disk
    EXPECT_EQ(next.FilesWritten(), 1);
    EXPECT_EQ(next.Entries().size(), 2u);
    EXPECT_EQ(ReadFile(tmp / "a.dat"), "xz");
}

// Files of the folder are found without regard to case, also files that another program puts there
// while the smart folder works in it (the folder's listing is not trusted once the folder changed).
TEST_F(SmartDirTest, FilesAreFoundWithoutRegardToCaseAlsoWhenAddedMeanwhile) {
    TSmartDir sd;
    sd.WriteText(In("one.evt"), "1");
    WriteFile(tmp / "TWO.EVT", "old");
    std::filesystem::last_write_time(tmp.path(), std::filesystem::last_write_time(tmp.path()) +
                                                     std::chrono::seconds(5));  // as a change in a later tick
    sd.WriteText(In("two.evt"), "2");
    sd.WriteText(In("ONE.EVT"), "11");
    EXPECT_EQ(ReadFile(tmp / "TWO.EVT"), "2");
    EXPECT_EQ(ReadFile(tmp / "one.evt"), "11");
    EXPECT_FALSE(std::filesystem::exists(tmp / "two.evt"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "ONE.EVT"));
    sd.WriteText(In("Two.Evt"), "");
    EXPECT_FALSE(std::filesystem::exists(tmp / "TWO.EVT"));
}

TEST_F(SmartDirTest, EmptyContentDeletesTheFileAndItsEntry) {
    TSmartDir sd;
    sd.WriteText(In("Groups.inf"), "abc");
    sd.WriteText(In("Groups.inf"), "");
    EXPECT_FALSE(std::filesystem::exists(tmp / "Groups.inf"));
    EXPECT_TRUE(sd.Entries().empty());
    sd.WriteText(In("Groups.inf"), "");  // nothing there: nothing happens
    EXPECT_FALSE(std::filesystem::exists(tmp / "Groups.inf"));
}

TEST_F(SmartDirTest, FileRemovedOutsideTheProgramIsWrittenAgain) {
    {
        TSmartDir sd;
        sd.WriteText(In("x.txt"), "data");
        sd.SaveManifest();
    }
    std::filesystem::remove(tmp / "x.txt");
    TSmartDir sd;
    sd.SwitchTo(dir);
    EXPECT_TRUE(sd.Entries().empty());  // dropped on load
    sd.WriteText(In("x.txt"), "data");
    EXPECT_EQ(ReadFile(tmp / "x.txt"), "data");

    // The same within one run: the entry alone never skips a write of a missing file.
    std::filesystem::remove(tmp / "x.txt");
    sd.WriteText(In("x.txt"), "data");
    EXPECT_EQ(ReadFile(tmp / "x.txt"), "data");
}

TEST_F(SmartDirTest, HostileAndDamagedManifestsAreReadAsFarAsTheyAreSafe) {
    WriteFile(tmp / "a.txt", "one");
    WriteFile(tmp / "b.txt", "two");
    WriteFile(tmp / "sub" / "c.txt", "three");
    std::string manifest = Record("a.txt", "one") + Record("..", "") + Record("sub\\c.txt", "three") +
                           Record("A.TXT", "one") + Record("ghost.txt", "x") + Record("b.txt", "two");
    manifest += "\x05"
                "c.txt"
                "\x01\x02";  // cut short
    WriteFile(tmp / ".nfo", manifest);
    TSmartDir sd;
    sd.SwitchTo(dir);
    ASSERT_EQ(sd.Entries().size(), 2u);
    EXPECT_EQ(sd.Entries()[0].name, "a.txt");
    EXPECT_EQ(sd.Entries()[1].name, "b.txt");
    EXPECT_EQ(sd.Entries()[1].info.crc, Crc32Mpeg2("two"));
}

TEST_F(SmartDirTest, EntryWithoutKnownStateGetsItsCrcFromTheFile) {
    WriteFile(tmp / "a.txt", "one");
    std::string rec = Record("a.txt", "zzz");
    rec.replace(6, 8, std::string(8, '\0'));  // state 0.0, wrong CRC
    WriteFile(tmp / ".nfo", rec);
    TSmartDir sd;
    sd.SwitchTo(dir);
    ASSERT_EQ(sd.Entries().size(), 1u);
    EXPECT_EQ(sd.Entries()[0].info.state, 1.0);
    EXPECT_EQ(sd.Entries()[0].info.crc, Crc32Mpeg2("one"));
}

TEST_F(SmartDirTest, CopySkipsWhenTheTargetShowsTheSourceCrc) {
    WriteFile(tmp / "src" / "s.mp3", "sound");
    const std::string src = JoinPath(In("src"), "s.mp3");
    const std::string dst = JoinPath(In("Sounds"), "NAME0000.mp3");
    std::filesystem::create_directories(tmp / "Sounds");
    TSmartDir sd;
    EXPECT_TRUE(sd.CopyFile(src, dst));
    EXPECT_TRUE(sd.CopyFile(src, dst, Crc32Mpeg2("sound")));
    EXPECT_EQ(sd.FilesWritten(), 1);
    std::filesystem::remove(tmp / "Sounds" / "NAME0000.mp3");
    EXPECT_TRUE(sd.CopyFile(src, dst));
    EXPECT_EQ(sd.FilesWritten(), 2);
    EXPECT_EQ(ReadFile(tmp / "Sounds" / "NAME0000.mp3"), "sound");
    EXPECT_FALSE(sd.CopyFile(JoinPath(In("src"), "missing.mp3"), dst));
}

TEST_F(SmartDirTest, PackWritesTheArchiveBesideTheFolderAndRegistersIt) {
    std::filesystem::create_directories(tmp / "ZOLVASYS");
    WriteFile(tmp / "ZOLVASYS" / "stale.dat", "not listed");
    TSmartDir sd;
    sd.WriteText(JoinPath(In("ZOLVASYS"), "Fonts.dat"), "F");
    sd.WriteText(JoinPath(In("ZOLVASYS"), "Brigh.dat"), "B");
    EXPECT_EQ(sd.Pack(false), In("ZOLVASYS.pak"));
    EXPECT_EQ(sd.Folder(), dir);
    EXPECT_FALSE(std::filesystem::exists(tmp / "ZOLVASYS" / ".nfo"));
    const std::string archive = ReadFile(tmp / "ZOLVASYS.pak");
    const auto entries = ReadArchive(archive, false, "ZOLVASYS.pak");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Brigh.dat");
    EXPECT_EQ(entries[1].name, "Fonts.dat");
    EXPECT_EQ(ReadFile(tmp / ".nfo"), Record("ZOLVASYS.pak", archive));
}

// A compressed archive that already holds the folder's files is kept; one that is damaged or that holds
// other files is packed again.
TEST_F(SmartDirTest, PackKeepsAnArchiveThatHoldsTheFolderAndRepacksAnyOther) {
    const std::string folder = In("000");
    const auto pack = [&](TSmartDir& sd, const std::string& event) {
        sd.WriteText(JoinPath(folder, "1.evt"), event);
        sd.WriteText(JoinPath(folder, "Dir.inf"), "D");
        sd.Pack(true);
    };
    std::filesystem::create_directories(tmp / "000");
    TSmartDir sd;
    pack(sd, "ABABAB");
    const std::string archive = ReadFile(tmp / "000.lzw");
    const auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(tmp / "000.lzw", stamp);

    TSmartDir next;
    pack(next, "ABABAB");
    EXPECT_EQ(next.FilesWritten(), 0);
    EXPECT_EQ(std::filesystem::last_write_time(tmp / "000.lzw"), stamp);
    EXPECT_EQ(ReadFile(tmp / ".nfo"), Record("000.lzw", archive));

    std::string damaged = archive;
    damaged[6] ^= 0x40;  // in the first name
    WriteFile(tmp / "000.lzw", damaged);
    pack(next, "ABABAB");
    EXPECT_EQ(ReadFile(tmp / "000.lzw"), archive);

    pack(next, "ABABAC");
    const auto entries = ReadArchive(ReadFile(tmp / "000.lzw"), true, "000.lzw");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].data, "ABABAC");
    EXPECT_EQ(ReadFile(tmp / ".nfo"), Record("000.lzw", ReadFile(tmp / "000.lzw")));
}

// A link in the output named like an output file is replaced by the file, never written through; also
// when the file it leads to holds the very bytes and the manifest says so.
TEST_F(SmartDirTest, ALinkNamedLikeAnOutputFileIsReplacedNotWrittenThrough) {
    WriteFile(tmp / "src" / "s.mp3", "sound");
    WriteFile(tmp / "outside" / "other.mp3", "precious");
    WriteFile(tmp / "outside" / "same.mp3", "sound");
    WriteFile(tmp / "Sounds" / ".nfo", Record("NAME0000.mp3", "sound") + Record("a.txt", "sound"));
    const std::function<void(TSmartDir&, const std::string&)> writes[] = {
        [&](TSmartDir& sd, const std::string& name) { sd.CopyFile(JoinPath(In("src"), "s.mp3"), name); },
        [&](TSmartDir& sd, const std::string& name) { sd.WriteText(name, "sound"); },
    };
    for (const char* outside : {"other.mp3", "same.mp3"}) {
        for (const auto& write : writes) {
            for (const char* name : {"NAME0000.mp3", "a.txt"}) {
                const auto target = tmp / "Sounds" / name;
                std::filesystem::remove(target);
                std::filesystem::create_symlink(tmp / "outside" / outside, target);
                TSmartDir sd;
                write(sd, JoinPath(In("Sounds"), name));
                EXPECT_FALSE(std::filesystem::is_symlink(target)) << outside << " " << name;
                EXPECT_EQ(ReadFile(target), "sound");
            }
        }
    }
    EXPECT_EQ(ReadFile(tmp / "outside" / "other.mp3"), "precious");
    EXPECT_EQ(ReadFile(tmp / "outside" / "same.mp3"), "sound");
}

// Temporaries of the safe save are no files of the folder: stale ones go when the folder is listed,
// one still being written stays, and neither is packed.
TEST_F(SmartDirTest, TemporariesAreNoFilesOfTheFolder) {
    std::filesystem::create_directories(tmp / "000");
    WriteFile(tmp / "000" / ".tablo-stale000.tmp", "torn");
    WriteFile(tmp / "000" / ".tablo-held0000.tmp", "being written");
    const int held = ::open((tmp / "000" / ".tablo-held0000.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    WriteFile(tmp / "000" / "a.txt", "A");  // a slide folder's file: registered, not written
    TSmartDir sd;
    sd.Register(JoinPath(In("000"), "a.txt"));
    sd.Pack(false);
    ::close(held);
    EXPECT_FALSE(std::filesystem::exists(tmp / "000" / ".tablo-stale000.tmp"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "000" / ".tablo-held0000.tmp"));
    const auto entries = ReadArchive(ReadFile(tmp / "000.pak"), false, "000.pak");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a.txt");
}

}  // namespace
}  // namespace tablo
