/*
 * These tests load Tablo.ini into a DeviceProfile. They check the built-in defaults, the version 1
 * and version 2 board layouts, the rules for sofits, how out-of-range values are reported, and
 * that integral.add is read unchanged.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/DeviceProfile.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

using namespace tablo;

namespace {

// The ini text is passed through Cp before it is written. Without a reporter given, warnings go to
// a local collector and are dropped. The profile keeps values, not paths, so the folder can go
// away when the function returns.
DeviceProfile Load(const std::string& ini, TCollectingReporter* reporter = nullptr) {
    test::TempDir dir;
    test::WriteFile(dir / "Tablo.ini", Cp(ini));
    TCollectingReporter local;
    DeviceProfile p;
    p.Load(dir / "Tablo.ini", dir / "integral.add", reporter ? *reporter : local);
    return p;
}

}  // namespace

// With no Tablo.ini, every board is inactive but keeps its default sizes and names, and nothing is
// reported.
TEST(DeviceProfile, MissingFileGivesTheBuiltInProfile) {
    test::TempDir dir;
    TCollectingReporter r;
    const DeviceProfile p = DeviceProfile::ForProgramDir(dir.path(), {}, r);
    for (const auto& b : p.Boards) EXPECT_FALSE(b.Active());
    EXPECT_EQ(p.Boards[0].Height, 2);
    EXPECT_EQ(p.Boards[3].Height, 1);
    EXPECT_TRUE(p.Boards[3].IsInner);
    EXPECT_TRUE(p.Boards[0].NumberSofit);
    EXPECT_EQ(p.Boards[7].Name, Cp("Дополнительное табло 4"));
    EXPECT_EQ(p.Device, 2);
    EXPECT_EQ(p.GridNoCoordTextColor.ToHex(), "#800000");
    EXPECT_TRUE(r.entries.empty());
}

// Under version 2, each [TabloN] section describes one board. The board with Height 0 gets Length
// 0. The TextWidth of board 2 is expected as 4 × 8 - 12 = 20.
TEST(DeviceProfile, Version2LayoutAndTheSofitRules) {
    const DeviceProfile p =
        Load("[Version]\nVersion=2\n[Settings]\nDevice=3\nUseSofits=1\nUseDisplay=1\nPreferedFont16=1\n"
             "GridBackColor=FF0000\nGridTextColor=ABC\n"
             "[Tablo0]\nLength=24\nHeight=0\nSofitWidth=10\n"
             "[Tablo1]\nLength=12\nHeight=2\nSofitWidth=8\nNumberSofit=1\nName=Бок\n"
             "[Tablo2]\nLength=4\nHeight=2\nSofitWidth=6\nColor=1\n");
    EXPECT_EQ(p.Boards[0].Length, 0);      // no height, no board
    EXPECT_EQ(p.Boards[1].SofitWidth, 0);  // a separate number section has no width inside the board
    EXPECT_TRUE(p.Boards[1].NumberSofit);
    EXPECT_EQ(p.Boards[1].Name, Cp("Бок"));
    EXPECT_EQ(p.Boards[2].SofitWidth, 6);
    EXPECT_EQ(p.Boards[2].TextWidth(), 4 * 8 - 12);
    EXPECT_TRUE(p.Boards[2].Color);
    EXPECT_TRUE(p.UseAzimuth);
    EXPECT_TRUE(p.UseVideo);
    EXPECT_EQ(p.PreferedFont16, 1);
    EXPECT_EQ(p.GridBackColor, (TColor{0xFF, 0, 0}));
    EXPECT_EQ(p.GridTextColor, (TColor{0, 0, 0}));  // three characters: ignored
}

// UseSofits=0 clears both the sofit width and the NumberSofit flag, even where a board section
// sets them.
TEST(DeviceProfile, WithoutSofitsEveryNumberSectionIsCleared) {
    const DeviceProfile p = Load("[Version]\nVersion=2\n[Settings]\nUseSofits=0\nDevice=2\n"
                                 "[Tablo0]\nLength=20\nHeight=2\nSofitWidth=10\nNumberSofit=1\n");
    EXPECT_EQ(p.Boards[0].SofitWidth, 0);
    EXPECT_FALSE(p.Boards[0].NumberSofit);
    EXPECT_FALSE(p.UseAzimuth);
}

// Version 1 reads Front, Side, Back and Inner from [Settings]. The first three come out doubled
// (12 gives 24, 6 gives 12, 2 gives 4), and Inner stays 16. Device=3 here still leaves Device at
// 2.
TEST(DeviceProfile, Version1Layout) {
    const DeviceProfile p = Load("[Settings]\nFront=12\nSide=6\nBack=2\nInner=16\nClrInner=1\nUseSofits=1\nDevice=3\n");
    EXPECT_EQ(p.Boards[0].Length, 24);
    EXPECT_EQ(p.Boards[1].Length, 12);
    EXPECT_EQ(p.Boards[2].Length, 4);
    EXPECT_EQ(p.Boards[3].Length, 16);
    EXPECT_TRUE(p.Boards[3].Color);
    EXPECT_EQ(p.UseSofits, 1);
    EXPECT_TRUE(p.Boards[0].NumberSofit);  // version 1 leaves the rest at its defaults
    EXPECT_EQ(p.Device, 2);
}

// Device=300, Length=-4 and Height=999 are all outside a byte, and each keeps its default. Only
// one warning appears, naming the file and the first bad entry.
TEST(DeviceProfile, OutOfRangeBytesAreReportedOnceAndKeepTheirDefaults) {
    TCollectingReporter r;
    const DeviceProfile p = Load("[Version]\nVersion=2\n[Settings]\nDevice=300\n"
                                 "[Tablo0]\nLength=-4\nHeight=2\n[Tablo1]\nLength=12\nHeight=999\n"
                                 "GridBackColor=GG0000\n",
                                 &r);
    EXPECT_EQ(p.Device, 2);
    EXPECT_EQ(p.Boards[0].Length, 0);
    EXPECT_EQ(p.Boards[1].Height, 2);
    EXPECT_EQ(p.Boards[1].Length, 12);
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0].kind, TBoxKind::Warning);
    EXPECT_NE(r.entries[0].text.find("Tablo.ini"), std::string::npos);
    EXPECT_NE(r.entries[0].text.find("Device=300"), std::string::npos);
}

// The test bytes include CR LF, NUL and 0xFF, and all are kept without any conversion.
TEST(DeviceProfile, IntegralAddIsReadByteForByte) {
    test::TempDir dir;
    const std::string raw("line1\r\n\xC0\x00\xFF", 10);
    test::WriteFile(dir / "integral.add", raw);
    const DeviceProfile p = DeviceProfile::ForProgramDir(dir.path(), {}, NullReporter());
    EXPECT_EQ(p.IntegralAddText, raw);
}
