// The checksums of the device files.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Crc.h"

namespace tablo {
namespace {

// Each variant gives its own fixed value for the same nine-digit text.
TEST(Crc, CheckValuesOfTheThreeVariants) {
    EXPECT_EQ(Crc16Umts("123456789"), 0xFEE8);
    EXPECT_EQ(Crc16Cms("123456789"), 0xAEE7);
    EXPECT_EQ(Crc32Mpeg2("123456789"), 0x0376E6E7u);
    // The steps chain: a text checksummed in two pieces gives the same value.
    EXPECT_EQ(Crc32("6789", Crc32("12345", 0xFFFFFFFF)), 0x0376E6E7u);
    EXPECT_EQ(Crc16Step(0, 0x01), 0x8005);
}

// Every start offset 0 to 7 and every length to the end is compared with the byte-at-a-time steps.
// Lengths not a multiple of eight and misaligned starts are both covered, and the nonzero seeds
// show the start value is carried through.
TEST(Crc, EightBytesAtATimeMatchTheSingleStep) {
    std::string bytes;
    // i * 37 + 11 wraps inside char, giving 40 varied byte values.
    for (int i = 0; i < 40; ++i) bytes += static_cast<char>(i * 37 + 11);
    for (size_t from = 0; from < 8; ++from) {
        for (size_t len = 0; from + len <= bytes.size(); ++len) {
            uint32_t expected = 0x12345678;
            uint16_t expected16 = 0xA5C3;
            for (size_t i = from; i < from + len; ++i) {
                expected = Crc32Step(expected, static_cast<uint8_t>(bytes[i]));
                expected16 = Crc16Step(expected16, static_cast<uint8_t>(bytes[i]));
            }
            // ASSERT stops at the first mismatch, so one fault does not flood the output across
            // hundreds of lengths.
            ASSERT_EQ(Crc32(std::string_view(bytes).substr(from, len), 0x12345678), expected) << from << " " << len;
            ASSERT_EQ(Crc16(std::string_view(bytes).substr(from, len), 0xA5C3), expected16) << from << " " << len;
        }
    }
}

TEST(Crc, WideTextIsItsLittleEndianFormWithByteOrderMark) {
    const std::u16string text = u"Ж1";  // U+0416, U+0031
    // The expected bytes are FF FE, then each code unit low byte first: 16 04 for Ж and 31 00 for
    // 1.
    EXPECT_EQ(Crc32Wide(text, 0xFFFFFFFF), Crc32Mpeg2(std::string("\xFF\xFE\x16\x04\x31\x00", 6)));
}

TEST(Crc, FileChecksum) {
    test::TempDir dir;
    // A missing file is not an error here: like an empty file, it returns the start value
    // 0xFFFFFFFF untouched.
    EXPECT_EQ(Crc32File(dir / "missing.bin"), 0xFFFFFFFFu);
    test::WriteFile(dir / "empty.bin", "");
    EXPECT_EQ(Crc32File(dir / "empty.bin"), 0xFFFFFFFFu);
    // Longer than one read block.
    std::string big(70000, 'x');
    big += "123456789";
    test::WriteFile(dir / "big.bin", big);
    // Read piece by piece, the 70009 bytes give the same value as checksumming the whole text at
    // once.
    EXPECT_EQ(Crc32File(dir / "big.bin"), Crc32Mpeg2(big));
    test::WriteFile(dir / "check.bin", "123456789");
    EXPECT_EQ(Crc32File(dir / "check.bin"), 0x0376E6E7u);
}

}  // namespace
}  // namespace tablo
