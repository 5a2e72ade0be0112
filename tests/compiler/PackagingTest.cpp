// Checksums, framed blocks, the LZW code stream and the archive files, against bytes worked out by hand.
#include <gtest/gtest.h>

#include "CompiledTablesBytes.h"

#include "compiler/Archive.h"
#include "compiler/FramedBlock.h"
#include "compiler/Lzw.h"
#include "platform/Crc.h"
#include "platform/Error.h"

namespace tablo {
namespace {

using test::B;

std::string Le32(uint32_t v) {
    return B({static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF),
              static_cast<int>(v >> 24)});
}

TEST(Checksums, CheckValues) {
    EXPECT_EQ(Crc16Umts("123456789"), 0xFEE8);
    EXPECT_EQ(Crc16Cms("123456789"), 0xAEE7);
    EXPECT_EQ(Crc32Mpeg2("123456789"), 0x0376E6E7u);
}

TEST(FramedBlock, LengthPayloadCrc) {
    EXPECT_EQ(FramedBlock(""), B({0, 0, 0, 0}));
    EXPECT_EQ(FramedBlock("AB"), B({2, 0, 0x41, 0x42, 0x8A, 0xAF}));
    // The empty font image 00 00 00.
    EXPECT_EQ(FramedBlock(B({0, 0, 0})), B({3, 0, 0, 0, 0, 0x88, 0}));
    EXPECT_EQ(UnframeBlock(B({2, 0, 0x41, 0x42, 0x8A, 0xAF})), "AB");
    EXPECT_FALSE(UnframeBlock(B({2, 0, 0x41, 0x43, 0x8A, 0xAF})).has_value());
    EXPECT_FALSE(UnframeBlock(B({2, 0, 0x41})).has_value());
}

TEST(FramedBlock, LongestPayloadAndOneMore) {
    const std::string max(65535, 'x');
    const std::string framed = FramedBlock(max);
    EXPECT_EQ(framed.size(), 65539u);
    EXPECT_EQ(static_cast<uint8_t>(framed[0]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(framed[1]), 0xFF);
    EXPECT_THROW(FramedBlock(std::string(65536, 'x')), TError);
}

TEST(Lzw, FirstFileCodeStream) {
    TLzwEncoder enc;
    std::string out;
    enc.EncodeFile(B({0x41, 0x42, 0x41, 0x42}), out);
    // 0x41 in 8 bits, 0x42 in 9 bits, 0x100 in 9 bits, padded to 32 bits.
    EXPECT_EQ(out, B({0x41, 0x21, 0x40, 0x00}));
    EXPECT_EQ(enc.HighestCode(), 257u);
}

TEST(Lzw, EmptyFileGivesNoBytes) {
    TLzwEncoder enc;
    std::string out;
    enc.EncodeFile("", out);
    EXPECT_TRUE(out.empty());
    enc.EncodeFile("A", out);
    EXPECT_EQ(out, B({0x41}));
}

TEST(Lzw, SecondFileSharesTheDictionary) {
    // After "ABAB" the dictionary holds 256 = AB and 257 = BA, and the last string is AB. The first byte
    // of the next file gives ABA the code 258 without writing a code; "ABAB" then finds AB and ABA and
    // writes 258 (9 bits), assigns 259 = ABAB, and ends with B (9 bits): 100000010 001000010 + padding.
    TLzwEncoder enc;
    std::string first, second;
    enc.EncodeFile("ABAB", first);
    enc.EncodeFile("ABAB", second);
    EXPECT_EQ(second, B({0x81, 0x10, 0x80}));
    EXPECT_EQ(enc.HighestCode(), 259u);

    TLzwDecoder dec;
    EXPECT_EQ(dec.DecodeFile(first), "ABAB");
    EXPECT_EQ(dec.DecodeFile(second), "ABAB");
}

TEST(Lzw, RoundTripAcrossWidthsAndTheLearnLimit) {
    // Enough varied input to pass 9..16-bit codes, the 65535-code limit and the 1,000,000-byte limit,
    // split into files of different sizes (one empty).
    std::vector<std::string> files;
    uint32_t x = 12345;
    for (size_t size : {static_cast<size_t>(70000), static_cast<size_t>(0), static_cast<size_t>(1),
                        static_cast<size_t>(600000), static_cast<size_t>(500000), static_cast<size_t>(3)}) {
        std::string f;
        for (size_t i = 0; i < size; ++i) {
            x = x * 1103515245u + 12345u;
            f += static_cast<char>(i % 7 == 0 ? (x >> 16) & 0xFF : 'a' + (x >> 24) % 6);
        }
        files.push_back(f);
    }
    TLzwEncoder enc;
    std::vector<std::string> streams;
    for (const auto& f : files) {
        std::string s;
        enc.EncodeFile(f, s);
        streams.push_back(s);
    }
    EXPECT_EQ(enc.HighestCode(), 65535u);
    TLzwDecoder dec;
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(dec.DecodeFile(streams[i]), files[i]) << "file " << i;
}

TEST(Lzw, DecoderRefusesUnknownCodesAndEndlessExpansion) {
    TLzwEncoder enc;
    std::string stream;
    enc.EncodeFile(std::string(5000, 'a'), stream);
    EXPECT_LT(stream.size(), 200u);
    EXPECT_THROW(TLzwDecoder().DecodeFile(stream, 1000), TError);
    TLzwDecoder dec;
    // 0x41 in 8 bits, then code 300 in 9 bits: never assigned.
    EXPECT_THROW(dec.DecodeFile(B({0x41, 0x96, 0x00})), TError);
}

TEST(Archive, StoredArchiveOfOneFile) {
    TArchiveWriter w(false);
    w.AddFile("A.txt", "ABA");
    const std::string body = Le32(1) + B({5}) + "A.txt" + Le32(3) + "ABA";
    EXPECT_EQ(w.Finish(), body + Le32(0x327C0DD6));
    const auto entries = ReadArchive(w.Finish(), false, "x.pak");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "A.txt");
    EXPECT_EQ(entries[0].data, "ABA");
}

TEST(Archive, CompressedArchiveOfTwoFiles) {
    TArchiveWriter w(true);
    w.AddFile("a.bin", "ABAB");
    w.AddFile("b.bin", "ABAB");
    const std::string body = Le32(2) + B({5}) + "a.bin" + Le32(4) + B({0x41, 0x21, 0x40, 0x00}) + B({5}) + "b.bin" +
                             Le32(3) + B({0x81, 0x10, 0x80});
    EXPECT_EQ(w.Finish(), body + Le32(0x323D5C78));
    const auto entries = ReadArchive(w.Finish(), true, "x.lzw");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, "b.bin");
    EXPECT_EQ(entries[1].data, "ABAB");
}

