// Numbers in a fixed byte order, zero padding and the checked byte reader.
#include <gtest/gtest.h>

#include "platform/Bytes.h"
#include "platform/Error.h"

namespace tablo {
namespace {

// The third argument picks the order. With true, three bytes of 0x01020304 come low first as 04 03
// 02. With false, two bytes come high first as 03 04.
TEST(Bytes, IntBytesInEitherOrder) {
    std::string out;
    AppendIntBytes(out, 0x01020304, 3, true);
    AppendIntBytes(out, 0x01020304, 2, false);
    EXPECT_EQ(out, std::string("\x04\x03\x02\x03\x04", 5));
}

TEST(Bytes, BigEndianBytes) {
    EXPECT_EQ(BigEndianBytes(0x01020304, 2), "\x03\x04");
    EXPECT_EQ(BigEndianBytes(0x01020304, 4), "\x01\x02\x03\x04");
    // Only the low bytes are kept, most significant first: 258 is 0x0102, which in three bytes is
    // 00 01 02, and a count of 0 gives nothing.
    EXPECT_EQ(BigEndianBytes(258, 3), std::string("\0\x01\x02", 3));
    EXPECT_EQ(BigEndianBytes(7, 0), "");
}

TEST(Bytes, LittleEndianWritersAndPadding) {
    std::string out;
    AppendU8(out, 0xAB);
    AppendU16(out, 0x1234);
    AppendU32(out, 0xDEADBEEF);
    EXPECT_EQ(out, std::string("\xAB\x34\x12\xEF\xBE\xAD\xDE", 7));
    // PutLe32 overwrites in place without growing the string: bytes 1 to 4 become 04 03 02 01,
    // while AB in front and AD DE behind stay.
    PutLe32(out, 1, 0x01020304);
    EXPECT_EQ(out, std::string("\xAB\x04\x03\x02\x01\xAD\xDE", 7));
    EXPECT_EQ(ReadLe32(out, 1), 0x01020304u);
    // Bytes 5 and 6 are AD DE, read low first as 0xDEAD.
    EXPECT_EQ(ReadLe16(out, 5), 0xDEADu);
    // Short text is padded with zero bytes to the width, and longer text is cut to it.
    EXPECT_EQ(ZeroFilled("ab", 4), std::string("ab\0\0", 4));
    EXPECT_EQ(ZeroFilled("abcdef", 4), "abcd");
}

TEST(ByteReader, ReadsLittleEndianNumbersAndPieces) {
    const std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11xyz", 20);
    TByteReader in(bytes, "f.bin");
    EXPECT_EQ(in.U8(), 0x01);
    EXPECT_EQ(in.U16(), 0x0302);
    EXPECT_EQ(in.U32(), 0x07060504u);
    EXPECT_EQ(in.U64(), 0x0F0E0D0C0B0A0908u);
    // 1 + 2 + 4 + 8 bytes have been read, giving 15.
    EXPECT_EQ(in.Position(), 15u);
    // Skipping 0x10 and 0x11 leaves exactly the three letters, after which the reader is at the
    // end.
    in.Skip(2);
    EXPECT_EQ(in.Bytes(3), "xyz");
    EXPECT_TRUE(in.AtEnd());
}

// A read past the end is a clean error naming the file, and the reader stays where it was.
TEST(ByteReader, ReadPastTheEndNamesTheFile) {
    const std::string bytes("\x01\x02\x03", 3);
    // Each call builds a fresh reader over three bytes with the given kind word, reads one byte,
    // then tries the read under test. After a throw the position must still be 1.
    const auto message = [&](std::string_view kind, auto read) {
        TByteReader in(bytes, "route.dat", kind);
        in.U8();
        try {
            read(in);
        } catch (const TError& e) {
            EXPECT_EQ(in.Position(), 1u);
            return std::string(e.what());
        }
        return std::string("no error");
    };
    const std::string expected = "Файл route.dat повреждён: данные обрываются";
    EXPECT_EQ(message("Файл", [](TByteReader& in) { in.U32(); }), expected);
    EXPECT_EQ(message("Файл", [](TByteReader& in) { in.U64(); }), expected);
    EXPECT_EQ(message("Файл", [](TByteReader& in) { in.Bytes(3); }), expected);
    // A skip by the largest size_t must also be reported as running off the end.
    EXPECT_EQ(message("Файл", [](TByteReader& in) { in.Skip(static_cast<size_t>(-1)); }), expected);
    EXPECT_EQ(message("Архив", [](TByteReader& in) { in.Bytes(9); }), "Архив route.dat повреждён: данные обрываются");
    // U16 after U8 takes exactly the last two bytes, so it reaches the end without an error.
    EXPECT_EQ(message("Файл", [](TByteReader& in) { in.U16(); }), "no error");
}

}  // namespace
}  // namespace tablo
