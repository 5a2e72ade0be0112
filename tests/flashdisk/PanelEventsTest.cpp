// The reader of the panels' event lists (device type 7).
#include <gtest/gtest.h>

#include "CompiledDemo.h"
#include "ReadLayout.h"
#include "TestSupport.h"
#include "flashdisk/LayoutReading.h"
#include "platform/Text.h"

using namespace tablo;
using namespace tablo::test;

namespace {

// One direction of one stop: the start reaction, the stop's circle zone, the arrival showing the
// program "AB" on the side panel (framed 02 00 41 42 8A AF, in 6-bit letters C0 E0 C1 C1 D0 E8 EA EF).
std::string HandMadeList() {
    // The program is the framed bytes in 6-bit letters, so the text keeps no byte the event list's
    // markup could misread.
    const std::string program = "\xC0\xE0\xC1\xC1\xD0\xE8\xEA\xEF";
    return "<eventlist ver=1.0 parsetime=1>\r\n"
           "\t<name>7-A:B</name>\r\n"
           "\t<reaction>\r\n"
           "\t</reaction>\r\n"
           "\t<block order=normal>\r\n"
           "\t\t<block order=seq>\r\n"
           "\t\t\t<event>\r\n"
           "\t\t\t\t<name>C</name>\r\n"
           "\t\t\t\t<zone shape=circle>\r\n"
           "\t\t\t\t\t<point lat=53.90660 lon=27.43860 />\r\n"
           "\t\t\t\t\t<radius>40</radius>\r\n"
           "\t\t\t\t</zone>\r\n"
           "\t\t\t\t<reaction logic=rise>\r\n"
           "\t\t\t\t\t<panel type=side>\r\n"
           "\t\t\t\t\t\t<txt line=0 effect=no time=9>" +
           program +
           "</txt>\r\n"
           "\t\t\t\t\t</panel>\r\n"
           "\t\t\t\t\t<delay time=1 />\r\n"
           "\t\t\t\t\t<play file=imatic/sounds/a.mp3></play>\r\n"
           "\t\t\t\t\t<delay time=10/>\r\n"
           "\t\t\t\t</reaction>\r\n"
           "\t\t\t</event>\r\n"
           "\t\t</block>\r\n"
           "\t</block>\r\n"
           "</eventlist>\r\n";
}

}  // namespace

// Each letter carries six bits in its low bits (C4 gives 000100), and four letters give three
// bytes.
TEST(PanelEvents, SixBitTextDecodesAsWorkedByHand) {
    // 12 34 56: 000100 100011 010001 010110.
    EXPECT_EQ(DecodeSixBitText("\xC4\xE3\xD1\xD6"), std::string("\x12\x34\x56"));
    // No letters decode to no bytes, not to a failure.
    EXPECT_EQ(DecodeSixBitText(""), std::string());
    // Three letters leave a byte unfinished, and a letter outside the 6-bit range such as z fails
    // the whole text.
    EXPECT_EQ(DecodeSixBitText("\xC4\xE3\xD1"), std::nullopt);
    EXPECT_EQ(DecodeSixBitText("\xC4\xE3\xD1z"), std::nullopt);
}

// The demo compiled for device7 must read with no error. The group and route counts below pin the
// shape of that compiled demo.
TEST(PanelEvents, DemoReadsAsTheProjectHasIt) {
    const auto& demo = CompiledDemo("device7");
    const auto read = ReadLayout(ReadPanelEvents, demo.disk, demo.device);
    EXPECT_EQ(read.Errors(), "");
    EXPECT_NE(read.disk.fonts, nullptr);
    // Only the first group: Route1.bus and Route100.bus, 15 stops each way.
    ASSERT_EQ(read.disk.groups.size(), 1u);
    const auto& routes = read.disk.groups[0].routes;
    ASSERT_EQ(routes.size(), 2u);
    // The folder keeps the .evt name, while the title is read from the list in the board code
    // page, so it is compared through Cp.
    EXPECT_EQ(routes[0].folder, "Route1.evt");
    EXPECT_EQ(routes[0].title, Cp("1-Кам.Горка - Во"));
    for (const auto& route : routes) {
        ASSERT_EQ(route.directions.size(), 2u);
        for (const auto& direction : route.directions) {
            ASSERT_EQ(direction.triggers.size(), 15u);
            EXPECT_EQ(direction.stopNames.size(), 15u);
            // The start, then an arrival per stop and a departure towards each stop but the first.
            EXPECT_EQ(direction.events.size(), 30u);
            for (const auto& trigger : direction.triggers) {
                EXPECT_TRUE(trigger.zone.circle);
                // Every trigger's entering event must be found among the direction's events by
                // number.
                EXPECT_NE(direction.Event(trigger.enter), nullptr);
            }
            // The last stop's trigger has no departure after it, so its exit is -1.
            EXPECT_EQ(direction.triggers.back().exit, -1);
        }
    }
    const auto& first = routes[0].directions[0];
    EXPECT_EQ(first.endName, Cp("Восток"));
    EXPECT_EQ(first.next, 1);
    EXPECT_EQ(routes[0].directions[1].next, 0);
    EXPECT_EQ(first.stopNames.front(), Cp("Каменная Горка"));
    EXPECT_NEAR(first.triggers[0].zone.lat, 53.9066, 1e-9);
    EXPECT_EQ(first.triggers[0].zone.radius, 40);
    // The start event switches four boards in the demo.
    EXPECT_EQ(first.events[0].boards.size(), 4u);
}

