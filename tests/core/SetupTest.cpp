/*
 * These tests cover TSetup. It loads from a legacy Travon.ini and the Setup.cfg XML in WorkDir,
 * saves back as UTF-8 with paths relative to WorkDir, and reads missing elements as defaults. A
 * damaged configuration is kept and is only replaced by a user-edited save, which backs it up
 * first.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Setup.h"
#include "core/Xml.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

using namespace tablo;

namespace {

// The profile is set up before any TSetup is built from it. Each Start builds and loads a new
// TSetup, so a later Start reads whatever an earlier one saved.
struct SetupFixture : ::testing::Test {
    test::TempDir dir;
    DeviceProfile profile;
    TCollectingReporter reporter;

    SetupFixture() {
        profile.SoundCond = true;
        profile.UseDisplay = true;
    }
    std::string ProgramDir() const { return StoredPath(dir.path()); }
    std::unique_ptr<TSetup> Start() {
        auto s = std::make_unique<TSetup>(profile, ProgramDir(), reporter);
        s->Load();
        return s;
    }
    void WriteTravon(const std::string& text) { test::WriteFile(dir / "Travon.ini", Cp(text)); }
    std::filesystem::path Cfg() const { return dir / "WorkDir" / "Setup.cfg"; }
};

}  // namespace

// With neither Travon.ini nor Setup.cfg present, the values come from the legacy defaults and the
// paths are built under the program folder. Loading writes nothing, so the folder stays empty.
TEST_F(SetupFixture, FirstStartImportsTheLegacyDefaultsAndWritesNothing) {
    auto s = Start();
    EXPECT_EQ(s->WorkDir, ProgramDir() + "\\WorkDir");
    EXPECT_EQ(s->StopScriptPath, ProgramDir() + "\\WorkDir\\stop.prg");
    EXPECT_EQ(s->OutDir, ProgramDir() + "\\Out");
    EXPECT_EQ(s->MaxLangs, 1);
    EXPECT_EQ(s->LangPause, 3);
    EXPECT_EQ(s->ScriptTemplates[0].Type, 1);
    EXPECT_EQ(s->ScriptTemplates[3].Type, 5);  // the interior board generates from the imported templates
    EXPECT_EQ(s->ScriptTemplates[3].StrTemplates[0][0][1].string, Cp("Следующая остановка - %next_stop%"));
    EXPECT_EQ(s->ScriptTemplates[3].StrTemplates[0][0][1].time, 20);
    EXPECT_EQ(s->BrightnessTab.FixedValue, 70);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// TemplPL3 fills SoundTemplates[2], and Options1=255 comes back as 7. Pause=15 under
// [LangTemplates] sets the time of the line after templ01. LangPause stays 3.
TEST_F(SetupFixture, LegacyIniImport) {
    WriteTravon("[Dirs]\nOutDir=D:\\Out\n[TemplPL3]\nCount=2\nEl0=%0.\\gong.wav\nEl1=:C2\n"
                "[ScriptType]\nType1=4\nOptions1=255\n[LangTemplates]\nPause=15\n"
                "[LangTemplates_evt2]\ntempl01=Остановка %stop%\n[LangTemplates_pause2]\ntempl01=0\n"
                "[Brightness]\nLight3=31\nControl2=2\n[Langs]\nMaxLangs=2\n[Calendar]\nSkip=4\n");
    auto s = Start();
    EXPECT_EQ(s->OutDir, "D:\\Out");
    EXPECT_EQ(s->SoundTemplates[2], (std::vector<std::string>{"%0.\\gong.wav", ":C2"}));
    EXPECT_EQ(s->ScriptTemplates[1].Type, 4);
    EXPECT_EQ(s->ScriptTemplates[1].Options, 7);
    EXPECT_EQ(s->ScriptTemplates[3].StrTemplates[2][0][1].string, Cp("Остановка %stop%"));
    EXPECT_EQ(s->ScriptTemplates[3].StrTemplates[2][0][1].time, 0);
    EXPECT_EQ(s->ScriptTemplates[3].StrTemplates[2][0][2].time, 15);
    EXPECT_EQ(s->BrightnessTab.Light[3], 31);
    EXPECT_EQ(s->BrightnessTab.Control[2], 2);
    EXPECT_EQ(s->MaxLangs, 2);
    EXPECT_EQ(s->LangPause, 3);
    EXPECT_EQ(s->Skip, 4);
}

// Save writes Setup.cfg in UTF-8 and stores paths under WorkDir as ".\" relative paths. It also
// stamps Version=2 into Travon.ini. A fresh load expands those paths back to full ones.
TEST_F(SetupFixture, SaveAndReloadKeepsEverythingAndTextsAreUtf8) {
    std::filesystem::create_directories(dir / "WorkDir");
    auto s = Start();
    s->SoundTemplates[0] = {"%0" + s->WorkDir + "\\snd\\gong.wav", ":N3", "%12"};
    s->ScriptTemplates[3].StrTemplates[1][1][0] = {Cp("Маршрут №%num%, 20°"), 30};
    s->ServiceSounds[1] = s->WorkDir + "\\cond.wav";
    s->VideoDir = "V:\\Video";
    s->MaxLangs = 3;
    s->LangPause = 5;
    s->BrightnessTab.Clock[23] = 4;
    s->Skip = 7;
    s->Save(true);

    const std::string bytes = test::ReadFile(Cfg());
    EXPECT_NE(bytes.find("Маршрут №%num%, 20°"), std::string::npos);
    // Valid UTF-8 throughout: raw Windows-1251 bytes would not decode.
    for (size_t pos = 0; pos < bytes.size();) ASSERT_NE(DecodeUtf8(bytes, pos), U'\uFFFD') << pos;
    EXPECT_NE(bytes.find("Value=\"%0.\\snd\\gong.wav\""), std::string::npos);
    EXPECT_NE(bytes.find("Value=\"%23\""), std::string::npos);
    EXPECT_NE(bytes.find("Path=\".\\cond.wav\""), std::string::npos);
    const TIniFile travon(dir / "Travon.ini");
    EXPECT_EQ(travon.ReadInteger("Version", "Version", 0), 2);

    auto again = Start();
    EXPECT_EQ(again->SoundTemplates[0][0], "%0.\\snd\\gong.wav");
    EXPECT_EQ(again->ExpandPath(again->SoundTemplates[0][0].substr(2)), s->WorkDir + "\\snd\\gong.wav");
    EXPECT_EQ(again->ScriptTemplates[3].StrTemplates[1][1][0], (TTemplateStr{Cp("Маршрут №%num%, 20°"), 30}));
    EXPECT_EQ(again->ServiceSounds[1], s->WorkDir + "\\cond.wav");
    EXPECT_EQ(again->VideoDir, "V:\\Video");
    EXPECT_EQ(again->MaxLangs, 3);
    EXPECT_EQ(again->LangPause, 5);
    EXPECT_EQ(again->BrightnessTab, s->BrightnessTab);
    EXPECT_EQ(again->Skip, 7);
}

// A line whose time is 0 is dropped on save. The lines after it move up one place and the last
// slot is left empty.
TEST_F(SetupFixture, DroppedTemplateLinesMoveUp) {
    std::filesystem::create_directories(dir / "WorkDir");
    auto s = Start();
    auto& lines = s->ScriptTemplates[3].StrTemplates[0][0];
    lines[1].time = 0;
    s->Save(true);
    auto again = Start();
    EXPECT_EQ(again->ScriptTemplates[3].StrTemplates[0][0][1].string, Cp("%time%  %date%"));
    EXPECT_EQ(again->ScriptTemplates[3].StrTemplates[0][0][4].string, "");
}

// Version=2 in Travon.ini stops the legacy import. Elements missing from Setup.cfg then take their
// plain defaults: the listed board 1 gets Type 1, board 0 gets 0, and nothing is reported.
TEST_F(SetupFixture, MissingElementsReadTheirDefaults) {
    WriteTravon("[Version]\nVersion=2\n");
    test::WriteFile(Cfg(), "<Setup><TabloTemplates><Tablo Index=\"1\"/></TabloTemplates></Setup>");
    auto s = Start();
    EXPECT_EQ(s->MaxLangs, 1);
    EXPECT_EQ(s->LangPause, 3);
    EXPECT_EQ(s->Skip, 10);
    EXPECT_EQ(s->ScriptTemplates[1].Type, 1);
    EXPECT_EQ(s->ScriptTemplates[0].Type, 0);
    EXPECT_EQ(s->BrightnessTab.Speed, 1);
    EXPECT_TRUE(reporter.entries.empty());
}

// A WorkDir that does not exist falls back to the program's WorkDir. The single warning names the
// path given.
TEST_F(SetupFixture, MovedWorkFolderFallsBackWithAWarning) {
    WriteTravon("[Version]\nVersion=2\n[Dirs]\nWorkDir=\\nowhere\\work\n");
    auto s = Start();
    EXPECT_EQ(s->WorkDir, ProgramDir() + "\\WorkDir");
    ASSERT_EQ(reporter.entries.size(), 1u);
    EXPECT_NE(reporter.entries[0].text.find("nowhere"), std::string::npos);
}

// Each case is loaded over a Travon.ini with MaxLangs=3, so a result of 1 shows that the
// empty-configuration defaults were used. The .bak file is removed after each case so that the
// next case can check that none is written.
TEST_F(SetupFixture, DamagedConfigIsReportedKeptAndBackedUpOnSave) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"not well-formed", "<Setup><TabloTemplates MaxLangs=\"2\""},
        {"board index", "<Setup><TabloTemplates><Tablo Index=\"8\"/></TabloTemplates></Setup>"},
        {"sound template index", "<Setup><SoundTemplates><Playlist Index=\"4\"/></SoundTemplates></Setup>"},
        {"service sound index", "<Setup><SoundCond><SoundFile Index=\"0\" Path=\"x\"/></SoundCond></Setup>"},
        {"eleventh line",
         "<Setup><TabloTemplates><Tablo Index=\"3\"><StrTemplates><Event Index=\"0\"><Language Index=\"0\">" +
             [] {
                 std::string s;
                 for (int i = 0; i < 11; ++i) s += "<T time=\"1\" string=\"x\"/>";
                 return s;
             }() +
             "</Language></Event></StrTemplates></Tablo></TabloTemplates></Setup>"},
        {"not a number", "<Setup><Calendar Skip=\"many\"/></Setup>"},
    };
    WriteTravon("[Version]\nVersion=2\n[Langs]\nMaxLangs=3\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.entries.clear();
        test::WriteFile(Cfg(), c.text);
        auto s = Start();
        EXPECT_TRUE(s->ConfigDamaged());
        EXPECT_EQ(s->MaxLangs, 1);  // the defaults of an empty configuration, not the legacy import
        EXPECT_EQ(s->Skip, 10);
        ASSERT_EQ(reporter.entries.size(), 1u);
        EXPECT_NE(reporter.entries[0].text.find("Setup.cfg"), std::string::npos);
        EXPECT_EQ(test::ReadFile(Cfg()), c.text);
        // The program does not write the stand-in over the file by itself (a folder chosen, the output
        // folder of a compilation), and nothing is rewritten from it ...
        EXPECT_THROW(s->Save(true), TError);
        EXPECT_THROW(s->SetOutDir("\\out"), TError);
        EXPECT_THROW(s->RequireLoaded(), TError);
        EXPECT_EQ(test::ReadFile(Cfg()), c.text);
        EXPECT_FALSE(std::filesystem::exists(Cfg().string() + ".bak"));
        // ... but settings the user edited in a dialog replace it, and the old file is kept.
        s->Save(true, TSetup::TConfigSave::UserEdited);
        EXPECT_EQ(test::ReadFile(Cfg().string() + ".bak"), c.text);
        EXPECT_NO_THROW(s->RequireLoaded());
        std::filesystem::remove(Cfg().string() + ".bak");
        EXPECT_FALSE(Start()->ConfigDamaged());
    }
}

// WorkDir is matched without regard to case ("work" against "Work"). It must end at a separator,
// so a path in Work2 stays absolute. ExpandPath leaves an absolute path as it is.
TEST_F(SetupFixture, RelativeAndExpandedPaths) {
    TSetup s(profile, "\\home\\op\\Tablo", reporter);
    s.WorkDir = "\\home\\op\\Work";
    EXPECT_EQ(s.RelativePath("\\home\\op\\work\\snd\\a.mp3"), ".\\snd\\a.mp3");
    EXPECT_EQ(s.RelativePath("\\home\\op\\Work2\\a.mp3"), "\\home\\op\\Work2\\a.mp3");
    EXPECT_EQ(s.ExpandPath(".\\snd\\a.mp3"), "\\home\\op\\Work\\snd\\a.mp3");
    EXPECT_EQ(s.ExpandPath("C:\\a.mp3"), "C:\\a.mp3");
}

// Step 0 gives level 4 and step 19 gives 70, and step 25 is held at 70. Level 38 is step 11, while
// 39 is expected to give step 0.
TEST(Brightness, LevelsAndSteps) {
    EXPECT_EQ(BrightnessLevelOfStep(0), 4);
    EXPECT_EQ(BrightnessLevelOfStep(19), 70);
    EXPECT_EQ(BrightnessLevelOfStep(25), 70);
    EXPECT_EQ(BrightnessStepOfLevel(38), 11);
    EXPECT_EQ(BrightnessStepOfLevel(39), 0);
}
