/*
 * Checks TIniFile: reading from text with case ignored in section and key names and values
 * trimmed, the platform's rules for integers and booleans, saving in place while keeping lines it
 * does not know, and reading past malformed text.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

using namespace tablo;

TEST(IniFile, SectionsAndKeysIgnoreCaseAndValuesAreTrimmed) {
    // Mixes CRLF and LF line ends and puts spaces around keys and values.
    const TIniFile ini = TIniFile::FromText("[Settings]\r\n  UseSofits =  2 \r\n[tablo0]\nName= Лоб \n");
    EXPECT_EQ(ini.ReadInteger("SETTINGS", "usesofits", 0), 2);
    EXPECT_EQ(ini.ReadString("Tablo0", "NAME", ""), "Лоб");
    EXPECT_EQ(ini.ReadString("Tablo0", "Missing", "def"), "def");
}

TEST(IniFile, IntegersAndBooleansAsThePlatformReadsThem) {
    const TIniFile ini = TIniFile::FromText("[s]\na=0\nb=5\nc=-1\nd=abc\ne=$10\nf=\ng=99999999999\n");
    // ReadBool takes 0 as false and any other integer, negative ones included, as true; text that
    // is not a number gives the default.
    EXPECT_FALSE(ini.ReadBool("s", "a", true));
    EXPECT_TRUE(ini.ReadBool("s", "b", false));
    EXPECT_TRUE(ini.ReadBool("s", "c", false));
    EXPECT_EQ(ini.ReadInteger("s", "d", 7), 7);
    EXPECT_TRUE(ini.ReadBool("s", "d", true));  // not a number: the default
    // "$10" is read as hexadecimal 16; an empty value and one past the int range give the default.
    EXPECT_EQ(ini.ReadInteger("s", "e", 0), 16);
    EXPECT_EQ(ini.ReadInteger("s", "f", 3), 3);
    EXPECT_EQ(ini.ReadInteger("s", "g", 3), 3);
}

TEST(IniFile, WritesInPlaceAndKeepsWhatItDoesNotKnow) {
    test::TempDir dir;
    const auto path = dir / "Travon.ini";
    test::WriteFile(path, "; comment\r\n[Dirs]\r\nWorkDir=old\r\nOther=1\r\n\r\n[Legacy]\r\nKey=v\r\n");
    TIniFile ini(path);
    ini.WriteString("dirs", "workdir", "new");
    ini.WriteInteger("Version", "Version", 2);
    ini.WriteString("Dirs", "Added", "x");
    ini.Save();
    // The changed value stays on its own line, a new key goes to the end of its section before the
    // blank line, a new section goes at the end, and the comment and [Legacy] are kept.
    EXPECT_EQ(
        test::ReadFile(path),
        "; comment\r\n[Dirs]\r\nWorkDir=new\r\nOther=1\r\nAdded=x\r\n\r\n[Legacy]\r\nKey=v\r\n[Version]\r\nVersion=2\r\n");
}

TEST(IniFile, HostileTextDoesNotBreakTheReader) {
    // kText holds an embedded NUL, a line with no key and an unclosed bracket at the end; sizeof -
    // 1 keeps the NUL inside the std::string.
    static const char kText[] = "[\0broken\n=novalue\n[x]\nk=v\n[";
    const TIniFile ini = TIniFile::FromText(std::string(kText, sizeof kText - 1));
    EXPECT_EQ(ini.ReadString("x", "k", ""), "v");
    EXPECT_FALSE(ini.ValueExists("x", ""));
}
