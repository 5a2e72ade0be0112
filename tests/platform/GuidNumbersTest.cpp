/*
 * Checks GUID parsing, printing and generation, real and integer conversion that does not depend
 * on the locale, zero padding, and several FileUtil operations: skipping unchanged writes,
 * exact-content checks, failed atomic saves, whole-file and block reads, and file-system flushing.
 * The locale test puts back the LC_NUMERIC setting it changes, so later tests in the same process
 * see the setting they started with.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <clocale>
#include <set>

#include "TestSupport.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Guid.h"
#include "platform/Numbers.h"

using namespace tablo;

TEST(Guid, TextFormRoundTripsInUpperCase) {
    // Parse takes lower-case hex inside braces, while ToString always prints upper case.
    const auto g = TGuid::Parse("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ToString(), "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    EXPECT_EQ(g->Data1, 0x0A1B2C3Du);
    // Bytes() stores Data1 little-endian, so 0x0A1B2C3D starts with 0x3D; byte 8 is the first byte
    // of the "8293" group, which is stored in its written order.
    EXPECT_EQ(g->Bytes()[0], 0x3D);  // Data1 little-endian in memory
    EXPECT_EQ(g->Bytes()[8], 0x82);
    // Rejected in turn: empty text, no braces, a non-hex letter G, and a missing closing brace.
    for (const char* bad : {"", "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8FG}",
                            "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"})
        EXPECT_FALSE(TGuid::Parse(bad)) << bad;
}

TEST(Guid, NewGuidsAreDistinctVersion4) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const TGuid g = TGuid::New();
        // Data3 >> 12 leaves the top four bits, the version nibble, which must be 4.
        EXPECT_EQ(g.Data3 >> 12, 4);
        EXPECT_EQ(TGuid::Parse(g.ToString()), g);
        seen.insert(g.ToString());
    }
    // 1000 distinct texts out of 1000 calls, so no GUID repeats within the run.
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(Numbers, DecimalPointWhateverTheLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The pointer setlocale returns may be overwritten by the next setlocale call, so the name is
    // copied before the locale is switched.
    const std::string saved = old ? old : "C";
    // A locale with a decimal comma, when the machine has one; the result must not depend on it.
    std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(FormatReal(37.617633), "37.617633");
    // With no precision given, trailing zeros are dropped ("-1000"); with precision 6 they are
    // kept ("0.500000").
    EXPECT_EQ(FormatReal(-1000.0), "-1000");
    EXPECT_EQ(FormatReal(0.5, 6), "0.500000");
    EXPECT_EQ(ParseReal(" 55.75 "), 55.75);
    // A decimal comma is refused even while the locale uses one, and "nan" is refused as well.
    EXPECT_FALSE(ParseReal("55,75"));
    EXPECT_FALSE(ParseReal("nan"));
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Numbers, IntegersAsTheConversionFunctionsReadThem) {
    EXPECT_EQ(ParseInt("-12"), -12);
    // Both "0x" and "$" introduce hexadecimal: 0x1F gives 31 and $ff gives 255.
    EXPECT_EQ(ParseInt("0x1F"), 31);
    EXPECT_EQ(ParseInt("$ff"), 255);
    // "2147483648" is one more than the largest 32-bit int, so it is refused as an overflow; "$"
    // alone has no digits.
    for (const char* bad : {"", "12a", "--1", "1.5", "2147483648", "$"}) EXPECT_FALSE(ParseInt(bad)) << bad;
}

TEST(Numbers, ZeroPadded) {
    EXPECT_EQ(ZeroPadded(7, 3), "007");
    // The width is a minimum only: 1234 keeps all four digits at width 3.
    EXPECT_EQ(ZeroPadded(1234, 3), "1234");
    EXPECT_EQ(ZeroPadded(0, 0), "0");
}

TEST(FileUtil, WriteIfChangedLeavesTheSameBytesAlone) {
    test::TempDir dir;
    const auto path = dir / "a.bin";
    EXPECT_TRUE(WriteFileIfChanged(path, "abc"));
    // An hour back, so a rewrite would visibly move the modification time.
    const auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(path, stamp);
    EXPECT_FALSE(WriteFileIfChanged(path, "abc"));
    // Same bytes: false is returned and the old time is still there, so the file was not
    // rewritten.
    EXPECT_EQ(std::filesystem::last_write_time(path), stamp);
    // Equal size alone must not count as unchanged.
    EXPECT_TRUE(WriteFileIfChanged(path, "abd"));  // same size, other bytes
    EXPECT_EQ(test::ReadFile(path), "abd");
    // Empty content is written too, which empties the file.
    EXPECT_TRUE(WriteFileIfChanged(path, "", TDurability::Generated));
    EXPECT_EQ(test::ReadFile(path), "");
}

TEST(FileUtil, HoldsIsTrueOnlyForARegularFileOfExactlyTheseBytes) {
    test::TempDir dir;
    test::WriteFile(dir / "a.bin", "abc");
    test::WriteFile(dir / "empty", "");
    std::filesystem::create_directory(dir / "folder");
    // A FIFO with no writer; opening it to read would block, so a false result here also shows
    // FileHolds did not wait on it.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const struct {
        const char* file;
        std::string bytes;
        bool holds;
    } cases[] = {
        {"a.bin", "abc", true}, {"a.bin", "abd", false}, {"a.bin", "ab", false}, {"a.bin", "abcd", false},
        {"empty", "", true},    {"none", "", false},     {"folder", "", false},  {"pipe", "", false},
    };
    // Only a regular file of exactly these bytes holds; a shorter or longer file, a missing path,
    // a folder and a pipe all give false.
    for (const auto& c : cases) EXPECT_EQ(FileHolds(dir / c.file, c.bytes), c.holds) << c.file << " " << c.bytes;
    // Past the size of one read.
    std::string big(100000, 'x');
    test::WriteFile(dir / "big", big);
    EXPECT_TRUE(FileHolds(dir / "big", big));
    // Changing only the last byte checks that the comparison reaches the final block.
    big[99999] = 'y';
    EXPECT_FALSE(FileHolds(dir / "big", big));
}

TEST(FileUtil, FailedSaveLeavesTheOldFileWhole) {
    test::TempDir dir;
    const auto path = dir / "a.txt";
    WriteFileAtomic(path, "old");
    EXPECT_EQ(test::ReadFile(path), "old");
    EXPECT_THROW(WriteFileAtomic(dir / "missing" / "a.txt", "new"), TError);
    std::filesystem::create_directory(dir / "folder");
    // The target is an existing folder, so the final rename fails and the save throws.
    EXPECT_THROW(WriteFileAtomic(dir / "folder", "new"), TError);  // renaming over a folder fails
    EXPECT_EQ(test::ReadFile(path), "old");
    // Two entries, a.txt and folder, so neither failed save left a temporary in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // no temporary left
    EXPECT_THROW(ReadFileBytes(dir / "none"), TError);
    EXPECT_THROW(ReadFileBytes(dir / "folder"), TError);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_THROW(ReadFileBytes(dir / "pipe"), TError);  // refused, not waited on
    std::filesystem::remove(dir / "pipe");
    // Binary bytes come back whole, also past the first read's size.
    std::string bytes;
    // Values 0 to 250, NUL bytes included, so the reads must not stop at a zero byte.
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i % 251);
    WriteFileAtomic(dir / "b.bin", bytes);
    EXPECT_EQ(ReadFileBytes(dir / "b.bin"), bytes);
    std::string blocks;
    // ReadFileBlocks passes the file in pieces; joined in order they must give the whole file
    // back.
    ReadFileBlocks(dir / "b.bin", [&](std::string_view b) { blocks += b; });
    EXPECT_EQ(blocks, bytes);
    std::filesystem::remove(dir / "b.bin");
    // Flushing the folder's file system: fine for a folder and a file, an error naming a missing path.
    EXPECT_NO_THROW(FlushFileSystem(dir.path()));
    EXPECT_NO_THROW(FlushFileSystem(path));
    try {
        FlushFileSystem(dir / "none");
        ADD_FAILURE() << "no error for a missing path";
    } catch (const TError& e) {
        // The message must contain the missing path's name "none".
        EXPECT_NE(std::string(e.what()).find("none"), std::string::npos) << e.what();
    }
}
