// The route file and the Groups.inf / Routes.inf records of the single-file controller, against bytes
// worked out by hand.
#include <gtest/gtest.h>

#include "CompiledTablesBytes.h"
#include "compiler/ZolvaLayout.h"
#include "platform/Error.h"

namespace tablo {
namespace {

using test::B;

const std::string kEmptyTable = B({0, 0});

// The expected bytes begin with a two-byte direction count. Next come 16 bytes per direction: four
// 32-bit little-endian offsets to the block, zones, events and scripts. Then comes the block
// itself: a follow byte, a name length byte, the name and the three tables.
TEST(ZolvaLayoutTest, OneDirectionRouteFile) {
    TZolvaDirection dir{"AB", kEmptyTable, kEmptyTable, kEmptyTable};
    // Block at 2 + 16 = 18; zones at 18 + 2 + 2 = 22, events 24, scripts 26.
    EXPECT_EQ(ZolvaRouteFile({dir}), B({1,  0,                                                   //
                                        18, 0, 0,   0,   22, 0, 0, 0, 24, 0, 0, 0, 26, 0, 0, 0,  //
                                        0,  2, 'A', 'B', 0,  0, 0, 0, 0,  0}));
}

// Two directions make a header of 2 + 2 × 16 = 34 bytes. Each block's follow byte names the other
// direction: 1 in block 0, 0 in block 1. The tables of different sizes show that each offset adds
// up the lengths before it.
TEST(ZolvaLayoutTest, TwoDirectionsFollowEachOther) {
    TZolvaDirection d0{"A", B({1, 0, 9}), kEmptyTable, B({0, 0})};
    TZolvaDirection d1{"", kEmptyTable, B({1, 0, 7, 7}), kEmptyTable};
    // Block 0 at 34: follow 1, length 1, "A"; zones 37 (3 bytes), events 40, scripts 42; ends at 44.
    // Block 1 at 44: follow 0, length 0; zones 46, events 48 (4 bytes), scripts 52; ends at 54.
    std::string expected = B({2, 0});
    expected += B({34, 0, 0, 0, 37, 0, 0, 0, 40, 0, 0, 0, 42, 0, 0, 0});
    expected += B({44, 0, 0, 0, 46, 0, 0, 0, 48, 0, 0, 0, 52, 0, 0, 0});
    expected += B({1, 1, 'A', 1, 0, 9, 0, 0, 0, 0});
    expected += B({0, 0, 0, 0, 1, 0, 7, 7, 0, 0});
    const std::string file = ZolvaRouteFile({d0, d1});
    EXPECT_EQ(file, expected);
    EXPECT_EQ(file.size(), 54u);
}

// No directions, three directions and a 256-byte end name all throw. A 255-byte name still fits
// the length byte and gives 18 + 2 + 255 + 6 bytes.
TEST(ZolvaLayoutTest, RouteFileRefusesWhatItCannotHold) {
    EXPECT_THROW(ZolvaRouteFile({}), TError);
    TZolvaDirection dir{"", kEmptyTable, kEmptyTable, kEmptyTable};
    EXPECT_THROW(ZolvaRouteFile({dir, dir, dir}), TError);
    dir.endName = std::string(256, 'x');
    EXPECT_THROW(ZolvaRouteFile({dir}), TError);
    dir.endName = std::string(255, 'x');
    EXPECT_EQ(ZolvaRouteFile({dir}).size(), 18u + 2 + 255 + 6);
}

// Both records are 32 bytes. A group is a three-digit number, its name padded or cut to 28, then
// CR. A route is a three-digit index, number, '-' and end name padded or cut to 30, then two raw
// bytes. The index must lie in 0..999.
TEST(ZolvaLayoutTest, GroupAndRouteRecordsAreThirtyTwoBytes) {
    EXPECT_EQ(ZolvaGroupRecord(1, "City"), "001City" + std::string(24, ' ') + "\r");
    EXPECT_EQ(ZolvaGroupRecord(12, std::string(30, 'g')), "012" + std::string(28, 'g') + "\r");
    EXPECT_EQ(ZolvaRouteRecord(0, "5", "Depot", 3, 4), "0005-Depot" + std::string(20, ' ') + B({3, 4}));
    EXPECT_EQ(ZolvaRouteRecord(7, "12", std::string(40, 'r'), 0, 0), "00712-" + std::string(24, 'r') + B({0, 0}));
    EXPECT_EQ(ZolvaRouteRecord(999, "", "", 1, 2).size(), 32u);
    EXPECT_THROW(ZolvaGroupRecord(1000, "x"), TError);
    EXPECT_THROW(ZolvaRouteRecord(-1, "1", "x", 0, 0), TError);
}

// The end name is centred in the 19 columns left after the number, less one for the separator
// blank. Any odd blank goes behind.
TEST(ZolvaLayoutTest, D00LineCentresTheEndNameBesideTheNumber) {
    // Width 18: (18 - 2 + 1) / 2 = 8 blanks in front, 8 behind.
    const std::string sp8(8, ' ');
    EXPECT_EQ(ZolvaD00Line("5", "AB"), "D005 " + sp8 + "AB" + sp8 + "\r");
    // Width 19 - 3 = 16, 11 blanks: (16 - 5 + 1) / 2 = 6 in front, 5 behind.
    EXPECT_EQ(ZolvaD00Line("12A", "Depot"), "D0012A " + std::string(6, ' ') + "Depot" + std::string(5, ' ') + "\r");
    // A number of 19 or more characters leaves no room. The end name is dropped, the number is not
    // cut, and only the blank remains.
    const std::string n19(19, '1');
    EXPECT_EQ(ZolvaD00Line(n19, "End"), "D00" + n19 + " \r");
    const std::string n25(25, '2');
    EXPECT_EQ(ZolvaD00Line(n25, "End"), "D00" + n25 + " \r");
    // A CR inside the end name becomes a blank so that it cannot end the line. "A B" is 3 wide, so
    // (18 - 3 + 1) / 2 = 8 blanks go in front and 7 behind.
    EXPECT_EQ(ZolvaD00Line("1", std::string("A\rB", 3)),
              "D001 " + std::string(8, ' ') + "A B" + std::string(7, ' ') + "\r");
}

}  // namespace
}  // namespace tablo
