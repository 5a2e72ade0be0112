// The compile driver on projects without routes: the ZOLVASYS images, the Sounds folder, data.nfo, the
// ZOLVASYS archive, the font-size limit, the records, the missing-files report, calendar day files.
#include <gtest/gtest.h>

#include "CompileFixture.h"
#include "TestSupport.h"
#include "compiler/Archive.h"
#include "compiler/Compiler.h"
#include "compiler/FontImage.h"
#include "compiler/FramedBlock.h"
#include "compiler/SmartDir.h"
#include "core/Setup.h"
#include "fonts/FontsLib.h"
#include "platform/Crc.h"
#include "platform/EffectSpeeds.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/BusStop.h"
#include "routedata/Calendar.h"
#include "routedata/Project.h"
#include "routedata/Route.h"
#include "routedata/StringFuncs.h"
#include "scripts/Encoder.h"
#include "scripts/ScriptFile.h"
#include "scripts/StrNode.h"
#include "scripts/StrTree.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TMyFont Font(int width, int height, int glyphs) {
    TMyFont f(width, height);
    for (int i = 0; i < glyphs; ++i) f.AddChar(static_cast<uint8_t>(0x20 + i % 200), i >= 200);
    return f;
}

class CompilerTest : public ::testing::Test {
protected:
    CompilerTest() : setup(profile, StoredPath(prog.path()), reporter) {
        fs::create_directories(prog / "WorkDir");
        fs::create_directories(prog / "out");
        setup.SetWorkDir(StoredPath(prog / "WorkDir"));
        for (int i = 0; i < 16; ++i) setup.BrightnessTab.Light[i] = static_cast<uint8_t>(i);
        TMyFont f = Font(8, 8, 2);
        f.CharAt(0).bitmap = {0x01, 0x03, 0, 0, 0, 0, 0, 0x80};
        fonts->AddFont(std::move(f));
    }
    void Compile(uint8_t device) {
        TCompiler c({profile, setup, nullptr, nullptr, *fonts, reporter, encoder}, project, out, smart);
        c.OnProgress = [this](const TCompiler& cc) { steps.push_back(cc.Progress().stepText); };
        c.SetCalendar(calendar);
        c.Compile(device);
    }

    TempDir prog;
    DeviceProfile profile;
    TCollectingReporter reporter;
    TSetup setup;
    std::unique_ptr<TFontsLib> fonts = std::make_unique<TFontsLib>();
    TProject project;
    TSmartDir smart;
    TCalendar* calendar = nullptr;
    TProgramEncoder* encoder = nullptr;
    std::string out = StoredPath(prog / "out");
    std::vector<std::string> steps;
};

