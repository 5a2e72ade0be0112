// What the files carry: board programs played on the board's interpreter, sound heads, and the
// plausibility of the stop zones.
#include <gtest/gtest.h>

#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include "CompiledDemo.h"
#include "TestSupport.h"
#include "compiler/FramedBlock.h"
#include "flashdisk/ContentChecks.h"
#include "flashdisk/DiskReading.h"
#include "fonts/BoardPlayer.h"
#include "fonts/FontsLib.h"

using namespace tablo;
namespace fs = std::filesystem;

namespace {

// Each value is cut to a char, so 0 to 255 give raw bytes.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// One 8x8 font of two glyphs.
const TFontsLib& TwoGlyphFont() {
    // Built on first use and kept for every later call.
    static const auto lib = [] {
        auto l = std::make_unique<TFontsLib>();
        TMyFont font(8, 8);
        font.AddChar('A', false);
        font.AddChar('B', false);
        font.CharAt(0).bitmap.assign(8, 0xFF);
        font.CharAt(1).bitmap.assign(8, 0x81);
        l->AddFont(std::move(font));
        return l;
    }();
    return *lib;
}

// Length and height are cut to uint8_t, so values above 255 wrap.
TBoardProfile Board(int length, int height) {
    TBoardProfile b;
    b.Length = static_cast<uint8_t>(length);
    b.Height = static_cast<uint8_t>(height);
    return b;
}

}  // namespace

TEST(BoardProgramCheck, TableOfPrograms) {
    const int B = 'B', C = 'C';
    const struct {
        const char* name;
        std::string program;
        std::string expected;  // empty: plays
    } cases[] = {
        {"text shown at once, pause, end", Bytes({32, B, 255, 253, 0x11, 0, 1, 1, 2, 255, 0, 4, 0, 3, 1, 0, C, 250}),
         ""},
        {"block repeated for ever", Bytes({32, B, 0, 0, 1, 1, 255, 0, 4, 0, 3, 5, 0, C, 250}), ""},
        {"running line", Bytes({32, B, 255, 0, 5, 20, 1, 2, 1, 2, 1, 255, C, 250}), ""},
        {"slide and curtain", Bytes({32, 0, 1, 1, 2, 255, 0, 6, 11, 0, 1, 2, 255, 0, 13, 70, 250}), ""},
        {"scrolling", Bytes({32, B, 255, 253, 0x12, 0, 1, 1, 255, 0, 41, 90, C, 250}), ""},
        {"fixed text, font slot, colour, field", Bytes({32, 0, 1, 251, 0, 252, 2, 1, 254, 1, 1, 2, 1, 255, 0, 40, 250}),
         ""},
        {"colour suffix after the end", Bytes({32, 0, 1, 1, 255, 0, 4, 250, 1, 2, 3, 4, 0xFF}), ""},
        {"weekday names missing in the font", Bytes({32, 0, 1, 254, 64, 1, 1, 1, 255, 0, 4, 250}), kPlayFailed},
        {"no board in the slot", Bytes({32, 250}), "табло нет в профиле"},
        {"empty", "", "программа пуста"},
        {"wider than the board", Bytes({40, 0, 1, 1, 255, 0, 4, 250}), "ширина программы 40 больше ширины табло 32"},
        {"truncated in a text", Bytes({32, B, 255, 253, 0x11, 0, 1, 1}), "программа обрезана (байт 8)"},
        {"truncated after a block", Bytes({32, B, 255, 0, 1, 1, 255, C}), "программа обрезана (байт 8)"},
        {"unknown structure byte", Bytes({32, B, 255, 7, C, 250}), "неверный байт 7 (байт 3)"},
        {"unknown effect", Bytes({32, 0, 1, 1, 255, 0, 99, 250}), "неизвестная команда 99 (байт 6)"},
        {"block end without a block", Bytes({32, C, 250}), "конец блока без начала (байт 1)"},
        {"block without an end", Bytes({32, B, 1, 250}), "блок без конца (байт 1)"},
        {"missing font", Bytes({32, 0, 1, 251, 5, 1, 255, 0, 4, 250}), "шрифт 5, которого нет в Fonts.dat (байт 4)"},
        {"glyph the font lacks", Bytes({32, 0, 1, 1, 3, 255, 0, 4, 250}), "символ 3, которого нет в шрифте 0 (байт 4)"},
        {"colour 3", Bytes({32, 0, 1, 252, 3, 1, 255, 0, 4, 250}), "неверный цвет 3 (байт 4)"},
        {"window below the board", Bytes({32, 253, 0x22, 0, 1, 1, 255, 0, 4, 250}),
         "окно текста (строки 2-3) вне табло высотой 2 (байт 1)"},
        {"window of no lines", Bytes({32, 253, 0x10, 250}), "окно текста (строки 1-0) вне табло высотой 2 (байт 1)"},
    };
    for (const auto& c : cases) {
        // Only the no-board case uses length 0. Every other case uses a 4x2 board, reported in the
        // width case as 32 wide and 2 high.
        const TBoardProfile board = std::string(c.name) == "no board in the slot" ? Board(0, 1) : Board(4, 2);
        EXPECT_EQ(CheckBoardProgram(c.program, board, &TwoGlyphFont()), c.expected) << c.name;
    }
}

