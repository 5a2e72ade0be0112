// The events, scripts and zones tables of a route direction and the compiled board program, against
// bytes worked out by hand. CRC-16/UMTS values were computed bit by bit (polynomial 0x8005, initial 0):
// 02 00 41 42 -> 0xAF8A, 01 00 FA -> 0x820B.
#include <gtest/gtest.h>

#include "CompiledTablesBytes.h"
#include "compiler/CompiledTables.h"
#include "compiler/ScriptData.h"

namespace tablo {
namespace {

using test::B;

// Every table begins with a 16-bit little-endian count of its entries, so an empty table is just
// the two zero bytes.
TEST(CompiledTablesTest, EmptyTablesAreTheCountAlone) {
    EXPECT_EQ(TEventsTable().Build()->Bytes(), B({0, 0}));
    EXPECT_EQ(TScriptsTable().Build()->Bytes(), B({0, 0}));
    EXPECT_EQ(TZonesList().Build()->Bytes(), B({0, 0}));
}

// Add returns the new entry's index. Each head entry is 6 bytes: a 32-bit little-endian offset
// from the table start, then a 16-bit length.
TEST(CompiledTablesTest, EventsTableHeadsThenTexts) {
    TEventsTable events;
    EXPECT_EQ(events.Add("AB"), 0);
    EXPECT_EQ(events.Add(""), 1);
    EXPECT_EQ(events.Add("C"), 2);
    // Texts start at 2 + 6 * 3 = 20; the empty text takes no bytes.
    EXPECT_EQ(events.Build()->Bytes(), B({3,   0,                 //
                                          20,  0,   0,  0, 2, 0,  //
                                          22,  0,   0,  0, 0, 0,  //
                                          22,  0,   0,  0, 1, 0,  //
                                          'A', 'B', 'C'}));
    // Clear drops every entry, so indices start again at 0; with one entry the text lies at 2 + 6
    // = 8.
    events.Clear();
    EXPECT_EQ(events.Add("X"), 0);
    EXPECT_EQ(events.Build()->Bytes(), B({1, 0, 8, 0, 0, 0, 1, 0, 'X'}));
}

// A script entry is 8 bytes: offset, length, then the CRC of the framed block (length bytes 02 00
// and then the data), stored low byte first, so 0xAF8A becomes 8A AF. With one entry the program
// starts at 2 + 8 = 10.
TEST(CompiledTablesTest, ScriptsTableCarriesTheFramedBlockCrc) {
    TScriptsTable scripts;
    EXPECT_EQ(scripts.Add(B({0x41, 0x42})), 0);
    EXPECT_EQ(scripts.Build()->Bytes(), B({1, 0, 10, 0, 0, 0, 2, 0, 0x8A, 0xAF, 0x41, 0x42}));
    // Adding after a Build is allowed, and the next Build lays out every offset again for both
    // entries.
    EXPECT_EQ(scripts.Add(B({0xFA})), 1);
    // Programs start at 2 + 8 * 2 = 18.
    EXPECT_EQ(scripts.Build()->Bytes(), B({2,    0,                               //
                                           18,   0,    0,   0, 2, 0, 0x8A, 0xAF,  //
                                           20,   0,    0,   0, 1, 0, 0x0B, 0x82,  //
                                           0x41, 0x42, 0xFA}));
}

// A missing zone is written as 17 bytes of 0xFF. Each 21-byte record then holds two 16-bit
// little-endian values, with kNoEvent written as FF FF.
TEST(CompiledTablesTest, ZonesListRecordsAreZoneEnterExit) {
    TZoneRecord zone;
    for (int i = 0; i < 17; ++i) zone[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
    TZonesList zones;
    EXPECT_EQ(zones.Add(std::nullopt, 0, kNoEvent), 0);
    EXPECT_EQ(zones.Add(zone, 5, 0x1234), 1);
    std::string expected = B({2, 0});
    expected += std::string(17, '\xFF') + B({0, 0, 0xFF, 0xFF});
    expected += B({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 5, 0, 0x34, 0x12});
    EXPECT_EQ(zones.Build()->Bytes(), expected);
    EXPECT_EQ(zones.Build()->Size(), 2u + 21 * 2);
}

// A count of 0x10000 no longer fits the 16-bit count field. A text of 0xFFFF bytes still fits: 2 +
// 6 + 0xFFFF bytes.
TEST(CompiledTablesTest, CountsAndLengthsBeyondSixteenBitsAreErrors) {
    TEventsTable events;
    for (int i = 0; i < 0x10000; ++i) events.Add("");
    EXPECT_THROW(events.Build(), TError);

    TEventsTable longText;
    longText.Add(std::string(0x10000, 'a'));
    EXPECT_THROW(longText.Build(), TError);
    TEventsTable fits;
    fits.Add(std::string(0xFFFF, 'a'));
    EXPECT_EQ(fits.Build()->Size(), 8u + 0xFFFF);

    TScriptsTable scripts;
    scripts.Add(std::string(0x10000, 'a'));
    EXPECT_THROW(scripts.Build(), TError);

    TZonesList zones;
    for (int i = 0; i < 0x10000; ++i) zones.Add(std::nullopt, kNoEvent, kNoEvent);
    EXPECT_THROW(zones.Build(), TError);
}

// Name is the board digit followed by the index in four zero-padded digits, so board 7 with index
// 1234 gives "71234". The command line wraps the name in "T" and a carriage return.
TEST(CompiledTablesTest, ScriptDataNameCrcAndCommandLine) {
    struct Case {
        int board;
        int index;
        const char* name;
    } cases[] = {{2, 7, "20007"}, {0, 12, "00012"}, {7, 1234, "71234"}, {1, 0, "10000"}};
    for (const Case& c : cases) {
        TScriptData data(B({0x41, 0x42}), c.index, static_cast<uint8_t>(c.board));
        EXPECT_EQ(data.Name(), c.name);
        EXPECT_EQ(data.CommandLine(), std::string("T") + c.name + "\r");
        EXPECT_EQ(data.Index(), c.index);
        EXPECT_EQ(data.Board(), c.board);
    }
    TScriptData data(B({0x41, 0x42}), 0, 0);
    EXPECT_EQ(data.Data(), "AB");
    EXPECT_EQ(data.Crc(), 0xAF8A);
    EXPECT_EQ(TScriptData(B({0xFA}), 1, 3).Crc(), 0x820B);
    // Data of 0x10000 bytes is refused when the object is built, because its length cannot be
    // framed in 16 bits.
    EXPECT_THROW(TScriptData(std::string(0x10000, 'a'), 0, 0), TError);
}

}  // namespace
}  // namespace tablo
