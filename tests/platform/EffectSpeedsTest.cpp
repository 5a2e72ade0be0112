/*
 * Checks the table of frame delays per effect code. It covers the defaults, how FrameDelay scales
 * a delay by a speed index and clamps it, and how the table is read from and written to the
 * [Effects] section of an ini file. Load keeps defaults for damaged keys and reports them. Save
 * writes every listed code and keeps other sections. A failed save throws TError.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/EffectSpeeds.h"
#include "platform/Error.h"

namespace tablo {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(EffectSpeeds, DefaultsAndFrameDelayScaling) {
    TEffectSpeeds s;
    struct Case {
        int code, speed, expected;
    } cases[] = {
        {9, 0, 105},  // 70 * 3 / 2
        {4, 3, 1},    // 0 becomes 1
        {5, 2, 20},  {5, 0, 30},   {5, 1, 25}, {5, 3, 15}, {5, 4, 10},
        {6, 4, 5},   {41, 1, 112}, {40, 2, 1}, {39, 0, 1}, {5, 7, 20},  // an unknown speed index leaves the value
        {200, 2, 1},                                                    // a code outside the list has 0
    };
    // Code 5's default 20 gives 30, 25, 20, 15 and 10 for speed indexes 0 to 4: three halves, five
    // quarters, itself, three quarters, a half. Integer division halves 11 to 5, and a zero result
    // becomes 1.
    for (const auto& c : cases) EXPECT_EQ(s.FrameDelay(c.code, c.speed), c.expected) << c.code << "/" << c.speed;
    s.SetDelay(12, 200);
    EXPECT_EQ(s.FrameDelay(12, 0), 255);  // 300 is clamped
}

TEST(EffectSpeeds, LoadKeepsDefaultsForMissingAndDamagedKeys) {
    TempDir dir;
    const auto file = dir / "effects.ini";
    // Keys 6, 7 and 8 (not a number, 300, -1) keep their defaults and make the three problems.
    // 13=$10 is read as hexadecimal, giving 16.
    WriteFile(file, "[Effects]\r\n5=40\r\n6=abc\r\n7=300\r\n8=-1\r\n13=$10\r\n[Other]\r\n9=1\r\n");
    TEffectSpeeds s;
    const auto problems = s.Load(file);
    EXPECT_EQ(s.Delay(5), 40);
    EXPECT_EQ(s.Delay(6), 11);
    EXPECT_EQ(s.Delay(7), 11);
    EXPECT_EQ(s.Delay(8), 70);
    EXPECT_EQ(s.Delay(9), 70);  // another section's key is not read
    EXPECT_EQ(s.Delay(13), 16);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("effects.ini"), std::string::npos);

    TEffectSpeeds missing;
    // A missing file reports no problem and leaves the table equal to a default one.
    EXPECT_TRUE(missing.Load(dir / "none.ini").empty());
    EXPECT_EQ(missing, TEffectSpeeds());
}

TEST(EffectSpeeds, SaveWritesEveryCodeAndKeepsForeignLines) {
    TempDir dir;
    const auto file = dir / "effects.ini";
    WriteFile(file, "[Note]\r\nkeep=1\r\n");
    TEffectSpeeds s;
    s.SetDelay(41, 99);
    s.SetDelay(3, 50);  // not an effect of the list
    s.Save(file);
    const std::string text = test::ReadFile(file);
    EXPECT_NE(text.find("keep=1\r\n"), std::string::npos);
    // The section follows the list's order of codes, here 5, 51 and 4 with their defaults.
    EXPECT_NE(text.find("[Effects]\r\n5=20\r\n51=20\r\n4=0\r\n"), std::string::npos);
    EXPECT_NE(text.find("41=99\r\n"), std::string::npos);
    // Searching for "\n3=" rather than "3=" avoids matching keys such as 13 or 43.
    EXPECT_EQ(text.find("\n3="), std::string::npos);
    TEffectSpeeds back;
    EXPECT_TRUE(back.Load(file).empty());
    // The reloaded table compares equal to s, and the file gives no problems.
    EXPECT_EQ(back, s);
}

TEST(EffectSpeeds, FailedSaveRaises) {
    TempDir dir;
    TEffectSpeeds s;
    // Save into a folder that does not exist throws TError.
    EXPECT_THROW(s.Save(dir / "no-such-folder" / "effects.ini"), TError);
}

}  // namespace
}  // namespace tablo