TEST(BoardProgramCheck, DemoProgramsPlay) {
    const auto& demo = test::CompiledDemo("Tablo");
    const auto fonts = ReadFontImage(*UnframeBlock(test::ReadFile(demo.disk / "ZOLVASYS" / "Fonts.dat")));
    const std::regex programFile("[0-9]{5}");
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(demo.disk)) {
        const std::string name = entry.path().filename().string();
        // Only files named by five digits are board programs.
        if (!std::regex_match(name, programFile)) continue;
        const auto program = UnframeBlock(test::ReadFile(entry.path()));
        ASSERT_TRUE(program) << entry.path();
        // The second digit of the file name picks the board in the device profile.
        const TBoardProfile& board = demo.device.Boards[static_cast<size_t>(name[1] - '0')];
        EXPECT_EQ(CheckBoardProgram(*program, board, fonts.get()), "") << entry.path();
        ++checked;
    }
    // More than 100 programs guards against the pattern quietly matching nothing.
    EXPECT_GT(checked, 100);
}

// Every byte of a demo program damaged in turn, and the program cut at every length: the check names
// a problem or lets it play, and never crashes or hangs.
TEST(BoardProgramCheck, DamagedProgramsNeverCrash) {
    const auto& demo = test::CompiledDemo("Tablo");
    const auto fonts = ReadFontImage(*UnframeBlock(test::ReadFile(demo.disk / "ZOLVASYS" / "Fonts.dat")));
    const auto program = UnframeBlock(test::ReadFile(demo.disk / "001" / "000" / "00000"));
    ASSERT_TRUE(program);
    const TBoardProfile& board = demo.device.Boards[0];
    int refused = 0;
    for (size_t i = 0; i < program->size(); ++i) {
        // Each byte is set in turn to six values; the cut program at length i is also checked.
        for (int value : {0, 1, int{'C'}, 250, 253, 255}) {
            std::string damaged = *program;
            damaged[i] = static_cast<char>(value);
            refused += !CheckBoardProgram(damaged, board, fonts.get()).empty();
        }
        refused += !CheckBoardProgram(program->substr(0, i), board, fonts.get()).empty();
    }
    // Seven checks per position; more refusals than positions shows the damage is mostly caught,
    // not merely survived. The length-0 cut is always empty, and so is always refused.
    EXPECT_GT(refused, static_cast<int>(program->size()));
}

