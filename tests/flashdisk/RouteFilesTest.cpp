// The reader of the route-file layout (device type 3).
#include <gtest/gtest.h>

#include <functional>

#include "CompiledDemo.h"
#include "ReadLayout.h"
#include "TestSupport.h"
#include "platform/Text.h"

using namespace tablo;
using namespace tablo::test;

namespace {

// A route file of one direction built by hand: next 0, end name "A", one zone record (no zone, enter
// event 0, no exit), one event text, one board program "AB".
std::string HandMadeRouteFile() {
    // Three lines of event text end in CR: T00000 at bytes 52 to 58, the sound line from byte 59,
    // then the display line. That is 7 + 10 + 22 bytes.
    const std::string text = "T00000\rPgongICH0\r" + Cp("D30     Конечная     ") + "\r";   // 39 bytes
    // The header is a 2-byte direction count and four 4-byte offsets: block at 18, zone list at
    // 21, events at 44, scripts at 91. The zone record runs from byte 23, its enter and exit from
    // byte 40. The script's CRC is at 99 and 100 and AB at 101 and 102, so the file is 103 bytes.
    return std::string("\x01\x00"                                                          // one direction
                       "\x12\x00\x00\x00\x15\x00\x00\x00\x2C\x00\x00\x00\x5B\x00\x00\x00"  // 18, 21, 44, 91
                       "\x00\x01"
                       "A"  // block: next 0, name
                       "\x01\x00",
                       23) +
           std::string(17, '\xFF') + std::string("\x00\x00\xFF\xFF", 4) +  // zone list
           std::string("\x01\x00\x08\x00\x00\x00\x27\x00", 8) + text +     // events table
           std::string("\x01\x00\x0A\x00\x00\x00\x02\x00\x8A\xAF"
                       "AB",
                       12);  // scripts table
}

// at() throws rather than reading past a disk with no group or route.
const TDiskRoute& FirstRoute(const TReadLayout& read) { return read.disk.groups.at(0).routes.at(0); }

}  // namespace

// The demo compiled for device3 must read with no error into two groups; each direction holds one
// arrival per stop, and the last event belongs to the last stop.
TEST(RouteFiles, DemoReadsAsTheProjectHasIt) {
    const auto& demo = CompiledDemo("device3");
    const auto read = ReadLayout(ReadRouteFiles, demo.disk, demo.device);
    EXPECT_EQ(read.Errors(), "");
    // Group 1: Route1.bus and Route100.bus, group 2: Route25.bus; 15, 15 and 12 stops each way.
    ASSERT_EQ(read.disk.groups.size(), 2u);
    ASSERT_EQ(read.disk.groups[0].routes.size(), 2u);
    ASSERT_EQ(read.disk.groups[1].routes.size(), 1u);
    const std::vector<std::pair<const TDiskRoute*, size_t>> routes = {{&read.disk.groups[0].routes[0], 15},
                                                                      {&read.disk.groups[0].routes[1], 15},
                                                                      {&read.disk.groups[1].routes[0], 12}};
    for (const auto& [route, stops] : routes) {
        ASSERT_EQ(route->directions.size(), 2u);
        for (const auto& direction : route->directions) {
            EXPECT_EQ(direction.stopNames.size(), stops);
            size_t arrivals = 0;
            for (const auto& event : direction.events) arrivals += event.kind == 2;
            EXPECT_EQ(arrivals, stops);
            EXPECT_EQ(direction.events.back().stop, static_cast<int>(stops) - 1);
            EXPECT_FALSE(direction.triggers.empty());
            // Every zone record is tied to a stop, never to -1.
            for (const auto& trigger : direction.triggers) EXPECT_GE(trigger.stop, 0);
        }
    }
    const auto& first = read.disk.groups[0].routes[0].directions[0];
    EXPECT_EQ(first.stopNames.front(), Cp("Каменная Горка"));
    EXPECT_EQ(first.stopNames.back(), Cp("Восток"));
    EXPECT_EQ(first.next, 1);
    // Sounds are named with their extension, as the Sounds folder holds them.
    EXPECT_EQ(first.events.back().sounds.front().rfind(".mp3"), first.events.back().sounds.front().size() - 4);
    EXPECT_FALSE(first.events.front().boards.empty());
}

