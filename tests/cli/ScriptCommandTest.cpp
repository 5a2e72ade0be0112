// tablo script show and tablo check of board script files (.prg).
#include <gtest/gtest.h>

#include <set>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;

namespace {

// A one-glyph LED font file: name length, name, width, height, glyph count, header (code, alt,
// special), bitmap of width x height / 8 bytes.
std::string FontFile(const std::string& name, int height) {
    // The width is fixed at 8, so each bitmap row is one byte and width x height / 8 equals the
    // height: "8x16" gets 16 bitmap bytes after its 3-byte glyph header.
    std::string f;
    f += static_cast<char>(name.size());
    f += name;
    f += static_cast<char>(8);
    f += static_cast<char>(height);
    f += static_cast<char>(1);
    f += std::string{'A', 0, 0};
    f += std::string(static_cast<size_t>(height), '\x3c');
    return f;
}

// Each test gets a fresh temporary folder holding a program folder with a Tablo.ini that defines
// boards in slots 0 and 3, two one-glyph fonts in Fonts and an empty WorkDir.
struct ScriptFolder : ::testing::Test {
    test::TempDir dir;
    std::filesystem::path program;
    ScriptFolder() {
        program = dir / "prog";
        // Boards in slots 0 and 3; the names are Windows-1251.
        test::WriteFile(program / "Tablo.ini",
                        "[Version]\r\nVersion=2\r\n[Tablo0]\r\nLength=12\r\nHeight=2\r\nName=Front\r\n"
                        "[Tablo3]\r\nLength=8\r\nHeight=1\r\nName=Inner\r\n");
        // The show test expects /F000 and /F001 to trade places, which needs these two fonts
        // installed under numbers opposite to the script's FontsList.
        test::WriteFile(program / "Fonts" / "8x8.fnt", FontFile("8x8", 8));
        test::WriteFile(program / "Fonts" / "8x16.fnt", FontFile("8x16", 16));
        // WorkDir exists before the snapshot, so a file written into it would show up as a change
        // in Files().
        std::filesystem::create_directories(program / "WorkDir");
    }
    test::RunResult Tablo(std::vector<std::string> args) const { return test::RunTablo(program, std::move(args)); }
    // Collects every file and folder under the temporary folder, scripts included; a set makes the
    // before/after comparison independent of iteration order.
    std::set<std::string> Files() const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) out.insert(e.path().string());
        return out;
    }
};

// Stored font 0 is "8x16", which is font 1 of this installation.
const std::string kScript =
    "<TabloScripts>\n"
    " <FontsList><Font Name=\"8x16\" Number=\"0\"/><Font Name=\"8x8\" Number=\"1\"/></FontsList>\n"
    " <Script>\n"
    "  <Element Type=\"Block\" Command=\"Название остановки\" Text=\"/f000/c0\" Strs=\"18\" Reapeats=\"256\">\n"
    "   <Element Type=\"Block\" Command=\"Событие:\" Text=\"/C0/F001Остановка\" Strs=\"17\" Event=\"2\">\n"
    "    <Element Type=\"Block\" Command=\"Табло:\" Text=\"/F001Front\" Strs=\"18\" Width=\"0\" Height=\"2\">\n"
    "     <Element Type=\"Text\" Command=\"Мгновенно:\" Text=\"/F000Центр\" Strs=\"33\" Effect=\"4\" Speed=\"2\" "
    "Pause=\"562\"/>\n"
    "     <Element Type=\"Block\" Command=\"Программный блок:\" Text=\"\" Strs=\"18\" Reapeats=\"512\">\n"
    "      <Element Type=\"Text\" Command=\"Выезд снизу:\" Text=\"/F065x\" Strs=\"18\" Speed=\"0\" Pause=\"65280\"/>\n"
    "     </Element>\n"
    "    </Element>\n"
    "    <Element Type=\"Block\" Command=\"Табло:\" Text=\"/F001Inner\" Strs=\"17\" Height=\"1\"/>\n"
    "   </Element>\n"
    "  </Element>\n"
    " </Script>\n"
    "</TabloScripts>\n";

}  // namespace