TEST_F(CompilerTest, EmptyProjectWithDisplayWritesImagesArchiveAndStamp) {
    profile.UseDisplay = true;
    WriteFile(prog / "info.isp", "service");
    WriteFile(prog / "close_d.mp3", "close");
    WriteFile(prog / "WorkDir" / "sub" / "a.mp3", "sound");
    Compile(2);
    const fs::path o = prog / "out";
    const std::string fontsDat = ReadFile(o / "ZOLVASYS" / "Fonts.dat");
    EXPECT_EQ(fontsDat, FramedBlock(BuildFontImage(*fonts, false)));
    EXPECT_EQ(fontsDat.substr(0, 5), std::string("\x1A\x00\x17\x00\x00", 5));
    EXPECT_EQ(ReadFile(o / "ZOLVASYS" / "Brigh.dat"), FramedBlock(BuildBrightnessImage(setup.BrightnessTab)));
    EXPECT_TRUE(fs::exists(o / "ZOLVASYS" / "Fonts16.dat"));
    EXPECT_EQ(ReadFile(o / "ZOLVASYS" / "Info.isp"), "service");
    EXPECT_FALSE(fs::exists(o / "ZOLVASYS" / "Groups.inf"));
    EXPECT_FALSE(fs::exists(o / "ZOLVASYS" / ".nfo"));
    // With a display every sound of the work folder is copied, besides the program's closing sound.
    std::vector<std::string> sounds;
    for (const auto& e : fs::directory_iterator(o / "Sounds")) sounds.push_back(e.path().filename().string());
    std::sort(sounds.begin(), sounds.end());
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], ".nfo");
    EXPECT_EQ(sounds[1], "a___" + sounds[1].substr(4, 4) + ".mp3");
    EXPECT_EQ(sounds[2], "close_d.mp3");
    EXPECT_TRUE(fs::exists(prog / "WorkDir" / "Sounds.inf"));

    const std::string nfo = ReadFile(o / "data.nfo");
    ASSERT_EQ(nfo.size(), 18u);
    EXPECT_EQ(nfo[16], 0);  // no group
    EXPECT_EQ(nfo[17], 0);  // no calendar
    const int year = static_cast<uint8_t>(nfo[0]) | static_cast<uint8_t>(nfo[1]) << 8;
    EXPECT_GE(year, 2020);

    const auto entries = ReadArchive(ReadFile(o / "ZOLVASYS.lzw"), true, "ZOLVASYS.lzw");
    ASSERT_EQ(entries.size(), 4u);
    for (const auto& e : entries) EXPECT_EQ(e.data, ReadFile(o / "ZOLVASYS" / Cp1251ToUtf8(e.name))) << e.name;
    EXPECT_NE(ReadFile(o / ".nfo").find("ZOLVASYS.lzw"), std::string::npos);
    EXPECT_TRUE(reporter.entries.empty());
    EXPECT_NE(std::find(steps.begin(), steps.end(), "Копирование звуковых файлов"), steps.end());

    // A second compilation into the same folder copies no unchanged sound. ZOLVASYS keeps no manifest
    // of its own (it is packed), but its four files hold the same bytes and are left alone; only the
    // archives are written (Server packs ZOLVASYS stored, as ZOLVASYS.pak, and the slide package).
    const int written = smart.FilesWritten();
    const auto fontsTime = fs::last_write_time(o / "ZOLVASYS" / "Fonts.dat");
    profile.Server = true;
    Compile(2);
    EXPECT_TRUE(fs::exists(o / "ZOLVASYS.pak"));
    EXPECT_EQ(smart.FilesWritten() - written, 2);
    EXPECT_EQ(fs::last_write_time(o / "ZOLVASYS" / "Fonts.dat"), fontsTime);
}

TEST_F(CompilerTest, WithoutDisplayNoArchiveNoStampNoSoundsManifest) {
    Compile(20);
    const fs::path o = prog / "out";
    EXPECT_TRUE(fs::exists(o / "ZOLVASYS" / "Fonts.dat"));
    EXPECT_FALSE(fs::exists(o / "ZOLVASYS.lzw"));
    EXPECT_FALSE(fs::exists(o / "data.nfo"));
    EXPECT_TRUE(fs::is_empty(o / "Sounds"));
    EXPECT_FALSE(fs::exists(o / "ZOLVASYS" / ".nfo"));
}

TEST_F(CompilerTest, FontImageLimitIsThirtyThousandFramedBytes) {
    project.AddGroup(Cp("Группа"));
    // Framed length = 4 + 3 + 14 + 8 * glyphs8x8 + width * glyphs.
    fonts = std::make_unique<TFontsLib>();
    fonts->AddFont(Font(8, 8, 255));
    fonts->AddFont(Font(201, 8, 139));
    EXPECT_EQ(FontsDatBlock(*fonts).size(), 30000u);
    Compile(2);
    EXPECT_TRUE(fs::exists(prog / "out" / "ZOLVASYS" / "Fonts.dat"));

    TempDir other;
    out = StoredPath(other.path());
    fonts = std::make_unique<TFontsLib>();
    fonts->AddFont(Font(8, 8, 254));
    fonts->AddFont(Font(204, 8, 137));
    try {
        Compile(2);
        FAIL() << "no error";
    } catch (const TError& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("Размер шрифтов превышает допустимый (30001 > 30000). Только шрифты 0-6", 0),
            0u)
            << e.what();
    }
    EXPECT_TRUE(fs::is_directory(other / "001"));
    EXPECT_FALSE(fs::exists(other / "ZOLVASYS" / "Fonts.dat"));
}

