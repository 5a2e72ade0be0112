// The reader of the single-folder table set (device type 0).
#include <gtest/gtest.h>

#include <functional>

#include "CompiledDemo.h"
#include "ReadLayout.h"
#include "TestSupport.h"

using namespace tablo;
using namespace tablo::test;

// The compiled device0 demo disk is read with ReadTableSet, and the route and direction structure
// the reader builds is checked against the demo's routes.
TEST(TableSet, DemoReadsAsTheProjectHasIt) {
    const auto& demo = CompiledDemo("device0");
    const auto read = ReadLayout(ReadTableSet, demo.disk, demo.device);
    EXPECT_EQ(read.Errors(), "");
    ASSERT_EQ(read.disk.groups.size(), 1u);
    EXPECT_NE(read.disk.fonts, nullptr);
    // Route1.bus, Route100.bus and Route25.bus: 15, 15 and 12 stops each way; folders by route number.
    const auto& routes = read.disk.groups[0].routes;
    ASSERT_EQ(routes.size(), 3u);
    const std::vector<std::pair<std::string, size_t>> expected = {{"1", 15}, {"100", 15}, {"25", 12}};
    // The expected order is "1", "100", "25", so routes come in text order of their folder names
    // rather than numeric order.
    for (size_t r = 0; r < routes.size(); ++r) {
        EXPECT_EQ(routes[r].title, expected[r].first);
        ASSERT_EQ(routes[r].directions.size(), 2u) << r;
        for (const auto& direction : routes[r].directions) {
            // A departure and an arrival per stop, every board of the profile with its table.
            ASSERT_EQ(direction.events.size(), 2 * expected[r].second) << r;
            EXPECT_TRUE(direction.triggers.empty());
            const auto& last = direction.events.back();
            // The last event is the arrival at the last stop: stop 14 for a 15-stop route.
            EXPECT_EQ(last.stop, static_cast<int>(expected[r].second) - 1);
            EXPECT_EQ(last.kind, 2);
            EXPECT_EQ(last.boards.size(), 4u);
        }
    }
}

// Only Fonts.dat and Brigh.dat are copied from the demo, so the disk holds one route folder "7"
// with a single table.
TEST(TableSet, HandMadeTableGivesItsProgram) {
    TempDir dir;
    fs::copy_file(CompiledDemo("device0").disk / "Fonts.dat", dir / "Fonts.dat");
    fs::copy_file(CompiledDemo("device0").disk / "Brigh.dat", dir / "Brigh.dat");
    fs::create_directories(dir / "7");
    // Direction 1, board 3, stop 0, arrival: the framed program "AB" (length 2, CRC-16/UMTS 0xAF8A).
    WriteFile(dir / "7" / "13002.tab", std::string("\x02\x00\x41\x42\x8A\xAF", 6));
    const auto read = ReadLayout(ReadTableSet, dir.path(), CompiledDemo("device0").device);
    EXPECT_EQ(read.Errors(), "");
    ASSERT_EQ(read.disk.groups.at(0).routes.size(), 1u);
    const auto& direction = read.disk.groups[0].routes[0].directions.at(0);
    // The direction number comes from the table name even though this direction is the only one,
    // at index 0.
    EXPECT_EQ(direction.number, 1);
    ASSERT_EQ(direction.events.size(), 1u);
    EXPECT_EQ(direction.events[0].stop, 0);
    EXPECT_EQ(direction.events[0].kind, 2);
    ASSERT_EQ(direction.events[0].boards.size(), 1u);
    EXPECT_EQ(direction.events[0].boards[0].board, 3);
    EXPECT_EQ(direction.events[0].boards[0].program, "AB");
    // The source is the path relative to the disk root, with a forward slash.
    EXPECT_EQ(direction.events[0].boards[0].source, "7/13002.tab");
}

// Each case damages a fresh copy of the demo disk and expects a finding on the named file or
// folder whose message contains the given fragment. Table names read as direction, board,
// two-digit stop and kind, so 02050 is direction 0, board 2, stop 5, kind 0.
TEST(TableSet, DamagedFilesAreFound) {
    struct TCase {
        const char* name;
        std::function<void(const fs::path&)> damage;
        const char* file;
        const char* what;
    };
    const std::vector<TCase> cases = {
        {"truncated table", [](const fs::path& d) { fs::resize_file(d / "25" / "00032.tab", 3); }, "25/00032.tab",
         "короче заголовка"},
        {"frame longer than the file",
         [](const fs::path& d) {
             // Dropping the last byte leaves the declared frame length running past the end of the
             // file.
             const auto size = fs::file_size(d / "25" / "00032.tab");
             fs::resize_file(d / "25" / "00032.tab", size - 1);
         },
         "25/00032.tab", "длина блока"},
        {"flipped CRC byte",
         [](const fs::path& d) {
             std::string bytes = ReadFile(d / "25" / "00032.tab");
             // The CRC is stored low byte first, as in the hand-made frame, so this flips the
             // lowest bit of its high byte.
             bytes.back() = static_cast<char>(bytes.back() ^ 1);
             WriteFile(d / "25" / "00032.tab", bytes);
         },
         "25/00032.tab", "контрольная сумма"},
        {"name of another form", [](const fs::path& d) { WriteFile(d / "25" / "0030.tab", "x"); }, "25/0030.tab",
         "имя не вида"},
        {"a board's table gone", [](const fs::path& d) { fs::remove(d / "25" / "02050.tab"); }, "25",
         "нет таблицы табло 2 остановки 5"},
        {"a stop's tables gone",
         [](const fs::path& d) {
             // With both kinds (0 and 2) gone for all four boards of stop 4 in direction 1, one
             // finding names the stop instead of each board.
             for (const char* e : {"0", "2"})
                 for (int b = 0; b < 4; ++b) fs::remove(d / "25" / ("1" + std::to_string(b) + "04" + e + ".tab"));
         },
         "25", "нет таблиц остановки 4 направления 1"},
        {"fonts damaged", [](const fs::path& d) { fs::resize_file(d / "Fonts.dat", 10); }, "Fonts.dat", "длина блока"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // A fresh copy for each case keeps one damage from masking another.
        CopyDisk(CompiledDemo("device0"), dir.path());
        c.damage(dir.path());
        const auto read = ReadLayout(ReadTableSet, dir.path(), CompiledDemo("device0").device);
        EXPECT_TRUE(read.HasError(c.file, c.what)) << c.name << "\n" << read.Errors();
    }
}