// Route1.evt is replaced in a full copy of the demo disk, so fonts and the other routes still read
// and only the hand-made list is new.
TEST(PanelEvents, HandMadeListGivesItsEvents) {
    TempDir dir;
    CopyDisk(CompiledDemo("device7"), dir.path());
    WriteFile(dir / "Route1.evt", HandMadeList());
    const auto read = ReadLayout(ReadPanelEvents, dir.path(), CompiledDemo("device7").device);
    EXPECT_EQ(read.Errors(), "");
    const auto& direction = read.disk.groups.at(0).routes.at(0).directions.at(0);
    EXPECT_EQ(direction.endName, "B");
    ASSERT_EQ(direction.triggers.size(), 1u);
    const auto& trigger = direction.triggers[0];
    EXPECT_NEAR(trigger.zone.lon, 27.4386, 1e-9);
    // The start event is 0, so the stop's arrival is event 1 and no departure follows it (exit
    // -1).
    EXPECT_EQ(trigger.enter, 1);
    EXPECT_EQ(trigger.exit, -1);
    const auto* arrival = direction.Event(1);
    ASSERT_NE(arrival, nullptr);
    // Kind 2 is an arrival, as in the ride tests.
    EXPECT_EQ(arrival->kind, 2);
    ASSERT_EQ(arrival->boards.size(), 1u);
    // The side panel is board 1, and its program comes back from the 6-bit letters as the two
    // letters AB.
    EXPECT_EQ(arrival->boards[0].board, 1);
    EXPECT_EQ(arrival->boards[0].program, "AB");
    EXPECT_EQ(arrival->sounds, std::vector<std::string>{"imatic/sounds/a.mp3"});
}

// Each case damages one line of the hand-made list. It must give an error on Route1.evt whose text
// holds the given fragment, at the given line.
TEST(PanelEvents, DamagedListsAreFound) {
    struct TCase {
        const char* name;
        std::string from, to;  // the first occurrence of from replaced by to
        const char* what;
        const char* where;
    };
    const std::vector<TCase> cases = {
        {"unknown line", "\t\t\t\t\t<delay time=10/>", "\t\t\t\t\t<blink/>", "не разобрана", "строка 19"},
        {"wrong indent", "\t\t\t\t\t</panel>", "\t\t\t\t</panel>", "</panel>", "строка 16"},
        {"letter outside the 6-bit text", "\xC0\xE0\xC1\xC1",
         "\xC0\xE0\xC1"
         "A",
         "6-битном", "строка 15"},
        {"flipped CRC letter", "\xEA\xEF<", "\xEA\xEE<", "контрольная сумма", "строка 15"},
        {"bad latitude", "lat=53.90660", "lat=5x.9", "координаты", "строка 10"},
        {"cut short", "\t\t\t</event>\r\n\t\t</block>\r\n\t</block>\r\n</eventlist>\r\n", "", "оборван", "строка 21"},
    };
    // Every case starts from a fresh copy, so one damage never leaks into the next.
    for (const auto& c : cases) {
        TempDir dir;
        CopyDisk(CompiledDemo("device7"), dir.path());
        std::string text = HandMadeList();
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.name;
        // Only the first occurrence is replaced; ASSERT_NE makes sure the fragment is still there
        // to damage.
        text.replace(at, c.from.size(), c.to);
        WriteFile(dir / "Route1.evt", text);
        const auto read = ReadLayout(ReadPanelEvents, dir.path(), CompiledDemo("device7").device);
        EXPECT_TRUE(read.HasError("Route1.evt", c.what, c.where)) << c.name << "\n" << read.Errors();
    }
    TempDir dir;
    CopyDisk(CompiledDemo("device7"), dir.path());
    // A font file cut to 300 bytes must give some error on Fonts.evt. The empty what matches any
    // text, since find of an empty string is 0.
    fs::resize_file(dir / "Fonts.evt", 300);
    EXPECT_TRUE(ReadLayout(ReadPanelEvents, dir.path(), CompiledDemo("device7").device).HasError("Fonts.evt", ""));
}