TEST_F(CompilerTest, TooManyGroupsForDataNfoIsAnError) {
    profile.UseDisplay = true;
    for (int i = 0; i < 256; ++i) project.AddGroup("g" + std::to_string(i));
    EXPECT_THROW(Compile(2), TError);
    EXPECT_FALSE(fs::exists(prog / "out" / "001"));
}

// A Device value that no generation handles is refused before anything is written, naming the value
// and the profile.
TEST_F(CompilerTest, OtherDeviceTypesAreRefusedAndWriteNothing) {
    profile.UseStopScript = true;
    profile.File = prog / "Tablo.ini";
    for (uint8_t device : {1, 9, 255}) {
        try {
            Compile(device);
            ADD_FAILURE() << "no error for " << int(device);
        } catch (const TError& e) {
            EXPECT_EQ(std::string(e.what()), "Тип контроллера Device=" + std::to_string(device) + " из профиля " +
                                                 (prog / "Tablo.ini").string() +
                                                 " не поддерживается (поддерживаются 0, 2, 3, 7, 20, 21, 22); "
                                                 "файлы для флэш-диска не записаны");
        }
    }
    EXPECT_TRUE(fs::is_empty(prog / "out"));
    Compile(0);  // the single-folder set: images at the root
    EXPECT_TRUE(fs::exists(prog / "out" / "Fonts.dat"));
    EXPECT_TRUE(fs::exists(prog / "out" / "Brigh.dat"));
}

// Group folders are numbered 001..999 and route folders (or files) of a group 000..999: a project
// that needs more is refused before anything is written.
TEST_F(CompilerTest, MoreGroupsOrRoutesThanThreeDigitsCanNumberAreErrors) {
    const struct {
        int groups, routes;
        uint8_t device;
        const char* error;
    } cases[] = {{1000, 0, 2, "В проекте слишком много групп (1000 > 999)"},
                 {1000, 0, 3, "В проекте слишком много групп (1000 > 999)"},
                 {2, 1001, 21, "В группе 2 «g1» слишком много маршрутов (1001 > 1000)"},
                 {2, 1001, 3, "В группе 2 «g1» слишком много маршрутов (1001 > 1000)"},
                 {1, 1000, 2, "Не удалось открыть маршрут"}};  // the count passes; the missing route fails
    for (const auto& c : cases) {
        TProject many;
        for (int g = 0; g < c.groups; ++g) {
            TProjectGroup& group = many.AddGroup("g" + std::to_string(g));
            if (g == c.groups - 1)
                for (int r = 0; r < c.routes; ++r)
                    group.AddItem(std::make_unique<TProjectItem>(
                        JoinPath(setup.WorkDir, "r" + std::to_string(r) + ".bus"), std::to_string(r), ""));
        }
        TCompiler compiler({profile, setup, nullptr, nullptr, *fonts, reporter, encoder}, many, out, smart);
        try {
            compiler.Compile(c.device);
            ADD_FAILURE() << "no error: " << c.error;
        } catch (const TError& e) {
            EXPECT_EQ(std::string(e.what()).find(c.error), 0u) << e.what();
        }
        if (c.routes != 1000) {
            EXPECT_TRUE(fs::is_empty(prog / "out")) << c.error;
        }
        fs::remove_all(prog / "out");
        fs::create_directories(prog / "out");
    }
}

