/*
 * Tests playlist items and playlists. Each item is parsed from a short text form, a "%" form or a
 * bare path. The tests check its kind, language number, caption and stored "%" form. Variable
 * items then resolve against a current and a next stop description to sound file names. A playlist
 * reads its items from XML in route versions 0 and 1, writes them back in one form, and works
 * against real files in a temporary folder: `Resolve` keeps the sounds that exist and lists the
 * rest, and `Concatenate` joins file contents in order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "core/Setup.h"
#include "core/Xml.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/BusStopDescription.h"
#include "routedata/PlayList.h"

using namespace tablo;

namespace {

// One table row: the input text, the expected kind and language number, the caption (compared
// after converting `Caption()` from Windows-1251) and the stored form.
struct ItemCase {
    const char* text;
    int kind;
    int number;
    const char* caption;  // UTF-8
    const char* stored;
};

// The rows show several rules. ":C" and ":N" become "%1n" and "%2n", with language 1 when no digit
// follows. A bare path gains the "%0" prefix. A file item's caption is only its file name. Kind 4
// rows are the rejected texts, and each of them stores as "".
const ItemCase kItems[] = {
    {":C", 1, 1, "#Текущая остановка, язык №1", "%11"},
    {":C2", 1, 2, "#Текущая остановка, язык №2", "%12"},
    {":N3", 2, 3, "#Следующая остановка, язык №3", "%23"},
    {":N", 2, 1, "#Следующая остановка, язык №1", "%21"},
    {"%12", 1, 2, "#Текущая остановка, язык №2", "%12"},
    {"%31", 3, 1, "#Номерной файл, язык №1", "%31"},
    {"%0.\\Sounds\\gong.mp3", 0, 0, "gong.mp3", "%0.\\Sounds\\gong.mp3"},
    {"C:\\Snd\\b.wav", 0, 0, "b.wav", "%0C:\\Snd\\b.wav"},
    {"%0", 4, 0, "", ""},
    {"%5x", 4, 0, "", ""},
    {"%1x", 4, 0, "", ""},  // a variable item needs a digit
    {"%2", 4, 0, "", ""},
    {":X", 4, 0, "", ""},
    {":Cz", 4, 0, "", ""},
    {"x", 4, 0, "", ""},
    {"", 4, 0, "", ""},
};

TEST(PlaylistItem, TextFormsAndCaptions) {
    for (const ItemCase& c : kItems) {
        SCOPED_TRACE(c.text);
        const TPlaylistItem item(c.text);
        EXPECT_EQ(item.Kind(), c.kind);
        EXPECT_EQ(item.Number(), c.number);
        EXPECT_EQ(Cp1251ToUtf8(item.Caption()), c.caption);
        EXPECT_EQ(item.StoredText(), c.stored);
        // The stored form reads back to the same item.
        EXPECT_EQ(TPlaylistItem(item.StoredText()), item);
    }
}

TEST(PlaylistItem, ResolveAndMakeRelative) {
    TBusStopDescription cur, next;
    cur.SetSoundFile(0, ".\\a.mp3");
    next.SetSoundFile(0, ".\\b.mp3");
    next.SetSoundFile(2, ".\\b3.mp3");
    // Kind 1 reads the current stop and kind 2 the next one. Language n takes sound slot n−1, so
    // "%23" gets slot 2 of `next`. A null stop, an empty slot, language 0 or 9, and kind 3 all
    // give "".
    EXPECT_EQ(TPlaylistItem("%11").Resolve(&cur, &next), ".\\a.mp3");
    EXPECT_EQ(TPlaylistItem("%12").Resolve(&cur, &next), "");  // no second-language sound
    EXPECT_EQ(TPlaylistItem("%23").Resolve(&cur, &next), ".\\b3.mp3");
    EXPECT_EQ(TPlaylistItem("%21").Resolve(&cur, nullptr), "");
    EXPECT_EQ(TPlaylistItem("%11").Resolve(nullptr, &next), "");
    EXPECT_EQ(TPlaylistItem("%31").Resolve(&cur, &next), "");
    EXPECT_EQ(TPlaylistItem("%10").Resolve(&cur, &next), "");  // language 0 does not exist
    EXPECT_EQ(TPlaylistItem("%19").Resolve(&cur, &next), "");
    // A file item resolves to its path without the "%0" prefix, and it needs no stop at all.
    EXPECT_EQ(TPlaylistItem("%0x.wav").Resolve(nullptr, nullptr), "x.wav");

    DeviceProfile profile;
    TSetup setup(profile, "\\prog", NullReporter());
    setup.WorkDir = "\\work";
    TPlaylistItem item("%0\\work\\snd\\a.wav");
    // The work folder becomes "." only as a whole path component: "\work2" starts with the text
    // "\work" but is left unchanged.
    item.MakeRelative(setup);
    EXPECT_EQ(item.StoredText(), "%0.\\snd\\a.wav");
    TPlaylistItem other("%0\\work2\\a.wav");
    other.MakeRelative(setup);
    EXPECT_EQ(other.StoredText(), "%0\\work2\\a.wav");
}

TEST(PlayList, ReadsVersionZeroAndOneAndWritesTheCurrentForm) {
    TXmlDocument doc = TXmlDocument::ParseUtf8("<r><v0><File>:C</File><File>%0.\\a.wav</File></v0>"
                                               "<v1><File value=':N3'/><File/><File value='%31'/></v1></r>");
    TPlayList list;
    // Version 0 takes each File element's text and version 1 its value attribute. Each read
    // replaces the whole list, and an empty File stays in its place as a rejected item. An
    // unsupported version throws.
    list.ReadXml(doc.Root().Child("v0"), 0);
    EXPECT_EQ(list.StoredTexts(), (std::vector<std::string>{"%11", "%0.\\a.wav"}));
    list.ReadXml(doc.Root().Child("v1"), 1);
    EXPECT_EQ(list.StoredTexts(), (std::vector<std::string>{"%23", "", "%31"}));
    EXPECT_EQ(list.Item(1).Kind(), pkInvalid);
    try {
        list.ReadXml(doc.Root().Child("v1"), 3);
        FAIL();
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "TPlayList - версия маршрута не поддерживается");
    }

    TXmlDocument out = TXmlDocument::Create("Event");
    TXmlNode root = out.Root();
    list.WriteXml(root);
    // Every item, rejected ones included, is written as one File element carrying its stored text.
    EXPECT_EQ(root.OuterXml(), "<Event><File value=\"%23\"/><File value=\"\"/><File value=\"%31\"/></Event>");
    EXPECT_THROW(list.Item(3), TError);
}

// `base` is the temporary folder in the stored backslash form, used to resolve the ".\" paths of
// the items.
struct ResolveFixture : ::testing::Test {
    test::TempDir dir;
    std::string base = StoredPath(dir.path());
    void Touch(const char* name, const std::string& bytes = "x") { test::WriteFile(dir / name, bytes); }
};

TEST_F(ResolveFixture, KeepsExistingRegularFilesAndListsTheMissingOnes) {
    Touch("a.mp3");
    Touch("gong.wav");
    // A FIFO and a directory carry .wav names and do exist, but they are not regular files.
    ASSERT_EQ(mkfifo((dir / "fifo.wav").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "dir.wav");
    TBusStopDescription cur, next;
    cur.SetSoundFile(0, ".\\a.mp3");
    next.SetSoundFile(0, ".\\b.mp3");
    TPlayList tpl;
    for (const char* t : {"%0.\\gong.wav", "%11", "%12", "%21", "%31", "%0.\\fifo.wav", "%0.\\dir.wav", ""}) tpl.Add(t);
    std::vector<std::string> missing;
    // The result holds file items only, in item order, for sounds found as regular files. Names
    // that resolve to "" ("%12", "%31", the empty item) are neither kept nor listed as missing.
    // Absent files, the FIFO and the directory go into `missing`.
    const TPlayList out = tpl.Resolve(&cur, &next, missing, base);
    EXPECT_EQ(out.StoredTexts(), (std::vector<std::string>{"%0.\\gong.wav", "%0.\\a.mp3"}));
    EXPECT_EQ(missing, (std::vector<std::string>{".\\b.mp3", ".\\fifo.wav", ".\\dir.wav"}));
}

TEST_F(ResolveFixture, ConcatenatesTheFilesOfItsFileItems) {
    Touch("one.wav", "AB");
    Touch("two.wav", "CDE");
    TPlayList list;
    for (const char* t : {"%0.\\one.wav", "%11", "%0.\\missing.wav", "%0.\\two.wav", "%0.\\one.wav"}) list.Add(t);
    // File contents are appended in item order, repeats included, while non-file items and missing
    // files are skipped: "AB" + "CDE" + "AB" gives "ABCDEAB".
    ASSERT_TRUE(list.Concatenate(dir / "out.bin", base));
    EXPECT_EQ(test::ReadFile(dir / "out.bin"), "ABCDEAB");

    TPlayList onlyMissing;
    onlyMissing.Add("%0.\\missing.wav");
    // A list whose files are all missing still succeeds and writes an empty file.
    ASSERT_TRUE(onlyMissing.Concatenate(dir / "empty.bin", base));
    EXPECT_EQ(test::ReadFile(dir / "empty.bin"), "");

    // An empty list returns false and creates no file.
    EXPECT_FALSE(TPlayList().Concatenate(dir / "none.bin", base));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.bin"));
}

}  // namespace
