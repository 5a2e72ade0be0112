// The verify driver and the full-set reader on the demo compiled with the sample profiles, and a table
// of faults planted by hand in copies of those disks.
#include <gtest/gtest.h>

#include <functional>

#include "CompiledDemo.h"
#include "TestSupport.h"
#include "flashdisk/Verify.h"
#include "platform/Crc.h"
#include "platform/Error.h"

using namespace tablo;
namespace fs = std::filesystem;

namespace {

std::string Listing(const TVerifyReport& report) {
    std::string s;
    for (const auto& f : report.findings)
        s += (f.level == TFindingLevel::Error ? "E " : "W ") + f.file + ": " + f.what + " (" + f.where + ")\n";
    return s;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

struct ProfileCase {
    const char* profile;
    TDiskLayout layout;
};

class VerifyProfiles : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(VerifyProfiles, DemoDiskHasNoErrors) {
    const auto& demo = test::CompiledDemo(GetParam().profile);
    const TVerifyReport report = VerifyFlashDisk(demo.disk, demo.device);
    EXPECT_EQ(report.disk.layout, GetParam().layout);
    EXPECT_EQ(report.Errors(), 0) << Listing(report);
    EXPECT_FALSE(report.disk.groups.empty());
    EXPECT_GT(report.files, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, VerifyProfiles,
    ::testing::Values(ProfileCase{"Tablo", TDiskLayout::FullSet}, ProfileCase{"display", TDiskLayout::FullSet},
                      ProfileCase{"device20", TDiskLayout::FullSet}, ProfileCase{"device21", TDiskLayout::FullSet},
                      ProfileCase{"device22", TDiskLayout::FullSet}, ProfileCase{"device0", TDiskLayout::TableSet},
                      ProfileCase{"device3", TDiskLayout::RouteFiles},
                      ProfileCase{"device7", TDiskLayout::PanelEvents}),
    [](const auto& info) { return std::string(info.param.profile); });

TEST(FullSetReader, FillsStopsEventsAndTriggers) {
    const auto& demo = test::CompiledDemo("Tablo");
    std::vector<TDiskFinding> findings;
    const TFlashDisk disk = ReadFlashDisk(demo.disk, demo.device, findings);
    const TDiskRoute* route = disk.Route(0, 0);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->folder, "001/000");
    ASSERT_EQ(route->directions.size(), 2u);
    const TDiskDirection& d = route->directions[0];
    EXPECT_EQ(d.next, 1);
    ASSERT_FALSE(d.stopNames.empty());
    // The first stop: departure 0000 (the trigger that leaves no zone), arrival 0001; the second stop:
    // departure 0002 on leaving the first stop's zone, approach 0003, arrival 0004.
    struct Expected {
        int number, stop, kind;
    };
    for (const Expected& e : {Expected{0, 0, 0}, {1, 0, 2}, {2, 1, 0}, {3, 1, 1}, {4, 1, 2}}) {
        const TDiskEvent* event = d.Event(e.number);
        ASSERT_NE(event, nullptr) << e.number;
        EXPECT_EQ(event->stop, e.stop) << e.number;
        EXPECT_EQ(event->kind, e.kind) << e.number;
    }
    ASSERT_GE(d.triggers.size(), 3u);
    EXPECT_FALSE(d.triggers[0].zone.present);
    EXPECT_EQ(d.triggers[0].exit, 0);
    EXPECT_EQ(d.triggers[1].enter, 1);
    EXPECT_EQ(d.triggers[1].exit, 2);
    EXPECT_EQ(d.triggers[1].stop, 0);
    EXPECT_EQ(d.triggers[2].stop, 1);
    // 0000.evt switches all four boards on; 0001.evt plays the stop's sounds.
    const TDiskEvent* first = d.Event(0);
    ASSERT_EQ(first->boards.size(), 4u);
    EXPECT_EQ(first->boards[0].source, "001/000/00000");
    EXPECT_EQ(static_cast<uint8_t>(first->boards[0].program[0]), 160);  // board 0: 20 modules of 8 columns
    // The colour board's later program without its suffix: it ends with the program's end byte.
    const TDiskEvent* second = d.Event(1);
    EXPECT_EQ(static_cast<uint8_t>(second->boards[3].program.back()), 250);
    EXPECT_EQ(second->sounds.front(), "Sounds/stopKWM0.mp3");
    // An event file ends with the display lines of the event that follows it: here the departure.
    EXPECT_EQ(second->display.back(), "D30  \xCE\xF2\xEF\xF0\xE0\xE2\xEA\xE0 \xEA \xEE\xF1\xF2. ");
}

TEST(FullSetReader, DirectionWithoutStopsKeepsItsPosition) {
    // Dir.inf's first record made 32 NUL bytes: the record of a direction without stops.
    const auto& demo = test::CompiledDemo("Tablo");
    test::TempDir dir;
    test::CopyDisk(demo, dir.path());
    std::string records = test::ReadFile(dir / "001/000/Dir.inf");
    records.replace(0, 32, std::string(32, '\0'));
    test::WriteFile(dir / "001/000/Dir.inf", records);
    std::vector<TDiskFinding> findings;
    const TFlashDisk disk = ReadFlashDisk(dir.path(), demo.device, findings);
    const auto& directions = disk.Route(0, 0)->directions;
    ASSERT_EQ(directions.size(), 2u);
    EXPECT_TRUE(directions[0].events.empty());
    EXPECT_EQ(directions[1].number, 1);
    EXPECT_NE(directions[1].Event(1000), nullptr);
}

namespace {

struct PlantedFault {
    const char* name;
    const char* profile;
    std::function<void(const fs::path&)> plant;
    TFindingLevel level;
    const char* file;
    const char* what;   // a part of the message
    const char* where;  // exact
    int group = 0;      // the place of the finding
    int route = 0;
};

void Flip(const fs::path& file, size_t offset) {
    std::string bytes = test::ReadFile(file);
    bytes.at(offset) = static_cast<char>(bytes.at(offset) ^ 0x5A);
    test::WriteFile(file, bytes);
}

// The board program 001/000/00000 with its font byte (after the first 251) set to font slot 63, the
// frame's CRC and the CRC bytes of every T line that names it mended, so that only the font is wrong.
void PlantUnknownFont(const fs::path& disk) {
    const fs::path program = disk / "001/000/00000";
    std::string bytes = test::ReadFile(program);
    const std::string oldCrc = bytes.substr(bytes.size() - 2);
    const size_t font = bytes.find('\xFB', 3) + 1;
    ASSERT_EQ(bytes[font], '\x03');
    bytes[font] = 63;
    const uint16_t crc = Crc16Umts(std::string_view(bytes).substr(0, bytes.size() - 2));
    const std::string newCrc{static_cast<char>(crc & 0xFF), static_cast<char>(crc >> 8)};
    bytes.replace(bytes.size() - 2, 2, newCrc);
    test::WriteFile(program, bytes);
    for (const auto& e : fs::directory_iterator(disk / "001/000"))
        if (e.path().extension() == ".evt") {
            std::string text = test::ReadFile(e.path());
            ReplaceAll(text, "T00000" + oldCrc + "\r", "T00000" + newCrc + "\r");
            test::WriteFile(e.path(), text);
        }
}

// The third stop's arrival zone (fifth record of 0.dir) moved 0.05° (about 5.5 km) north: 0.05 × 60 ×
// 65536 = 196608 = 0x030000 added to latMin and latMax (big-endian, bytes 1–4 and 5–8 of the record).
// The folder's manifest, which would no longer agree with 0.dir, is removed.
void PlantMovedZone(const fs::path& disk) {
    const fs::path dir = disk / "001/000/0.dir";
    std::string bytes = test::ReadFile(dir);
    for (size_t field : {size_t{4 * 32 + 1}, size_t{4 * 32 + 5}}) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[field + i]);
        v += 0x030000;
        for (size_t i = 0; i < 4; ++i) bytes[field + i] = static_cast<char>(v >> (24 - 8 * i));
    }
    test::WriteFile(dir, bytes);
    fs::remove(disk / "001/000/.nfo");
}

const PlantedFault kFaults[] = {
    {"MissingProgram", "Tablo", [](const fs::path& d) { fs::remove(d / "001/000/01000"); }, TFindingLevel::Error,
     "001/000/01000", "программа табло 1 не найдена", "названа в 001/000/0000.evt, строка 6"},
    {"FlippedProgramCrc", "Tablo", [](const fs::path& d) { Flip(d / "001/000/00000", 112); }, TFindingLevel::Error,
     "001/000/00000", "неверная контрольная сумма блока", ""},
    {"RemovedSound", "Tablo", [](const fs::path& d) { fs::remove(d / "Sounds/stopKWM0.mp3"); }, TFindingLevel::Error,
     "Sounds/stopKWM0.mp3", "файл не найден", "назван в 001/000/0001.evt"},
    {"FontNotInImage", "Tablo", PlantUnknownFont, TFindingLevel::Error, "001/000/00000",
     "шрифт 63, которого нет в Fonts.dat", ""},
    {"ZoneAwayFromStop", "Tablo", PlantMovedZone, TFindingLevel::Warning, "001/000/0.dir",
     "точка остановки вне зоны приближения", "001/000/0.dir, запись 5"},
    {"TruncatedDirInf", "Tablo", [](const fs::path& d) { fs::resize_file(d / "001/000/Dir.inf", 40); },
     TFindingLevel::Error, "001/000/Dir.inf", "не кратна 32 байтам", "байт 32"},
    // A stop information file opens with 00 01 and the route number; 01 made 5B.
    {"StopInfoWithoutRouteNumber", "device21", [](const fs::path& d) { Flip(d / "001/000/0000", 1); },
     TFindingLevel::Error, "001/000/0000", "не начинается с номера маршрута", "байт 0"},
    // The first 8 bytes of an archive are its file count and first name length.
    {"FlippedArchiveByte", "display", [](const fs::path& d) { Flip(d / "001/000.lzw", 100); }, TFindingLevel::Error,
     "001/000.lzw", "повреждён", ""},
    // Sounds/.nfo, record 1: name length 12, "akadL3I0.mp3", state (8), size (4), CRC at byte 25.
    {"ManifestCrcLies", "Tablo", [](const fs::path& d) { Flip(d / "Sounds/.nfo", 25); }, TFindingLevel::Error,
     "Sounds/.nfo", "контрольная сумма файла akadL3I0.mp3 не совпадает с записью", "запись 1", -1, -1},
};

}  // namespace