// An error met while a route is compiled names the route file, the direction and the stop, then says
// what it is.
TEST_F(CompilerTest, RouteErrorsNameTheRouteFileAndTheStop) {
    const fs::path file = prog / "WorkDir" / "r.bus";
    const std::string where = "Маршрут " + file.string() + ", направление 0, ";
    const std::string zone = "TBusStopCoord - wrong coordinates";
    const std::string script = "Маршрут 5: программы табло не построены, нет кодировщика программ табло";
    const struct {
        uint8_t device;
        bool hugeZone;  // else a board script that cannot be encoded here
        std::string error;
    } cases[] = {{2, true, where + "остановка 1 «B»: " + zone},    {21, true, where + "остановка 1 «B»: " + zone},
                 {22, true, where + "остановка 1 «B»: " + zone},   {3, true, where + "остановка 1 «B»: " + zone},
                 {0, false, where + "остановка 1 «B»: " + script}, {2, false, where + "остановка 1 «B»: " + script},
                 {7, false, where + "остановка 0 «A»: " + script}};  // B's programs are A's leaving reaction
    for (const auto& c : cases) {
        TRoute route;
        route.SetNumber("5");
        for (const char* name : {"A", "B", "C"}) {
            auto d = std::make_shared<TBusStopDescription>();
            d->SetName(0, name);
            TBusStopCoord& p = d->Point(0);
            p.SetLongitude(37.6);
            p.SetLatitude(55.7);
            p.value = "a";
            p.size = c.hugeZone && name[0] == 'B' ? 0x7FFFFFFF : 50;
            route.Passage(0).Append(std::make_unique<TBusStop>(d));
            route.Stop(0, route.StopCount(0) - 1).ChoosePoint(0);
        }
        if (!c.hugeZone) route.Stop(0, 1).Script = "<TabloScripts/>";
        route.Save(file);
        TProject one;
        one.AddGroup("g").AddItem(std::make_unique<TProjectItem>(StoredPath(file), "5", ""));
        TCompiler compiler({profile, setup, nullptr, nullptr, *fonts, reporter, encoder}, one, out, smart);
        try {
            compiler.Compile(c.device);
            ADD_FAILURE() << "no error for " << int(c.device);
        } catch (const TError& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << int(c.device);
        }
    }
}

TEST_F(CompilerTest, CalendarDaysAreNamedDayFirst) {
    WriteFile(prog / "WorkDir" / "a.mp3", "AA");
    WriteFile(prog / "WorkDir" / "b.mp3", "BB");
    TCalendar cal;
    const std::vector<std::string> files = {JoinPath(setup.WorkDir, "a.mp3"), JoinPath(setup.WorkDir, "b.mp3"),
                                            JoinPath(setup.WorkDir, "gone.mp3")};
    cal.Set(3, 5, &files);
    calendar = &cal;
    profile.UseDisplay = true;
    Compile(2);
    EXPECT_EQ(ReadFile(prog / "out" / "Calendar" / "0503"), "AABB");
    EXPECT_TRUE(fs::exists(prog / "out" / "Calendar" / ".nfo"));
    EXPECT_EQ(ReadFile(prog / "out" / "data.nfo")[17], 1);
}

TEST_F(CompilerTest, StopScriptImagesOfTheFirstEvent) {
    profile.UseStopScript = true;
    profile.Boards[0].Length = 15;
    profile.Boards[0].Height = 2;
    profile.Boards[1].Length = 4;
    TStrTree tree(profile);
    tree.Reset();
    TStrNode* text = tree.Board(0, 0)->Append(std::make_unique<TStrNode>(kNodeText, EffectCommand(4), "A"));
    text->Strs = 18;
    text->Code = 4;
    SaveScript(tree, *fonts, NativePath(setup.StopScriptPath));
    // Without an encoder the images cannot be made: said, not skipped silently.
    EXPECT_THROW(Compile(2), TError);
    TEffectSpeeds speeds;
    TProgramEncoder enc(profile, *fonts, speeds, reporter);
    encoder = &enc;
    Compile(2);
    const auto image = UnframeBlock(ReadFile(prog / "out" / "ZOLVASYS" / "0.dat"));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(static_cast<uint8_t>((*image)[0]), 120);  // the board's width byte
    EXPECT_EQ(*image, enc.EncodeStopPrograms(tree).At(0, 0));
    EXPECT_FALSE(fs::exists(prog / "out" / "ZOLVASYS" / "1.dat"));  // a board without program
    // The panels' generation has no system folder of its own: the images get one.
    fs::remove_all(prog / "out");
    fs::create_directories(prog / "out");
    Compile(7);
    EXPECT_TRUE(fs::exists(prog / "out" / "Fonts.evt"));
    EXPECT_EQ(ReadFile(prog / "out" / "ZOLVASYS" / "0.dat"), FramedBlock(*image));
    EXPECT_TRUE(fs::exists(prog / "unusedFonts.txt"));
}