// The file replaces 001/000.dat in a demo copy. The sound line PgongICH0 becomes Sounds/gongICH0,
// and the program AB comes back as board 0's program.
TEST(RouteFiles, HandMadeFileGivesItsDirection) {
    TempDir dir;
    CopyDisk(CompiledDemo("device3"), dir.path());
    WriteFile(dir / "001" / "000.dat", HandMadeRouteFile());
    const auto read = ReadLayout(ReadRouteFiles, dir.path(), CompiledDemo("device3").device);
    EXPECT_FALSE(read.HasError("001/000.dat", "")) << read.Errors();
    const auto& route = FirstRoute(read);
    ASSERT_EQ(route.directions.size(), 1u);
    const auto& direction = route.directions[0];
    EXPECT_EQ(direction.endName, "A");
    EXPECT_EQ(direction.next, 0);
    ASSERT_EQ(direction.triggers.size(), 1u);
    EXPECT_FALSE(direction.triggers[0].zone.present);
    EXPECT_EQ(direction.triggers[0].enter, 0);
    EXPECT_EQ(direction.triggers[0].exit, -1);
    ASSERT_EQ(direction.events.size(), 1u);
    const auto& event = direction.events[0];
    EXPECT_EQ(event.kind, 0);
    EXPECT_EQ(event.sounds, std::vector<std::string>{"Sounds/gongICH0"});
    ASSERT_EQ(event.boards.size(), 1u);
    EXPECT_EQ(event.boards[0].board, 0);
    EXPECT_EQ(event.boards[0].program, "AB");
}

// Each damage works on the 103-byte file traced at HandMadeRouteFile. The where text names the
// byte offset of the table or record found wrong.
TEST(RouteFiles, DamagedFilesAreFound) {
    struct TCase {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* what;
        const char* where;
    };
    // Byte 11 turns the events offset 44 into 0x102C, past the end. Byte 22 raises the zone count
    // to 0x4001. Byte 40 makes the zone's enter event 5. Byte 57 turns T00000 into T00003, which
    // names a missing program. Byte 59 replaces the sound command letter. Resizing to 60 cuts the
    // event text short.
    const std::vector<TCase> cases = {
        {"truncated", [](std::string& b) { b.resize(60); }, "за концом файла", ""},
        {"empty", [](std::string& b) { b.clear(); }, "короче 2 байт", "байт 0"},
        {"three directions", [](std::string& b) { b[0] = 3; }, "число направлений 3", "байт 0"},
        {"events table beyond the end", [](std::string& b) { b[11] = 0x10; }, "таблица событий", "байт 10"},
        {"zone count too large", [](std::string& b) { b[22] = '\x40'; }, "не помещаются", "байт 21"},
        {"zone names a missing event", [](std::string& b) { b[40] = 5; }, "событие 5", "байт 23"},
        {"flipped program CRC", [](std::string& b) { b[99] ^= 1; }, "контрольная сумма программы табло 0", ""},
        {"event names a missing program", [](std::string& b) { b[57] = '3'; }, "программы табло 3 нет", ""},
        {"unknown command", [](std::string& b) { b[59] = 'X'; }, "неизвестная команда", "событие 0, строка 2"},
        {"bytes after the last table", [](std::string& b) { b += "zz"; }, "лишние байты", "байт 103"},
    };
    // Each case gets a fresh copy of the demo with only the damaged route file written over it.
    for (const auto& c : cases) {
        TempDir dir;
        CopyDisk(CompiledDemo("device3"), dir.path());
        std::string bytes = HandMadeRouteFile();
        c.damage(bytes);
        WriteFile(dir / "001" / "000.dat", bytes);
        const auto read = ReadLayout(ReadRouteFiles, dir.path(), CompiledDemo("device3").device);
        EXPECT_TRUE(read.HasError("001/000.dat", c.what, c.where)) << c.name << "\n" << read.Errors();
    }
}
