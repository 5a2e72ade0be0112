// The byte forms the full-set reader decodes, against bytes worked out by hand.
#include <gtest/gtest.h>

#include "flashdisk/DiskReading.h"
#include "flashdisk/FullSetRecords.h"

using namespace tablo;
using namespace std::string_literals;

TEST(FullSetRecords, ZoneRecords) {
    // 55°..56° N, 0.5° W..0.5° E (across the prime meridian), azimuth 90°: flags 1 (wraps) | (90/3 + 1) × 2
    // = 0x3F; 55 × 60 × 65536 = 0x0CE40000, 56° = 0x0D200000, -0.5° = 0xFFE20000, 0.5° = 0x001E0000.
    const std::string box = "\x3F\x0C\xE4\x00\x00\x0D\x20\x00\x00\xFF\xE2\x00\x00\x00\x1E\x00\x00"s;
    TDiskZone zone;
    EXPECT_EQ(fullset::DecodeZone(box, zone), "");
    EXPECT_TRUE(zone.present);
    EXPECT_DOUBLE_EQ(zone.latMin, 55);
    EXPECT_DOUBLE_EQ(zone.latMax, 56);
    EXPECT_DOUBLE_EQ(zone.lonMin, -0.5);
    EXPECT_DOUBLE_EQ(zone.lonMax, 0.5);
    EXPECT_EQ(zone.azimuth, 90);

    struct Case {
        std::string record;
        bool present;
        std::string problem;
    };
    const Case cases[] = {
        {std::string(17, '\xFF'), false, ""},  // a stop without a point
        {"\x3E" + box.substr(1), true, "признак перехода через меридиан не совпадает с долготами зоны"},
        {box.substr(0, 1) + box.substr(5, 4) + box.substr(1, 4) + box.substr(9), true, "неверные широты зоны"},
    };
    for (const Case& c : cases) {
        TDiskZone z;
        EXPECT_EQ(fullset::DecodeZone(c.record, z), c.problem);
        EXPECT_EQ(z.present, c.present);
    }
}

TEST(FullSetRecords, FramedBlocks) {
    // The empty font image 00 00 00, framed: length 03 00, the payload, CRC-16/UMTS of 03 00 00 00 00 = 0x0088.
    const std::string block = "\x03\x00\x00\x00\x00\x88\x00"s;
    EXPECT_EQ(FramedBlockProblem(block), "");
    EXPECT_EQ(FramedBlockProblem(block.substr(0, 6)), "длина блока 3 не совпадает с размером файла 6");
    EXPECT_EQ(FramedBlockProblem("\x03\x00\x00\x00\x00\x89\x00"s), "неверная контрольная сумма блока");
    EXPECT_EQ(FramedBlockProblem("\x00\x00"s), "файл короче заголовка блока (2 байт)");
    // A colour board's program: the end byte 250, then four colour bytes and the sofit byte.
    EXPECT_EQ(fullset::WithoutColourSuffix("\x80\x42\xFA\x30\x30\x39\x38\x00"s), "\x80\x42\xFA"s);
    EXPECT_EQ(fullset::WithoutColourSuffix("\x80\x42\x01\xFA"s), "\x80\x42\x01\xFA"s);
}