TEST_F(CompilerTest, VideosAndSlides) {
    profile.UseDisplay = profile.UseVideo = true;
    WriteFile(prog / "Video" / "clip.avi", "video");
    WriteFile(prog / "Images" / "s1.png", "slide1");
    WriteFile(prog / "Images" / "s2.png", "slide2");
    Compile(2);
    const fs::path o = prog / "out";
    std::vector<std::string> videos;
    for (const auto& e : fs::directory_iterator(o / "Video")) videos.push_back(e.path().filename().string());
    std::sort(videos.begin(), videos.end());
    ASSERT_EQ(videos.size(), 2u);
    EXPECT_EQ(videos[0], ".nfo");
    EXPECT_EQ(videos[1].substr(0, 5), "clip_");
    EXPECT_TRUE(fs::exists(prog / "Video" / "Video.nfo"));
    auto slides = ReadArchive(ReadFile(o / "Images.itr"), false, "Images.itr");
    ASSERT_EQ(slides.size(), 2u);
    EXPECT_EQ(slides[0].name, "s1.png");
    EXPECT_EQ(slides[1].data, "slide2");
    // The manifest written into the slide folder is a file of it the next time, and is packed too.
    EXPECT_TRUE(fs::exists(prog / "Images" / ".nfo"));
    Compile(2);
    slides = ReadArchive(ReadFile(o / "Images.itr"), false, "Images.itr");
    EXPECT_EQ(slides.size(), 3u);
}

// The compiled video playlists of a route: one per stop (direction, stop number from 1) and Global.pls
// for the route, UTF-16 with the byte-order mark, each file of the video folder under its device name
// and a file outside the folder under an empty name; a stop without videos writes no playlist.
TEST_F(CompilerTest, StopAndRouteVideoPlaylistsNameVideosByDeviceName) {
    profile.UseDisplay = profile.UseVideo = true;
    WriteFile(prog / "Video" / "clip.avi", "video");
    TRoute route;
    route.SetNumber("5");
    for (const char* name : {"A", "B"}) {
        auto d = std::make_shared<TBusStopDescription>();
        d->SetName(0, name);
        route.Passage(0).Append(std::make_unique<TBusStop>(d));
    }
    route.Stop(0, 0).Video.Add("\\clip.avi!01010630");  // stored relative to the video folder
    route.Video.Add("\\clip.avi");
    route.Video.Add("\\..\\secret.avi");
    route.Save(prog / "WorkDir" / "r.bus");
    project.AddGroup("g").AddItem(std::make_unique<TProjectItem>(StoredPath(prog / "WorkDir" / "r.bus"), "5", ""));
    Compile(2);

    // The CRC is taken over the path relative to the video folder, in the form ".\clip.avi".
    const std::string device = "clip_" + Base36(Crc16Cms(".\\clip.avi"), 4, true) + ".avi";
    auto utf16 = [](const std::string& text) {
        std::string bytes = "\xFF\xFE";
        for (char c : text) bytes += std::string{c, '\0'};
        return bytes;
    };
    const fs::path route0 = prog / "out" / "001" / "000";
    EXPECT_EQ(ReadFile(route0 / "0001.pls"), utf16(device + "!01010630\r\n"));
    EXPECT_FALSE(fs::exists(route0 / "0002.pls"));
    EXPECT_EQ(ReadFile(route0 / "Global.pls"), utf16(device + "\r\n" + "\r\n"));
    EXPECT_TRUE(fs::exists(prog / "out" / "Video" / device));
}

