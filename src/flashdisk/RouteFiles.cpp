// The route-file layout (device type 3): the group and route records, the system folder, the sounds and
// the archives as in the full set, and per route one file NNN/MMM.dat holding, per direction, the zone
// triggers, the event texts and the board programs as three little-endian tables:
//   D (2), then per direction the offsets (4 each) of its block, zone list, events table, scripts table;
//   block: next direction (1), name length L (1), end name (L), zone list, events table, scripts table;
//   zone list: N (2), N x (zone 17, enter 2, exit 2), 0xFFFF = none;
//   events table: N (2), N x (offset 4, length 2), the texts; offsets count from the table's start;
//   scripts table: N (2), N x (offset 4, length 2, CRC-16/UMTS of length and program 2), the programs.
// An event's text holds the lines of the full set's event files, each ended by CR; "T" + b + index (4
// digits) switches board b to an entry of the scripts table. Every event carries the driver-display lines
// of the event that follows it, the label line ("D30") telling that event's kind.
#include <array>
#include <cmath>
#include <string_view>

#include "flashdisk/DiskReading.h"
#include "flashdisk/FullSetParts.h"
#include "flashdisk/FullSetRecords.h"
#include "flashdisk/LayoutReading.h"
#include "platform/Crc.h"
#include "platform/Text.h"

namespace tablo {

namespace {

using fullset::LittleEndian;

constexpr uint32_t kNoEvent = 0xFFFF;
constexpr size_t kZoneRecord = 17;
constexpr size_t kTriggerRecord = kZoneRecord + 4;

// The label lines of the driver display, by event kind (departure, approach, arrival, end).
constexpr std::array<std::string_view, 4> kLabels = {
    "D30  \xCE\xF2\xEF\xF0\xE0\xE2\xEA\xE0 \xEA \xEE\xF1\xF2. ",
    "D30\xCF\xF0\xE8\xE1\xEB\xE8\xE6\xE5\xED\xE8\xE5 \xEA \xEE\xF1\xF2.",
    "D30     \xCE\xF1\xF2\xE0\xED\xEE\xE2\xEA\xE0    ", "D30     \xCA\xEE\xED\xE5\xF7\xED\xE0\xFF     "};

// One table of a direction: where it starts and the entries it lists (offset from the start of the file
// and length), each checked to lie within the file.
struct TTable {
    size_t start = 0;
    size_t end = 0;  // the byte after its last entry
    std::vector<std::pair<size_t, size_t>> entries;
    std::vector<uint16_t> crcs;
};

class TRouteFileReader {
public:
    TRouteFileReader(TDiskReading& reading, std::string file, std::string_view bytes, TDiskPlace place)
        : reading_(reading), file_(std::move(file)), bytes_(bytes), place_(place) {}

    void Read(TDiskRoute& route);

private:
    void Fail(const std::string& what, size_t at) { reading_.Error(file_, what, AtByte(at), place_); }
    bool Fits(size_t at, size_t size) const { return at <= bytes_.size() && size <= bytes_.size() - at; }
    // The table of entries with entrySize bytes of directory each (offset, length, [CRC]) at start.
    std::optional<TTable> ReadTable(size_t start, size_t entrySize, const char* name);
    std::optional<size_t> ReadDirection(size_t d, size_t expectedBlock, TDiskDirection& direction);
    void ReadEvents(const TTable& events, const TTable& scripts, TDiskDirection& direction);
    // The program a board plays: colour boards' programs without their colour suffix.
    std::string ProgramOfBoard(const std::string& program, int board) const;
    void ReadTriggers(size_t start, size_t count, size_t events, TDiskDirection& direction);