TEST(Archive, HoldsExactlyTheFilesPackedInTheirOrder) {
    TArchiveWriter writer(true);
    writer.AddFile("a.dat", "ABABAB");
    writer.AddFile("b.dat", "BABA");
    const std::string archive = writer.Finish();
    using TFiles = std::vector<std::pair<std::string_view, std::string_view>>;
    EXPECT_TRUE(ArchiveHolds(archive, true, TFiles{{"a.dat", "ABABAB"}, {"b.dat", "BABA"}}));
    const TFiles others[] = {
        {{"a.dat", "ABABAB"}, {"b.dat", "BABB"}},                  // other content
        {{"a.dat", "ABABAB"}, {"B.DAT", "BABA"}},                  // other name
        {{"b.dat", "BABA"}, {"a.dat", "ABABAB"}},                  // other order
        {{"a.dat", "ABABAB"}},                                     // a file less
        {{"a.dat", "ABABAB"}, {"b.dat", "BABA"}, {"c.dat", "C"}},  // a file more
    };
    for (const TFiles& files : others) EXPECT_FALSE(ArchiveHolds(archive, true, files));
    std::string damaged = archive;
    damaged[damaged.size() - 1] ^= 1;  // the CRC trailer
    EXPECT_FALSE(ArchiveHolds(damaged, true, TFiles{{"a.dat", "ABABAB"}, {"b.dat", "BABA"}}));
    EXPECT_FALSE(ArchiveHolds(archive.substr(0, 10), true, TFiles{{"a.dat", "ABABAB"}}));
}

TEST(Archive, WriterRefusesNamesThatLeaveTheFolder) {
    TArchiveWriter w(false);
    for (const char* bad : {"", "..", "a\\b", "a/b", "C:x", "a\x01"}) EXPECT_THROW(w.AddFile(bad, "x"), TError) << bad;
    EXPECT_THROW(w.AddFile(std::string(256, 'a'), "x"), TError);
}

TEST(Archive, ReaderRefusesDamagedAndHostileArchives) {
    TArchiveWriter w(false);
    w.AddFile("A.txt", "ABA");
    const std::string good = w.Finish();
    auto withCrc = [](std::string body) { return body + Le32(Crc32Mpeg2(body)); };
    const std::vector<std::string> bad = {
        "",
        good.substr(0, good.size() - 1),                                     // cut short
        std::string(good).replace(10, 1, "X"),                               // CRC no longer fits
        withCrc(Le32(2) + B({5}) + "A.txt" + Le32(3) + "ABA"),               // count too high
        withCrc(Le32(1) + B({5}) + "A.txt" + Le32(300) + "ABA"),             // data length too long
        withCrc(Le32(1) + B({2}) + ".." + Le32(1) + "x"),                    // leaves the folder
        withCrc(Le32(1) + B({4}) + "a\\.." + Le32(1) + "x"),                 // separator
        withCrc(Le32(2) + B({1}) + "a" + Le32(0) + B({1}) + "A" + Le32(0)),  // same name twice
        withCrc(Le32(1) + B({1}) + "a" + Le32(1) + "x" + "junk"),            // bytes after the last file
    };
    for (size_t i = 0; i < bad.size(); ++i) EXPECT_THROW(ReadArchive(bad[i], false, "x.pak"), TError) << i;
}

}  // namespace
}  // namespace tablo