TEST(SoundFileCheck, TableOfHeads) {
    test::TempDir dir;
    std::string wave = "RIFF" + Bytes({36, 0, 0, 0}) + "WAVE" + "LIST" + Bytes({2, 0, 0, 0, 0, 0}) + "fmt " +
                       Bytes({16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0});
    const std::string frame = Bytes({0xFF, 0xF3, 0x28, 0xC4, 0, 0, 0, 3});  // MPEG-2 layer III, 16 kb/s, 16 kHz
    // ID3v2.3 tag of 0x81 bytes (syncsafe 00 00 01 01) padded with zeros, then a frame.
    const std::string id3 = "ID3" + Bytes({3, 0, 0, 0, 0, 1, 1}) + std::string(0x81, '\0') + frame;
    const struct {
        const char* name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"ID3 tag and frame", id3, ""},
        {"bare frame", frame + std::string(100, '\x55'), ""},
        {"frame after some junk", std::string(300, '\0') + frame, ""},
        {"WAV", wave, ""},
        {"text", "Это не звук, а текст.\r\n", "не звук MP3 или WAV"},
        {"empty", "", "файл пуст"},
        {"sample-rate index 3", Bytes({0xFF, 0xF3, 0x2C, 0xC4}), "не звук MP3 или WAV"},
        {"bitrate index 15", Bytes({0xFF, 0xF3, 0xF8, 0xC4}), "не звук MP3 или WAV"},
        {"reserved layer", Bytes({0xFF, 0xF1, 0x28, 0xC4}), "не звук MP3 или WAV"},
        {"ID3 tag and text", "ID3" + Bytes({3, 0, 0, 0, 0, 0, 4}) + "abcdefgh", "за тегом ID3 нет кадра MP3"},
        {"ID3 size not syncsafe", "ID3" + Bytes({3, 0, 0, 0, 0, 0x80, 4}) + frame, "неверный размер тега ID3"},
        {"RIFF of something else", "RIFF" + Bytes({4, 0, 0, 0}) + "AVI ", "файл RIFF не является звуком WAVE"},
        {"WAV without fmt", "RIFF" + Bytes({12, 0, 0, 0}) + "WAVEdata" + Bytes({0, 0, 0, 0}),
         "в файле WAV нет блока fmt"},
        {"WAV fmt cut short", wave.substr(0, wave.size() - 4), "блок fmt файла WAV обрезан"},
    };
    for (const auto& c : cases) {
        // Every case uses the .mp3 name, so WAV and junk are told apart by content, not extension.
        const fs::path file = dir / "sound.mp3";
        test::WriteFile(file, c.bytes);
        EXPECT_EQ(CheckSoundFile(file), c.expected) << c.name;
    }
    // A missing file gives its own message instead of an exception.
    EXPECT_EQ(CheckSoundFile(dir / "absent.mp3"), "файл не найден");
}

TEST(SoundFileCheck, DemoSoundsPass) {
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(test::SourceDataDir() / "demo" / "WorkDir" / "Sounds")) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(CheckSoundFile(entry.path()), "") << entry.path();
        ++checked;
    }
    // More than 10 files, so an empty or misplaced folder cannot pass.
    EXPECT_GT(checked, 10);
}

namespace {

// A box of half-size d degrees around (lat, lon).
TDiskZone Box(double lat, double lon, double d) {
    // The box spans lat ± d and lon ± d; present marks the zone as given.
    return {.present = true, .latMin = lat - d, .latMax = lat + d, .lonMin = lon - d, .lonMax = lon + d};
}

TZoneTrigger Trigger(TDiskZone zone, int event, int stop, std::string source) {
    // The trigger fires its event on entering the zone and has no exit event (-1).
    return {.zone = zone, .enter = event, .exit = -1, .stop = stop, .source = std::move(source)};
}

TDiskEvent Event(int number, int stop, int kind) {
    TDiskEvent e;
    e.number = number;
    e.stop = stop;
    e.kind = kind;
    return e;
}

// An empty disk only hosts the TDiskReading that collects findings. The file name and place given
// here label every finding, and the stop in the place is filled per stop.
std::vector<TDiskFinding> Check(const TDiskDirection& direction) {
    TFlashDisk disk;
    std::vector<TDiskFinding> findings;
    TDiskReading reading(disk, findings);
    CheckZones(reading, direction, "001/000/1.dir", {0, 0, 1, -1});
    return findings;
}

}  // namespace

