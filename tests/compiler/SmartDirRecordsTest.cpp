// What the smart folder keeps of its archives in the user's cache folder: an archive is only taken as
// unchanged while its file provably holds what was packed; a damaged records file is ignored; the output
// is the same with and without records.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "TestSupport.h"
#include "compiler/Archive.h"
#include "compiler/SmartDir.h"
#include "platform/FileRecords.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Sets an environment variable (or unsets it) for the life of the object.
class TEnv {
public:
    TEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~TEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Waits until the kernel's clock has passed the file's last change, so that its bytes can be checked.
void WaitPastChange(const fs::path& file) {
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    const int64_t changed = std::max(st.st_ctim.tv_sec * int64_t{1'000'000'000} + st.st_ctim.tv_nsec,
                                     st.st_mtim.tv_sec * int64_t{1'000'000'000} + st.st_mtim.tv_nsec);
    while (TFileRecords::CoarseNow() <= changed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Changes one byte of the file in place and gives it back its modification time: same size, same time.
void ChangeInPlaceKeepingTime(const fs::path& file, size_t at) {
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    std::string bytes = ReadFile(file);
    ASSERT_LT(at, bytes.size());
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    const TClockTime times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, st.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, st.st_mtim.tv_nsec);
}

class SmartDirRecordsTest : public ::testing::TestWithParam<bool> {
protected:
    TempDir tmp;
    std::string dir = StoredPath(tmp.path() / "out");
    fs::path cache = tmp / "cache";
    // With records: the cache in a folder of the test; without: no cache folder at all.
    TEnv xdg{"XDG_CACHE_HOME", GetParam() ? std::optional<std::string>(cache.native()) : std::nullopt};
    TEnv home{"HOME",
              GetParam() ? std::optional<std::string>(std::getenv("HOME") ? std::getenv("HOME") : "/") : std::nullopt};

    // One compilation's packing: a compressed and a stored archive of two files each, records saved.
    struct TRun {
        std::string lzw, pak, manifest;
        int written = 0;
    };
    TRun Pack(const std::string& event) {
        TSmartDir sd;
        for (const char* folder : {"000", "ZOLVASYS"}) {
            fs::create_directories(tmp / "out" / folder);
            sd.WriteText(JoinPath(JoinPath(dir, folder), "1.evt"), event);
            sd.WriteText(JoinPath(JoinPath(dir, folder), "Dir.inf"), "DDDDDDDD");
            sd.Pack(std::string(folder) == "000");
        }
        WaitPastChange(tmp / "out" / "000.lzw");
        WaitPastChange(tmp / "out" / "ZOLVASYS.pak");
        sd.SaveRecords();
        return {ReadFile(tmp / "out" / "000.lzw"), ReadFile(tmp / "out" / "ZOLVASYS.pak"),
                ReadFile(tmp / "out" / ".nfo"), sd.FilesWritten()};
    }
};

TEST_P(SmartDirRecordsTest, ArchivesChangedInPlaceAreWrittenAgainAndOutputsDoNotDependOnRecords) {
    const TRun first = Pack("ABABABAB");
    EXPECT_EQ(ReadArchive(first.lzw, true, "000.lzw")[0].data, "ABABABAB");
    EXPECT_EQ(ReadArchive(first.pak, false, "ZOLVASYS.pak")[0].data, "ABABABAB");
    // Records go to the cache folder given by XDG_CACHE_HOME, and only there.
    const fs::path records = cache / "tablo" / "files";
    if (GetParam()) {
        ASSERT_TRUE(fs::exists(TFileRecords::RecordsFile(fs::canonical(tmp / "out").native())));
        EXPECT_EQ(TFileRecords::RecordsFile(fs::canonical(tmp / "out").native()).parent_path(), records);
    } else {
        EXPECT_FALSE(fs::exists(cache));
    }

    // Nothing changed: nothing is written.
    const TRun same = Pack("ABABABAB");
    EXPECT_EQ(same.written, 0);
    EXPECT_EQ(same.lzw, first.lzw);
    EXPECT_EQ(same.pak, first.pak);
    EXPECT_EQ(same.manifest, first.manifest);

    // Archives changed in place, of the same size and with their time given back, are written again.
    ChangeInPlaceKeepingTime(tmp / "out" / "000.lzw", 20);
    ChangeInPlaceKeepingTime(tmp / "out" / "ZOLVASYS.pak", 20);
    const TRun mended = Pack("ABABABAB");
    EXPECT_EQ(mended.written, 2);
    EXPECT_EQ(mended.lzw, first.lzw);
    EXPECT_EQ(mended.pak, first.pak);
    EXPECT_EQ(mended.manifest, first.manifest);

    // A file of the folder changed: its archives are packed again.
    const TRun changed = Pack("ABABABAC");
    EXPECT_EQ(changed.written, 4);
    EXPECT_EQ(ReadArchive(changed.lzw, true, "000.lzw")[0].data, "ABABABAC");
    EXPECT_EQ(ReadArchive(changed.pak, false, "ZOLVASYS.pak")[0].data, "ABABABAC");
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutRecords, SmartDirRecordsTest, ::testing::Bool());

// The records file of one file, worked out by hand (all numbers little-endian), then its damaged forms.
TEST(FileRecordsTest, BytesOfOneRecordAndDamagedFormsAreRefused) {
    TFileRecord r;
    r.stamp = {0x0102, 0x0304, 0x0506, 0x0708, 0x090A};
    r.crc = 0xA1B2C3D4;
    for (size_t i = 0; i < r.content.size(); ++i) {
        r.content[i] = static_cast<uint8_t>(0x10 + i);
        r.key[i] = static_cast<uint8_t>(0x30 + i);
    }
    const std::string bytes = TFileRecords::Bytes("/o", {{"a.lzw", r}});
    std::string expected = "Tablo file records 1\n";
    expected += std::string("\x02\0\0\0/o", 6);                                      // the folder's real path
    expected += std::string("\x01\0\0\0", 4);                                        // one record
    expected += std::string("\x05\0a.lzw", 7);                                       // its name
    expected += std::string("\x02\x01\0\0\0\0\0\0", 8);                              // size
    expected += std::string("\x04\x03\0\0\0\0\0\0", 8);                              // modification time
    expected += std::string("\x06\x05\0\0\0\0\0\0", 8);                              // change time
    expected += std::string("\x08\x07\0\0\0\0\0\0", 8);                              // inode
    expected += std::string("\x0A\x09\0\0\0\0\0\0", 8);                              // device
    expected += "\xD4\xC3\xB2\xA1";                                                  // CRC
    expected += "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F";  // content hash
    expected += "0123456789:;<=>?";                                                  // key
    ASSERT_EQ(bytes.substr(0, bytes.size() - 16), expected);
    const THash128 trailer = Hash128(expected);
    EXPECT_EQ(bytes.substr(expected.size()), std::string(trailer.begin(), trailer.end()));

    std::map<std::string, TFileRecord> read;
    ASSERT_TRUE(TFileRecords::Parse(bytes, "/o", read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read["a.lzw"].stamp, r.stamp);
    EXPECT_EQ(read["a.lzw"].key, r.key);

    std::string flipped = bytes;
    flipped[40] ^= 0x01;
    const std::string damaged[] = {"",
                                   bytes.substr(0, 30),
                                   bytes.substr(0, bytes.size() - 1),
                                   flipped,
                                   std::string(bytes.size(), '\0'),
                                   "Tablo file records 2\n" + bytes.substr(21)};
    for (const std::string& d : damaged) {
        EXPECT_FALSE(TFileRecords::Parse(d, "/o", read)) << d.size();
        EXPECT_TRUE(read.empty());
    }
    EXPECT_FALSE(TFileRecords::Parse(bytes, "/other", read)) << "another folder's records";
}

// A damaged records file in the cache is ignored: the archive is checked as without records.
TEST(FileRecordsTest, DamagedRecordsFileIsIgnored) {
    TempDir tmp;
    TEnv xdg("XDG_CACHE_HOME", (tmp / "cache").native());
    fs::create_directories(tmp / "out" / "000");
    const std::string dir = StoredPath(tmp.path() / "out");
    const auto pack = [&] {
        TSmartDir sd;
        sd.WriteText(JoinPath(JoinPath(dir, "000"), "1.evt"), "ABABABAB");
        sd.Pack(true);
        WaitPastChange(tmp / "out" / "000.lzw");
        sd.SaveRecords();
        return sd.FilesWritten();
    };
    pack();
    const std::string archive = ReadFile(tmp / "out" / "000.lzw");
    const fs::path file = TFileRecords::RecordsFile(fs::canonical(tmp / "out").native());
    const std::string records = ReadFile(file);
    ASSERT_FALSE(records.empty());
    for (size_t cut : {size_t{0}, size_t{10}, records.size() / 2, records.size() - 1}) {
        WriteFile(file, records.substr(0, cut));
        ChangeInPlaceKeepingTime(tmp / "out" / "000.lzw", 12);
        EXPECT_EQ(pack(), 1) << cut;
        EXPECT_EQ(ReadFile(tmp / "out" / "000.lzw"), archive) << cut;
    }
}

}  // namespace
}  // namespace tablo