    TDiskReading& reading_;
    std::string file_;
    std::string_view bytes_;
    TDiskPlace place_;
};

std::optional<TTable> TRouteFileReader::ReadTable(size_t start, size_t entrySize, const char* name) {
    if (!Fits(start, 2)) {
        Fail(std::string("таблица ") + name + " за концом файла", start);
        return std::nullopt;
    }
    const size_t count = LittleEndian(bytes_, start, 2);
    if (!Fits(start + 2, count * entrySize)) {
        Fail(std::string("таблица ") + name + ": " + std::to_string(count) + " записей не помещаются в файл", start);
        return std::nullopt;
    }
    TTable table;
    table.start = start;
    size_t expected = 2 + entrySize * count;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = start + 2 + entrySize * i;
        const size_t offset = LittleEndian(bytes_, at, 4);
        const size_t length = LittleEndian(bytes_, at + 4, 2);
        if (offset != expected)
            Fail(std::string("таблица ") + name + ": неверное смещение записи " + std::to_string(i), at);
        if (!Fits(start, offset) || !Fits(start + offset, length)) {
            Fail(std::string("таблица ") + name + ": запись " + std::to_string(i) + " за концом файла", at);
            return std::nullopt;
        }
        table.entries.emplace_back(start + offset, length);
        if (entrySize > 6) table.crcs.push_back(static_cast<uint16_t>(LittleEndian(bytes_, at + 6, 2)));
        expected = offset + length;
    }
    table.end = start + expected;
    return table;
}

std::string TRouteFileReader::ProgramOfBoard(const std::string& program, int board) const {
    return reading_.Profile().Boards[static_cast<size_t>(board)].Color ? fullset::WithoutColourSuffix(program)
                                                                       : program;
}

void TRouteFileReader::ReadTriggers(size_t start, size_t count, size_t events, TDiskDirection& direction) {
    for (size_t i = 0; i < count; ++i) {
        const size_t at = start + 2 + kTriggerRecord * i;
        TZoneTrigger trigger;
        if (const std::string problem = fullset::DecodeZone(bytes_.substr(at, kZoneRecord), trigger.zone);
            !problem.empty())
            Fail("зона " + std::to_string(i) + ": " + problem, at);
        trigger.source = file_ + ", направление " + std::to_string(direction.number) + ", зона " + std::to_string(i);
        const uint32_t enter = LittleEndian(bytes_, at + kZoneRecord, 2);
        const uint32_t exit = LittleEndian(bytes_, at + kZoneRecord + 2, 2);
        for (const uint32_t e : {enter, exit})
            if (e != kNoEvent && e >= events)
                Fail("зона " + std::to_string(i) + " называет событие " + std::to_string(e) +
                         ", которого нет в таблице событий",
                     at);
        trigger.enter = enter != kNoEvent && enter < events ? static_cast<int>(enter) : -1;
        trigger.exit = exit != kNoEvent && exit < events ? static_cast<int>(exit) : -1;
        direction.triggers.push_back(std::move(trigger));
    }
}

// The stop names of a display: "D10" and "D20" lines, each a centred half of the name.
std::string NameOfDisplay(const std::vector<std::string>& display) {
    std::string name;
    for (const auto& line : display) {
        if (line.rfind("D10", 0) != 0 && line.rfind("D20", 0) != 0) continue;
        std::string half = line.substr(3);
        half.erase(0, half.find_first_not_of(' ') == std::string::npos ? half.size() : half.find_first_not_of(' '));
        while (!half.empty() && half.back() == ' ') half.pop_back();
        if (half.empty()) continue;
        if (!name.empty() && name.back() != '-') name += ' ';
        name += half;
    }
    return name;
}

void TRouteFileReader::ReadEvents(const TTable& events, const TTable& scripts, TDiskDirection& direction) {
    std::vector<std::string> programs;
    for (size_t i = 0; i < scripts.entries.size(); ++i) {
        const auto [at, length] = scripts.entries[i];
        const std::string_view program = bytes_.substr(at, length);
        std::string lengthBytes{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
        if (Crc16Umts(lengthBytes + std::string(program)) != scripts.crcs[i])
            Fail("неверная контрольная сумма программы табло " + std::to_string(i), at);
        programs.emplace_back(program);
    }
    int kind = 0;  // the first event is the departure towards the first stop
    int stop = 0;
    for (size_t i = 0; i < events.entries.size(); ++i) {
        const auto [at, length] = events.entries[i];
        TDiskEvent event;
        event.number = static_cast<int>(i);
        event.source = file_ + ", направление " + std::to_string(direction.number) + ", событие " + std::to_string(i);
        event.kind = kind;
        event.stop = stop;
        TDiskPlace place = place_;
        place.stop = stop;
        int nextKind = -1;
        const std::string_view text = bytes_.substr(at, length);
        size_t line = 0;
        for (size_t pos = 0; pos < text.size(); ++line) {
            size_t end = text.find('\r', pos);
            if (end == std::string_view::npos) end = text.size();
            const std::string command(text.substr(pos, end - pos));
            pos = end + 1;
            const std::string where = "событие " + std::to_string(i) + ", строка " + std::to_string(line + 1);
            if (command.empty()) continue;
            if (command[0] == 'D' && command.size() >= 3) {
                for (size_t k = 0; k < kLabels.size(); ++k)
                    if (command == kLabels[k]) nextKind = static_cast<int>(k);
                if (command.rfind("D30", 0) != 0) event.display.push_back(command);
            } else if (command[0] == 'P' && command.size() > 1) {
                event.sounds.push_back("Sounds/" + Cp1251ToUtf8(command.substr(1)));
            } else if (command == "S") {
                event.schedule = true;
            } else if (command == "W") {
            } else if (command[0] == 'T' && command.size() == 6 &&
                       command.find_first_not_of("0123456789", 1) == std::string::npos && command[1] <= '7') {
                const int board = command[1] - '0';
                const size_t index = std::stoul(command.substr(2));
                if (index >= programs.size()) {
                    reading_.Error(file_, "программы табло " + std::to_string(index) + " нет в таблице программ", where,
                                   place);
                    continue;
                }
                event.boards.push_back({.board = board,
                                        .source = file_ + ", направление " + std::to_string(direction.number) +
                                                  ", программа " + std::to_string(index),
                                        .program = ProgramOfBoard(programs[index], board)});
            } else {
                reading_.Error(file_, "неизвестная команда «" + Cp1251ToUtf8(command) + "»", where, place);
            }
        }
        if (nextKind < 0)
            reading_.Error(file_, "нет строки D30 с видом следующего события", "событие " + std::to_string(i), place);
        if (kind == 2) ++stop;
        if (nextKind == 2 && !event.display.empty()) {
            if (direction.stopNames.size() <= static_cast<size_t>(stop)) direction.stopNames.resize(stop + 1);
            direction.stopNames[stop] = NameOfDisplay(event.display);
        }
        kind = nextKind;
        direction.events.push_back(std::move(event));
    }
    // Each trigger belongs to the stop of the event it runs on entering, else of the one it runs on leaving.
    for (auto& trigger : direction.triggers) {
        const int e = trigger.enter >= 0 ? trigger.enter : trigger.exit;
        if (e >= 0) trigger.stop = direction.events[static_cast<size_t>(e)].stop;
    }
}

std::optional<size_t> TRouteFileReader::ReadDirection(size_t d, size_t expectedBlock, TDiskDirection& direction) {
    const size_t at = 2 + 16 * d;
    std::array<size_t, 4> offsets{};
    for (size_t i = 0; i < 4; ++i) offsets[i] = LittleEndian(bytes_, at + 4 * i, 4);
    direction.number = static_cast<int>(d);
    place_.direction = static_cast<int>(d);
    const size_t block = offsets[0];
    if (block != expectedBlock) Fail("блок направления " + std::to_string(d) + " не на своём месте", at);
    if (!Fits(block, 2)) {
        Fail("блок направления " + std::to_string(d) + " за концом файла", at);
        return std::nullopt;
    }
    direction.next = static_cast<uint8_t>(bytes_[block]);
    const size_t nameLength = static_cast<uint8_t>(bytes_[block + 1]);
    if (!Fits(block + 2, nameLength)) {
        Fail("имя направления " + std::to_string(d) + " за концом файла", block + 1);
        return std::nullopt;
    }
    direction.endName = std::string(bytes_.substr(block + 2, nameLength));
    size_t expected = block + 2 + nameLength;
    if (offsets[1] != expected) Fail("список зон направления " + std::to_string(d) + " не на своём месте", at + 4);
    const size_t zones = offsets[1];
    if (!Fits(zones, 2)) {
        Fail("список зон направления " + std::to_string(d) + " за концом файла", at + 4);
        return std::nullopt;
    }
    const size_t zoneCount = LittleEndian(bytes_, zones, 2);
    if (!Fits(zones + 2, zoneCount * kTriggerRecord)) {
        Fail("список зон: " + std::to_string(zoneCount) + " записей не помещаются в файл", zones);
        return std::nullopt;
    }
    expected = zones + 2 + zoneCount * kTriggerRecord;
    if (offsets[2] != expected) Fail("таблица событий направления " + std::to_string(d) + " не на своём месте", at + 8);
    const auto events = ReadTable(offsets[2], 6, "событий");
    if (!events) return std::nullopt;
    if (offsets[3] != events->end)
        Fail("таблица программ направления " + std::to_string(d) + " не на своём месте", at + 12);
    const auto scripts = ReadTable(offsets[3], 8, "программ табло");
    if (!scripts) return std::nullopt;
    ReadTriggers(zones, zoneCount, events->entries.size(), direction);
    ReadEvents(*events, *scripts, direction);
    return scripts->end;
}

void TRouteFileReader::Read(TDiskRoute& route) {
    if (!Fits(0, 2)) {
        Fail("файл короче 2 байт", 0);
        return;
    }
    const size_t count = LittleEndian(bytes_, 0, 2);
    if (count != 1 && count != 2) {
        Fail("неверное число направлений " + std::to_string(count), 0);
        return;
    }
    if (!Fits(2, 16 * count)) {
        Fail("оглавление направлений за концом файла", 2);
        return;
    }
    size_t next = 2 + 16 * count;
    for (size_t d = 0; d < count; ++d) {
        TDiskDirection direction;
        const auto end = ReadDirection(d, next, direction);
        route.directions.push_back(std::move(direction));
        if (!end) return;
        next = *end;
    }
    if (next != bytes_.size()) Fail("лишние байты в конце файла", next);
}

}  // namespace

void ReadRouteFiles(TDiskReading& reading) {
    reading.Disk().layout = TDiskLayout::RouteFiles;
    ReadGroupsAndRoutes(reading);
    ReadSystemFolder(reading);
    auto& groups = reading.Disk().groups;
    for (size_t g = 0; g < groups.size(); ++g) {
        for (auto& route : groups[g].routes) {
            const std::string file = route.folder + ".dat";
            const TDiskPlace place{.group = static_cast<int>(g), .route = route.position};
            const auto bytes = reading.Read(file, place);
            if (!bytes) continue;
            TRouteFileReader(reading, file, *bytes, place).Read(route);
        }
    }
    CheckPackaging(reading);
}

}  // namespace tablo
