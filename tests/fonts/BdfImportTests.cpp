/*
 * Tests for BDF font import. ParseBdf turns BDF text into a parsed font, and ImportBdf places its
 * glyphs into a TMyFont cell according to TBdfImportOptions (scale, width, height, variable width,
 * a set of wanted characters). Warnings, such as a cut glyph, go to a collecting reporter, while
 * refused input throws TError. A parse error's message names the file and, where the text allows,
 * the line. Each test builds its input with Bdf, which wraps glyph blocks in a fixed header.
 */
#include <gtest/gtest.h>

#include "fonts/BdfImport.h"
#include "platform/Error.h"
#include "platform/Reporter.h"

using namespace tablo;

namespace {

using Bytes = std::vector<uint8_t>;

// A BDF text with the given glyphs ("ENCODING … ENDCHAR" blocks) in a 4-column, 8-row cell.
std::string Bdf(const std::string& glyphs, const std::string& registry = "ISO10646") {
    return "STARTFONT 2.1\nFONT x\nFONTBOUNDINGBOX 4 8 0 -1\nSTARTPROPERTIES 4\nFONT_ASCENT 7\nFONT_DESCENT 1\n"
           "CHARSET_REGISTRY \"" +
           registry + "\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 1\n" + glyphs + "ENDFONT\n";
}

// "B": two columns of dots at x = 1 and 2 on the row just above the baseline.
const std::string kB = "STARTCHAR B\nENCODING 66\nDWIDTH 4 0\nBBX 2 1 1 0\nBITMAP\nC0\nENDCHAR\n";

}  // namespace

TEST(BdfImport, PlacesOnTheBaseline) {
    TCollectingReporter r;
    const TMyFont f = ImportBdf(ParseBdf(Bdf(kB), "x.bdf"), {}, r);
    ASSERT_EQ(f.Count(), 1);
    EXPECT_EQ(f.Width(), 4);
    EXPECT_EQ(f.CellHeight(), 8);
    // The bitmap holds one byte per column, and bit n is row n. 0x40 is bit 6, so the two lit
    // columns 1 and 2 (BBX x offset 1, bitmap C0) come out as 0x40 in the second and third bytes.
    EXPECT_EQ(f.CharAt(0).bitmap, (Bytes{0, 0x40, 0x40, 0}));  // row 6
    EXPECT_TRUE(r.entries.empty());
}

TEST(BdfImport, VariableWidthEndsWithTheMarkerColumn) {
    TCollectingReporter r;
    TBdfImportOptions o;
    o.variableWidth = true;
    const TMyFont f = ImportBdf(ParseBdf(Bdf(kB), "x.bdf"), o, r);
    // The dots move to columns 0 and 1, and the marker byte 0xAA fills column 2, right after them.
    EXPECT_EQ(f.Width(), 5);  // the source cell plus the marker column
    EXPECT_EQ(f.CharAt(0).bitmap, (Bytes{0x40, 0x40, 0xAA, 0, 0}));
}

TEST(BdfImport, ScaleOnlyAndCut) {
    TCollectingReporter r;
    TBdfImportOptions o;
    o.scale = 2;
    o.width = 8;
    o.height = 16;
    const std::string two = kB + "STARTCHAR C\nENCODING 67\nDWIDTH 4 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n";
    TMyFont f = ImportBdf(ParseBdf(Bdf(two), "x.bdf"), o, r);
    ASSERT_EQ(f.Count(), 2);
    // Source height 16: baseline on row 14; the dot of row 6 becomes rows 12 and 13 (bits 4, 5 of the
    // second byte of each column), columns 2..5.
    EXPECT_EQ(f.GetCharByCode(0, 'B', false).bitmap,
              (Bytes{0, 0, 0, 0, 0, 0x30, 0, 0x30, 0, 0x30, 0, 0x30, 0, 0, 0, 0}));
    // Only code points listed in only are imported; everything else in the BDF is skipped without
    // a report.
    o.only = U"C";
    f = ImportBdf(ParseBdf(Bdf(two), "x.bdf"), o, r);
    EXPECT_EQ(f.Count(), 1);
    EXPECT_EQ(f.CharAt(0).code, 'C');
    EXPECT_TRUE(r.entries.empty());

    // Glyph B needs columns 0 to 2 (offset 1 plus width 2), so a 2-column cell cuts it and the
    // reporter gets one warning.
    TBdfImportOptions narrow;
    narrow.width = 2;
    ImportBdf(ParseBdf(Bdf(kB), "x.bdf"), narrow, r);
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_NE(r.entries[0].text.find("обрезан"), std::string::npos);
}

TEST(BdfImport, LettersMissingFromWindows1251BecomeAltGlyphs) {
    TCollectingReporter r;
    // Code point 1211 has no Windows-1251 byte, so the glyph is stored under a substitute code
    // with alt set.
    const std::string g = "STARTCHAR h\nENCODING 1211\nDWIDTH 4 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n";
    const TMyFont f = ImportBdf(ParseBdf(Bdf(g), "x.bdf"), {}, r);
    ASSERT_EQ(f.Count(), 1);
    EXPECT_EQ(f.CharAt(0).code, '\'');  // һ is "•'"
    EXPECT_EQ(f.CharAt(0).alt, 1);
}

TEST(BdfImport, HostileInputIsRefusedWithItsLine) {
    // Each pair is a BDF text and a fragment its error message must contain. Every message must
    // also name bad.bdf.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "STARTFONT"},
        {"STARTFONT 2.1\n", "ENDFONT"},
        {Bdf("STARTCHAR B\nENCODING 66\nBBX 100000 1 0 0\nBITMAP\n00\nENDCHAR\n"), "строка 13"},
        {Bdf("STARTCHAR B\nENCODING 66\nBBX 8 2 0 0\nBITMAP\nZZ\n00\nENDCHAR\n"), "строка 15"},
        {Bdf("STARTCHAR B\nENCODING 66\nBBX 8 2 0 0\nBITMAP\nFF\nENDCHAR\n"), "высота"},
        {Bdf("STARTCHAR B\nENCODING 66\nBBX 16 1 0 0\nBITMAP\nFF\nENDCHAR\n"), "короче"},
        {Bdf("STARTCHAR B\nENCODING 66\nBBX 8 1 0 0\nBITMAP\nFF\n"), "обрезан"},
        {Bdf(kB, "KOI8"), "KOI8"},
    };
    for (const auto& [text, what] : cases) {
        try {
            ParseBdf(text, "bad.bdf");
            ADD_FAILURE() << "accepted: " << what;
        } catch (const TError& e) {
            EXPECT_NE(std::string(e.what()).find("bad.bdf"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
        }
    }
    TCollectingReporter r;
    TBdfImportOptions o;
    o.height = 12;
    // A height of 12 for this 8-row font is refused with TError rather than reported.
    EXPECT_THROW(ImportBdf(ParseBdf(Bdf(kB), "x.bdf"), o, r), TError);
    o = {};
    o.only = U"Z";
    EXPECT_THROW(ImportBdf(ParseBdf(Bdf(kB), "x.bdf"), o, r), TError);  // nothing to take
}