TEST_F(ScriptFolder, ShowPrintsTheTreeWithRemappedFonts) {
    test::WriteFile(dir / "a.prg", kScript);
    const auto before = Files();
    const auto r = Tablo({"script", "show", (dir / "a.prg").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Название остановки \"/f000/c0\"\n"
              "  Событие: 2 \"/C0/F000Остановка\"\n"
              "    Табло: 0 (Front) \"/F000Front\"\n"
              "      Мгновенно: \"/F001Центр\"  эффект 4, скорость 2 (нормально), пауза 2.50 с, Strs 33 (строка 2)\n"
              "      Программный блок: повторов 2, Strs 18 (строки 1-2)\n"
              "        Выезд снизу: \"/F064x\"  эффект 9, скорость 0 (очень медленно), пауза остаётся, Strs 18 "
              "(строки 1-2)\n"
              "    Табло: 3 (Inner) \"/F000Inner\"\n"
              "      (---пусто---)\n");
    EXPECT_EQ(Files(), before);  // nothing written, not even fonts.txt
}

// An XML declaration in front of the root element is enough for show to reject the file as not a
// script, with nothing on stdout.
TEST_F(ScriptFolder, ShowFailsOnAFileThatIsNoScript) {
    test::WriteFile(dir / "decl.prg", "<?xml version=\"1.0\"?>\n" + kScript);
    auto r = Tablo({"script", "show", (dir / "decl.prg").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Неверный формат файла"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    r = Tablo({"script", "show", (dir / "missing.prg").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing.prg"), std::string::npos) << r.err;
    // A missing argument gives exit status 2, which is kept apart from status 1 for a file that
    // fails.
    EXPECT_EQ(Tablo({"script", "show"}).status, 2);
}

// check takes several files and prints one line per file, "path: ok" or "path: message (Файл
// path)", and exits with 1 when any of them fails.
TEST_F(ScriptFolder, CheckReadsScriptFiles) {
    std::string missingFont = kScript;
    // `Name="8x16"` is 11 characters and so is its replacement, so only the font name changes and
    // the FontsList now names a font that is not installed.
    missingFont.replace(missingFont.find("Name=\"8x16\""), 11, "Name=\"9x99\"");
    test::WriteFile(dir / "good.prg", kScript);
    // The upper-case extension still gets the script format message, so .PRG files are checked as
    // scripts.
    test::WriteFile(dir / "bad.PRG", "<Scripts/>");
    test::WriteFile(dir / "font.prg", missingFont);
    // The first 200 characters end inside the script, so the XML is incomplete; only a non-ok line
    // is required, not its wording.
    test::WriteFile(dir / "cut.prg", kScript.substr(0, 200));
    const std::string good = (dir / "good.prg").string(), bad = (dir / "bad.PRG").string(),
                      font = (dir / "font.prg").string(), cut = (dir / "cut.prg").string();
    const auto r = Tablo({"check", good, bad, font, cut});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(good + ": ok\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(bad + ": Неверный формат файла (Файл " + bad + ")\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(font + ": Шрифт '9x99' не подключен (Файл " + font + ")\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(cut + ": "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(cut + ": ok"), std::string::npos) << r.out;
}

using DemoStopScript = test::DemoProgramTest;

// The demo's stop.prg must check clean, and show must name board 3 from the demo program's board
// list.
TEST_F(DemoStopScript, ChecksCleanWithTheStarterFonts) {
    const std::string file = (work / "stop.prg").string();
    const auto r = Tablo({"check", file});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, file + ": ok\n");
    const auto s = Tablo({"script", "show", file});
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_NE(s.out.find("Табло: 3 (Салонное табло)"), std::string::npos) << s.out;
}
