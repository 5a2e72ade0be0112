// Every loader names the file it could not read: the problem `tablo check` prints after "FILE: " is the
// loader's own message, as the editor shows it, and must say which file it is about.
#include <gtest/gtest.h>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;

namespace {

namespace fs = std::filesystem;

using LoaderMessages = test::DemoProgramTest;

// Each int goes in as one char, so the cases can hold zero bytes and values above 127 that a
// string literal would not allow.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// Each case is a damaged file of one kind, told apart by its extension; check must exit with 1 and
// name the file inside its own problem text.
TEST_F(LoaderMessages, DamagedFilesOfEveryKindAreNamedInTheirMessage) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A script start left open on purpose; the two .prg cases that use it add their own event and
    // the closing tags.
    const std::string script = "<?xml version=\"1.0\"?><TabloScripts><FontsList><Font Number=\"0\" Name=\"8x8\"/>"
                               "</FontsList><Script><Busstop>";
    const Case cases[] = {
        {"wrong-root.bus", "<Other/>"},
        {"cut.bus", "<Route version=\"2\"><Passages>"},
        {"number.bus", "<Route version=\"2\"><Passages><Passage><BusStops><BusStop><Coord x=\"abc\"/></BusStop>"
                       "</BusStops></Passage></Passages></Route>"},
        {"version.bus", "<Route version=\"7\"/>"},
        {"no-lists.prg", "<?xml version=\"1.0\"?><TabloScripts/>"},
        {"not-xml.prg", "<TabloScripts"},
        {"missing-font.prg", script + "<Event Event=\"0\" Text=\"e\"><Tablo Text=\"t\" Number=\"0\"/></Event>"
                                      "</Busstop></Script></TabloScripts>"},
        {"bad-value.prg", script + "<Event Event=\"zz\" Text=\"e\"/></Busstop></Script></TabloScripts>"},
        {"empty.fnt", ""},
        {"height.fnt", Bytes({1, 'a', 8, 9, 1})},
        {"cut.fnt", Bytes({1, 'a', 8, 8, 2, 'A', 8, 0})},
        {"short.lzw", "abc"},
        {"crc.lzw", Bytes({1, 0, 0, 0, 1, 'a', 0, 0, 0, 0, 1, 2, 3, 4})},
        {"group.prj", "- \\nowhere\\none.bus\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        test::WriteFile(file, c.bytes);
        const auto r = Tablo({"check", file.string()});
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        const std::string prefix = file.string() + ": ";
        // compare(...) == 0 means the output begins with "FILE: "; ASSERT because the substr below
        // relies on that.
        ASSERT_EQ(r.out.compare(0, prefix.size(), prefix), 0) << r.out;
        const std::string problem = r.out.substr(prefix.size());
        // c.name is only the file name, so the message can give the full path or just the name and
        // still pass.
        EXPECT_NE(problem.find(c.name), std::string::npos) << problem;
    }
}

TEST_F(LoaderMessages, KmlImportNamesTheDocument) {
    const fs::path kml = dir / "no-folder.kml";
    // Three inputs: valid KML with no folder, cut-off XML, and text that is not XML; each must
    // fail with the file's name in stderr.
    for (const std::string text : {"<kml><Document/></kml>", "<kml", "plain text"}) {
        SCOPED_TRACE(text);
        test::WriteFile(kml, text);
        const auto r = Tablo({"stops", "import-kml", kml.string()});
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.err.find("no-folder.kml"), std::string::npos) << r.err;
    }
}

}  // namespace