class VerifyFaults : public ::testing::TestWithParam<PlantedFault> {};

TEST_P(VerifyFaults, FindsThePlantedFault) {
    const PlantedFault& fault = GetParam();
    const auto& demo = test::CompiledDemo(fault.profile);
    test::TempDir dir;
    test::CopyDisk(demo, dir.path());
    fault.plant(dir.path());
    const TVerifyReport report = VerifyFlashDisk(dir.path(), demo.device);
    bool found = false;
    for (const auto& f : report.findings)
        found =
            found || (f.level == fault.level && f.file == fault.file && f.what.find(fault.what) != std::string::npos &&
                      f.where == fault.where && f.place.group == fault.group && f.place.route == fault.route);
    EXPECT_TRUE(found) << Listing(report);
    EXPECT_EQ(report.Passed(false), fault.level == TFindingLevel::Warning) << Listing(report);
    EXPECT_FALSE(report.Passed(true));
}

INSTANTIATE_TEST_SUITE_P(Planted, VerifyFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Verify, FolderWithoutDiskFilesAndNoFolder) {
    test::TempDir dir;
    const TVerifyReport report = VerifyFlashDisk(dir.path(), DeviceProfile());
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].what, "в папке нет файлов флэш-диска Tablo");
    EXPECT_THROW(VerifyFlashDisk(dir.path() / "none", DeviceProfile()), TError);
}