TEST(CompilerRecords, GroupAndRouteRecords) {
    const std::string g = GroupRecord(0, Cp("Городские маршруты"));
    EXPECT_EQ(g, "001" + Cp("Городские маршру") + "\r" + std::string(12, '\0'));
    const std::string r = RouteRecord(2, "12", Cp("Вокзал"), 1, 4, 0);
    EXPECT_EQ(r, "002" + Cp("12-Вокзал           ") + " \r" + std::string("\x01\x04", 2) + std::string(5, '\0'));
    // Sofit colour codes are swapped and mapped: 1 → 0x08, 4 → 0x10.
    EXPECT_EQ(RouteRecord(2, "12", "x", 1, 4, 2).substr(25, 2), std::string("\x10\x08", 2));
    EXPECT_THROW(RouteRecord(0, "1", "x", 6, 0, 2), TError);
    // Number and name are cut to 20 characters.
    EXPECT_EQ(RouteRecord(0, "1234567890", "ABCDEFGHIJK", 0, 0, 0).substr(3, 20), "1234567890-ABCDEFGHI");
}

// The stop programs given to the driver stand in for the encoder: device type 0 frames them (length 2 LE,
// payload, CRC) into the route folder; without them and without an encoder a stop's script is refused.
TEST_F(CompilerTest, GivenStopProgramsStandInForTheEncoder) {
    TRoute route;
    route.SetNumber("12");
    test::AddStop(route, 0, "A").Script = "<TabloScripts/>";
    route.Save(prog / "WorkDir" / "R.bus");
    project.AddGroup("g").AddItem(
        std::make_unique<TProjectItem>(StoredPath(prog / "WorkDir" / "R.bus"), route.Number(), route.Name()));
    TCompiler c({profile, setup, nullptr, nullptr, *fonts, reporter, nullptr}, project, out, smart);
    try {
        c.Compile(0);
        FAIL();
    } catch (const TError& e) {
        EXPECT_NE(std::string(e.what()).find("нет кодировщика программ табло"), std::string::npos) << e.what();
    }
    c.SetStopPrograms([](const TBusStop&, const TRoute&) {
        TTabProgs p;
        p.Program[2][0] = "\x10"
                          "A";
        return p;
    });
    c.Compile(0);
    // Payload 10 41 after its length 02 00; departure (event 0) and arrival (event 2) show it.
    for (const char* name : {"00000.tab", "00002.tab"})
        EXPECT_EQ(ReadFile(prog / "out" / "12" / name).substr(0, 4), std::string("\x02\x00\x10\x41", 4)) << name;
}

TEST(CompilerReport, SixteenNamesThenDots) {
    std::vector<std::string> files;
    for (int i = 0; i < 16; ++i) files.push_back("f" + std::to_string(i + 10));
    std::string expected = "Не найдены файлы:\r\n";
    for (const auto& f : files) expected += f + "\r\n";
    EXPECT_EQ(TCompiler::MissingFilesReport(files), expected);
    files.push_back("f99");
    EXPECT_EQ(TCompiler::MissingFilesReport(files), expected + "...");
}

}  // namespace
}  // namespace tablo

namespace tablo {
namespace {

TEST(CompilerQuestion, NamesFilesAndFolders) {
    test::TempDir d;
    EXPECT_EQ(OutputFolderQuestion(d.path()), "");
    std::filesystem::create_directories(d / "a");
    std::filesystem::create_directories(d / "b");
    // Only folders: two blanks follow the word "содержит".
    EXPECT_EQ(OutputFolderQuestion(d.path()),
              "Папка " + d.path().string() + " содержит  папки (2). Вы уверены, что хотите использовать данную папку?");
    test::WriteFile(d / "x", "");
    EXPECT_EQ(OutputFolderQuestion(d.path()),
              "Папка " + d.path().string() +
                  " содержит файлы (1) и папки (2). Вы уверены, что хотите использовать данную папку?");
}

}  // namespace
}  // namespace tablo