TEST(ZoneCheck, StopsWithAndWithoutFaults) {
    TDiskDirection d;
    d.stopNames = {"\xC2\xEE\xEA\xE7\xE0\xEB", "B", "C", "D"};  // "Вокзал" in Windows-1251
    for (int s = 0; s < 4; ++s) {
        // Each stop gets two events, numbered 10s+1 and 10s+2, with kinds 1 and 2.
        d.events.push_back(Event(10 * s + 1, s, 1));
        d.events.push_back(Event(10 * s + 2, s, 2));
    }
    // Stop 0: fine. Stop 1: approach zone smaller. Stop 2: stop point outside the approach zone.
    // Stop 3: arrival zone not there.
    d.triggers = {
        Trigger(Box(55.0, 37.0, 0.003), 1, 0, "запись 1"),   Trigger(Box(55.0, 37.0, 0.001), 2, 0, "запись 2"),
        Trigger(Box(55.1, 37.0, 0.0005), 11, 1, "запись 3"), Trigger(Box(55.1, 37.0, 0.001), 12, 1, "запись 4"),
        Trigger(Box(55.2, 37.0, 0.003), 21, 2, "запись 5"),  Trigger(Box(55.2, 37.1, 0.001), 22, 2, "запись 6"),
        Trigger(Box(55.3, 37.0, 0.003), 31, 3, "запись 7"),  Trigger(TDiskZone{}, 32, 3, "запись 8"),
    };
    // Stop 1's first box, ±0.0005, is smaller than its second, ±0.001. Stop 2's second box is
    // centred at lon 37.1, outside the first box's 37.0 ± 0.003. Stop 3's second trigger has an
    // empty zone. Stop 0 raises nothing.
    const auto findings = Check(d);
    ASSERT_EQ(findings.size(), 3u);
    const struct {
        int stop;
        const char* what;
        const char* where;
    } expected[] = {
        {1, "остановка 2 «B»: зона приближения меньше зоны остановки", "запись 3"},
        {2, "остановка 3 «C»: точка остановки вне зоны приближения", "запись 5"},
        {3, "остановка 4 «D»: нет точки остановки", "запись 8"},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(findings[i].level, TFindingLevel::Warning);
        EXPECT_EQ(findings[i].file, "001/000/1.dir");
        EXPECT_EQ(findings[i].what, expected[i].what);
        EXPECT_EQ(findings[i].where, expected[i].where);
        EXPECT_EQ(findings[i].place, (TDiskPlace{0, 0, 1, expected[i].stop}));
    }
    // The stop's name is converted from Windows-1251.
    d.triggers[7].zone = Box(55.3, 37.0, 0.001);
    d.triggers[0].zone = TDiskZone{};
    d.triggers[1].zone = TDiskZone{};
    const auto second = Check(d);
    ASSERT_GE(second.size(), 1u);
    EXPECT_EQ(second[0].what, "остановка 1 «Вокзал»: нет точки остановки");
}

TEST(ZoneCheck, CirclesOnlyNeedAPoint) {
    TDiskDirection d;
    d.stopNames = {"A", "B"};
    // A circle needs only its centre and radius; noPoint is a circle not marked present.
    TDiskZone circle{.present = true, .circle = true, .lat = 55, .lon = 37, .radius = 40};
    TDiskZone noPoint{.circle = true};
    d.triggers = {Trigger(circle, 1, 0, "строка 3"), Trigger(noPoint, 2, 1, "строка 9")};
    const auto findings = Check(d);
    // Only the circle without a point is reported; stop 0's lone present circle draws no finding.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].what, "остановка 2 «B»: нет точки остановки");
    EXPECT_EQ(findings[0].where, "строка 9");
    EXPECT_EQ(findings[0].place.stop, 1);
}
