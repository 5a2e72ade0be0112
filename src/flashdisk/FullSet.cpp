// The reader of the full set (device types 2, 20, 21, 22): for every route folder its Dir.inf, and per
// direction the zone triggers (.dir), the stop names (.dnf, .di3), the event files and the board programs
// or board tables their T lines switch on.
#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "compiler/Archive.h"
#include "compiler/FramedBlock.h"
#include "flashdisk/ContentChecks.h"
#include "flashdisk/DiskReading.h"
#include "flashdisk/FullSetParts.h"
#include "flashdisk/FullSetRecords.h"
#include "platform/Text.h"

namespace tablo {

using namespace fullset;
namespace fs = std::filesystem;

namespace {

constexpr size_t kZoneSize = 17;
constexpr double kUnitsPerDegree = 60.0 * 65536.0;  // angles are stored in 1/65536 arc-minute
constexpr uint8_t kProgramEnd = 250;
constexpr size_t kColourSuffix = 5;
constexpr int kMaxEvents = 1000;  // event numbers of a direction: P·1000 up to P·1000 + 999

int32_t BigEndianSigned(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return std::bit_cast<int32_t>(v);
}

}  // namespace

namespace fullset {

// The program without the colour suffix (four colour bytes and the sofit byte) a colour board's programs
// carry after their end byte; the first program of a direction may have none.
std::string WithoutColourSuffix(std::string program) {
    const size_t n = program.size();
    if (n > kColourSuffix && static_cast<uint8_t>(program[n - 1]) != kProgramEnd &&
        static_cast<uint8_t>(program[n - 1 - kColourSuffix]) == kProgramEnd)
        program.resize(n - kColourSuffix);
    return program;
}

// Why the 17-byte zone record is no zone, or empty; the zone itself in zone.
std::string DecodeZone(std::string_view r, TDiskZone& zone) {
    if (r.find_first_not_of('\xFF') == std::string_view::npos) return {};  // a stop without a point
    const uint8_t flags = static_cast<uint8_t>(r[0]);
    zone.present = true;
    zone.latMin = BigEndianSigned(r, 1) / kUnitsPerDegree;
    zone.latMax = BigEndianSigned(r, 5) / kUnitsPerDegree;
    zone.lonMin = BigEndianSigned(r, 9) / kUnitsPerDegree;
    zone.lonMax = BigEndianSigned(r, 13) / kUnitsPerDegree;
    zone.azimuth = (flags >> 1) ? ((flags >> 1) - 1) * 3 : -1;
    if (zone.latMin < -90 || zone.latMax > 90 || zone.latMin > zone.latMax) return "неверные широты зоны";
    if (std::abs(zone.lonMin) > 180 || std::abs(zone.lonMax) > 180) return "неверные долготы зоны";
    if ((flags >> 1) > 121) return "неверный азимут зоны";
    const bool wraps = zone.lonMin * zone.lonMax < 0;
    if (wraps != ((flags & 1) != 0)) return "признак перехода через меридиан не совпадает с долготами зоны";
    return {};
}

}  // namespace fullset

namespace {

// An event number of a .dir record: 4 digits, or "----" for none; nullopt when it is neither.
std::optional<int> EventField(std::string_view text) {
    if (text == "----") return -1;
    if (text.size() != 4) return std::nullopt;
    return DecimalField(text);
}

struct TStopEvents {
    std::string name;         // Windows-1251
    std::vector<int> events;  // in order; the last one is the arrival
};

class TRouteReader {
public:
    TRouteReader(TDiskReading& reading, TDiskRoute& route, int group)
        : reading_(reading), route_(route), group_(group) {}

    void Read() {
        const std::string file = route_.folder + "/Dir.inf";
        const auto bytes = reading_.Read(file, Place(-1), 1 << 16);
        if (!bytes) return;
        const auto records = Records(reading_, file, *bytes, Place(-1));
        // Every record keeps its direction's position, so that direction P of the project is the P-th
        // one here; a direction without stops (a record of NUL bytes) or with a damaged record has no files.
        std::vector<bool> read;
        for (size_t i = 0; i < records.size(); ++i) {
            TDiskDirection& direction = route_.directions.emplace_back();
            direction.number = static_cast<int>(i);
            const bool empty = records[i].find_first_not_of('\0') == std::string_view::npos;
            read.push_back(!empty && ReadDirectionRecord(file, records[i], direction));
        }
        for (size_t i = 0; i < route_.directions.size(); ++i)
            if (read[i]) ReadDirection(route_.directions[i]);
    }

private:
    TDiskPlace Place(int direction, int stop = -1) const { return {group_, route_.position, direction, stop}; }

    std::string Path(const std::string& name) const { return route_.folder + "/" + name; }

    bool ReadDirectionRecord(const std::string& file, std::string_view r, TDiskDirection& direction) {
        const int index = direction.number;
        // P, 00 00, end name (20), " \r", last event (3 digits), next direction, NUL padding.
        const std::string where = RecordWhere(static_cast<size_t>(index));
        const auto number = DecimalField(r.substr(0, 1));
        const size_t nul = r.find_first_of('\0', 1);
        const auto last = DecimalField(r.substr(25, 3));
        const size_t end = r.find('\0', 28);
        const auto next = DecimalField(r.substr(28, end == std::string_view::npos ? 4 : end - 28));
        if (!number || *number != index || r[1] != '\0' || r[2] != '\0' || r.substr(23, 2) != " \r" || !last || !next ||
            nul != 1) {
            reading_.Error(file, "неверный вид записи направления", where, Place(index));
            return false;
        }
        direction.endName = TrimRight(r.substr(3, 20));
        direction.next = *next;
        lastEvent_[index] = index * 1000 + *last;
        return true;
    }

    void ReadDirection(TDiskDirection& direction) {
        const int p = direction.number;
        const std::vector<TStopEvents> stops = ReadStops(p);
        for (const auto& s : stops) direction.stopNames.push_back(s.name);
        std::map<int, int> stopOf;  // event number → stop
        for (size_t k = 0; k < stops.size(); ++k)
            for (int e : stops[k].events) stopOf[e] = static_cast<int>(k);
        const std::string dirFile = std::to_string(p) + ".dir";
        ReadTriggers(direction, Path(dirFile));
        // The events: every number from P·1000 to the last one Dir.inf gives, and any a trigger names.
        std::set<int> numbers;
        const int first = p * 1000;
        for (int e = first; e <= std::min(lastEvent_[p], first + kMaxEvents - 1); ++e) numbers.insert(e);
        std::set<int> departures;
        for (const auto& t : direction.triggers) {
            for (int e : {t.enter, t.exit})
                if (e >= 0 && !numbers.count(e)) {
                    reading_.Error(Path(dirFile), "событие " + Padded(e, 4) + " вне событий направления",
                                   t.source.substr(t.source.find(", ") + 2), Place(p));
                }
            if (t.exit >= 0) departures.insert(t.exit);
        }
        for (int e : numbers) {
            const auto at = stopOf.find(e);
            const int stop = at == stopOf.end() ? -1 : at->second;
            TDiskEvent event;
            event.number = e;
            event.stop = stop;
            if (stop >= 0) {
                const auto& list = stops[static_cast<size_t>(stop)].events;
                event.kind = e == list.back() ? 2 : departures.count(e) ? 0 : 1;
            }
            if (ReadEvent(event, p, Place(p, stop))) direction.events.push_back(std::move(event));
        }
        for (auto& t : direction.triggers) {
            const int anchor = t.enter >= 0 ? t.enter : t.exit;
            const auto at = stopOf.find(anchor);
            if (at != stopOf.end()) t.stop = t.enter >= 0 ? at->second : at->second - 1;
            if (t.stop < 0) t.stop = -1;
        }
        ReadExtras(p);
    }

    // The stops of the direction with their events: the names from .dnf (UTF-16), the event numbers
    // from .di3 (framed) when the disk has one, else counted from .dnf ("-" per event, "." for the
    // arrival that ends the stop).
    std::vector<TStopEvents> ReadStops(int p) {
        std::vector<TStopEvents> stops;
        const std::string dnf = Path(std::to_string(p) + ".dnf");
        const auto bytes = reading_.Read(dnf, Place(p), 1 << 20);
        if (!bytes) return stops;
        if (bytes->size() < 2 || bytes->compare(0, 2, "\xFF\xFE") != 0 || bytes->size() % 2 != 0) {
            reading_.Error(dnf, "файл не в кодировке UTF-16", {}, Place(p));
            return stops;
        }
        std::u16string wide;
        for (size_t i = 2; i + 1 < bytes->size(); i += 2)
            wide.push_back(
                static_cast<char16_t>(static_cast<uint8_t>((*bytes)[i]) | static_cast<uint8_t>((*bytes)[i + 1]) << 8));
        const std::string text = Utf16ToCp1251(wide);
        size_t at = text.find("\r\n");
        if (at == std::string::npos) {
            reading_.Error(dnf, "нет строки с номером маршрута", "строка 1", Place(p));
            return stops;
        }
        at += 2;
        int event = p * 1000;
        while (at < text.size()) {
            const size_t nul = text.find('\0', at);
            const size_t end = text.find(".\r\n", at);
            const int k = static_cast<int>(stops.size());
            if (nul == std::string::npos || end == std::string::npos || end < nul ||
                text.find_first_not_of('-', nul + 1) != end) {
                reading_.Error(dnf, "неверная строка остановки", "строка " + std::to_string(k + 2), Place(p, k));
                break;
            }
            TStopEvents stop;
            stop.name = text.substr(at, nul - at);
            for (size_t i = nul + 1; i <= end && event < p * 1000 + kMaxEvents; ++i) stop.events.push_back(event++);
            stops.push_back(std::move(stop));
            at = end + 3;
        }
        MatchDi3(p, stops);
        return stops;
    }

    // .di3: the route number, then per stop the names in three languages each followed by a TAB and the
    // stop's event numbers each followed by ";". Its events must be those .dnf counts.
    void MatchDi3(int p, std::vector<TStopEvents>& stops) {
        const std::string di3 = Path(std::to_string(p) + ".di3");
        if (!reading_.Exists(di3)) {
            if (reading_.Profile().Device != 21) reading_.Error(di3, "файл не найден", {}, Place(p));
            return;
        }
        const auto text = reading_.ReadFramed(di3, Place(p));
        if (!text) return;
        size_t at = text->find("\r\n");
        for (size_t k = 0; at != std::string::npos; ++k) {
            at += 2;
            if (at >= text->size()) break;
            const size_t end = text->find("\r\n", at);
            const std::string line = text->substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end;
            const TDiskPlace place = Place(p, static_cast<int>(k));
            const std::string where = "строка " + std::to_string(k + 2);
            size_t field = 0;
            for (int language = 0; language < 3 && field != std::string::npos; ++language) {
                field = line.find('\t', field);
                if (field != std::string::npos) ++field;
            }
            std::vector<int> events;
            bool good = field != std::string::npos;
            while (good && field < line.size()) {
                const size_t semicolon = line.find(';', field);
                const auto n =
                    semicolon == std::string::npos ? std::nullopt : EventField(line.substr(field, semicolon - field));
                if (!n || *n < 0)
                    good = false;
                else
                    events.push_back(*n);
                field = semicolon + 1;
            }
            if (!good) {
                reading_.Error(di3, "неверная строка остановки", where, place);
                continue;
            }
            if (k >= stops.size() || stops[k].events != events)
                reading_.Error(di3, "события остановки не совпадают с файлом " + std::to_string(p) + ".dnf", where,
                               place);
        }
    }

    void ReadTriggers(TDiskDirection& direction, const std::string& file) {
        const int p = direction.number;
        const auto bytes = reading_.Read(file, Place(p), 1 << 20);
        if (!bytes) return;
        const auto records = Records(reading_, file, *bytes, Place(p));
        for (size_t i = 0; i < records.size(); ++i) {
            const std::string_view r = records[i];
            const std::string where = RecordWhere(i);
            TZoneTrigger trigger;
            trigger.source = file + ", " + where;
            const auto enter = EventField(r.substr(18, 4));
            const auto exit = EventField(r.substr(23, 4));
            if (r[17] != '\0' || r[22] != '\0' || r.find_first_not_of('\0', 27) != std::string_view::npos || !enter ||
                !exit) {
                reading_.Error(file, "неверный вид записи зоны", where, Place(p));
                continue;
            }
            trigger.enter = *enter;
            trigger.exit = *exit;
            if (std::string problem = DecodeZone(r.substr(0, kZoneSize), trigger.zone); !problem.empty())
                reading_.Error(file, problem, where, Place(p));
            direction.triggers.push_back(std::move(trigger));
        }
    }

    // One event file, line by line; false when the file is missing.
    bool ReadEvent(TDiskEvent& event, int p, TDiskPlace place) {
        const std::string file = Path(Padded(event.number, 4) + ".evt");
        event.source = file;
        const auto bytes = reading_.Read(file, place, 1 << 16);
        if (!bytes) return false;
        const std::string_view b = *bytes;
        size_t at = 0;
        bool ended = false;
        for (int line = 1; at < b.size(); ++line) {
            const std::string where = "строка " + std::to_string(line);
            if (ended) {
                reading_.Error(file, "строки после конца события W", where, place);
                break;
            }
            // A T line carries two raw CRC bytes or a raw entry number, which may be a CR themselves.
            size_t end = b.find('\r', at);
            const bool fileSwitch =
                b[at] == 'T' && at + 8 < b.size() && b[at + 8] == '\r' &&
                std::all_of(b.begin() + static_cast<long>(at) + 1, b.begin() + static_cast<long>(at) + 6,
                            [](char c) { return c >= '0' && c <= '9'; });
            const bool tableSwitch = !fileSwitch && b[at] == 'T' && at + 4 < b.size() && b[at + 4] == '\r';
            if (fileSwitch) end = at + 8;
            if (tableSwitch) end = at + 4;
            if (end == std::string_view::npos) {
                reading_.Error(file, "строка без конца \\r", where, place);
                break;
            }
            const std::string_view text = b.substr(at, end - at);
            at = end + 1;
            if (fileSwitch)
                ReadProgramSwitch(event, file, where, text, p, place);
            else if (tableSwitch)
                ReadTableSwitch(event, file, where, text, place);
            else if (text.size() >= 3 && text[0] == 'D' &&
                     std::string_view("0123").find(text[1]) != std::string_view::npos && text[2] == '0')
                event.display.emplace_back(text);
            else if (text.size() > 1 && text[0] == 'P' && IsDeviceFileName(text.substr(1)))
                event.sounds.push_back("Sounds/" + Cp1251ToUtf8(text.substr(1)));
            else if (text == "S")
                event.schedule = true;
            else if (text.size() == 5 && text[0] == 'R' && DecimalField(text.substr(1))) {
                event.stopInfo = Path(std::string(text.substr(1)));
                if (!reading_.Exists(event.stopInfo))
                    reading_.Error(file, "файл сведений об остановке " + std::string(text.substr(1)) + " не найден",
                                   where, place);
                else
                    CheckStopInfo(event.stopInfo, place);
            } else if (text == "W")
                ended = true;
            else
                reading_.Error(file, "неизвестная строка", where, place);
        }
        if (!ended) reading_.Error(file, "нет строки конца события W", {}, place);
        return true;
    }

    // A stop information file starts with its first tagged text, the route number: 0x00, tag 0x01.
    void CheckStopInfo(const std::string& info, TDiskPlace place) {
        if (!checkedInfo_.insert(info).second) return;
        const auto bytes = reading_.Read(info, place, 1 << 16);
        if (bytes && bytes->compare(0, 2, std::string("\0\x01", 2)) != 0)
            reading_.Error(info, "файл не начинается с номера маршрута (00 01)", "байт 0", place);
    }

    // "T" P b NNN + the two CRC bytes of the program file P b NNN.
    void ReadProgramSwitch(TDiskEvent& event, const std::string& file, const std::string& where, std::string_view text,
                           int p, TDiskPlace place) {
        const std::string name(text.substr(1, 5));
        if (text[1] - '0' != p) {
            reading_.Error(file, "программа " + name + " другого направления", where, place);
            return;
        }
        const int board = text[2] - '0';
        const std::string program = Path(name);
        const std::optional<std::string>* block = ProgramFile(program, file, where, board, place);
        if (!*block) return;
        if ((*block)->substr((*block)->size() - 2) != text.substr(6, 2))
            reading_.Error(file, "контрольная сумма в строке не совпадает с программой " + name, where, place);
        std::string payload = (*block)->substr(2, (*block)->size() - 4);
        event.boards.push_back({board, program, ProgramForBoard(board, std::move(payload))});
    }

    // A board program file as a valid framed block, read once however many T lines name it (the event
    // files repeat them); a missing or damaged one is reported once, with the first line that names it.
    const std::optional<std::string>* ProgramFile(const std::string& program, const std::string& file,
                                                  const std::string& where, int board, TDiskPlace place) {
        if (auto it = programs_.find(program); it != programs_.end()) return &it->second;
        auto& result = programs_[program];
        if (!reading_.Exists(program)) {
            reading_.Error(program, "программа табло " + std::to_string(board) + " не найдена",
                           "названа в " + file + ", " + where, place);
            return &result;
        }
        auto block = reading_.Read(program, place, kMaxFramedPayload + 4);
        if (!block) return &result;
        if (std::string problem = FramedBlockProblem(*block); !problem.empty()) {
            reading_.Error(program, problem, {}, place);
            return &result;
        }
        result = std::move(block);
        return &result;
    }

    // "T" b + the entry number (2 bytes, big-endian) of the board table b.tab.
    void ReadTableSwitch(TDiskEvent& event, const std::string& file, const std::string& where, std::string_view text,
                         TDiskPlace place) {
        const int board = text[1] - '0';
        if (board < 0 || board >= kBoardCount) {
            reading_.Error(file, "неверный номер табло в строке", where, place);
            return;
        }
        const size_t entry = static_cast<uint8_t>(text[2]) << 8 | static_cast<uint8_t>(text[3]);
        const std::string table = Path(std::to_string(board) + ".tab");
        const std::vector<std::string>* entries = Table(table, place);
        if (!entries) return;
        if (entry >= entries->size()) {
            reading_.Error(file,
                           "записи " + std::to_string(entry + 1) + " нет в таблице " + std::to_string(board) + ".tab",
                           where, place);
            return;
        }
        event.boards.push_back({board, table + ", " + RecordWhere(entry), ProgramForBoard(board, (*entries)[entry])});
    }

    std::string ProgramForBoard(int board, std::string program) const {
        const auto& boards = reading_.Profile().Boards;
        return boards[static_cast<size_t>(board)].Color ? WithoutColourSuffix(std::move(program)) : program;
    }

    // A board table, read once: the entry count (2 bytes), per entry its offset (3) and length (2), all
    // big-endian, then the entries one after the other from offset 2 + 5·N to the end of the file.
    const std::vector<std::string>* Table(const std::string& table, TDiskPlace place) {
        if (auto it = tables_.find(table); it != tables_.end()) return it->second ? &*it->second : nullptr;
        auto& result = tables_[table];
        const auto bytes = reading_.Read(table, place, 16 << 20);
        if (!bytes) return nullptr;
        const std::string_view b = *bytes;
        const size_t count = b.size() >= 2 ? (static_cast<uint8_t>(b[0]) << 8 | static_cast<uint8_t>(b[1])) : 0;
        if (b.size() < 2 || 2 + 5 * count > b.size()) {
            reading_.Error(table, "файл короче оглавления таблицы", {}, place);
            return nullptr;
        }
        std::vector<std::string> entries;
        size_t expected = 2 + 5 * count;
        for (size_t i = 0; i < count; ++i) {
            const size_t head = 2 + 5 * i;
            const size_t offset = static_cast<uint8_t>(b[head]) << 16 | static_cast<uint8_t>(b[head + 1]) << 8 |
                                  static_cast<uint8_t>(b[head + 2]);
            const size_t length = static_cast<uint8_t>(b[head + 3]) << 8 | static_cast<uint8_t>(b[head + 4]);
            if (offset != expected || offset + length > b.size()) {
                reading_.Error(table, "неверное смещение или длина записи", RecordWhere(i), place);
                return nullptr;
            }
            entries.emplace_back(b.substr(offset, length));
            expected = offset + length;
        }
        if (expected != b.size()) reading_.Error(table, "лишние байты после записей таблицы", {}, place);
        result = std::move(entries);
        return &*result;
    }

    // P.cit (the special-city text + P, framed) and P.mp3 (the direction's extra sounds) when present.
    void ReadExtras(int p) {
        const std::string cit = Path(std::to_string(p) + ".cit");
        if (reading_.Exists(cit)) {
            const auto text = reading_.ReadFramed(cit, Place(p));
            if (text && (text->empty() || text->back() != static_cast<char>('0' + p)))
                reading_.Error(cit, "файл не оканчивается номером направления", {}, Place(p));
        }
        const std::string extra = Path(std::to_string(p) + ".mp3");
        if (reading_.Exists(extra))
            if (std::string problem = CheckSoundFile(reading_.PathOf(extra)); !problem.empty())
                reading_.Error(extra, problem, {}, Place(p));
    }

    TDiskReading& reading_;
    TDiskRoute& route_;
    int group_;
    std::map<int, int> lastEvent_;
    std::set<std::string> checkedInfo_;
    std::map<std::string, std::optional<std::vector<std::string>>> tables_;
    std::map<std::string, std::optional<std::string>> programs_;
};

}  // namespace

void ReadFullSet(TDiskReading& reading) {
    ReadGroupsAndRoutes(reading);
    ReadSystemFolder(reading);
    auto& groups = reading.Disk().groups;
    for (size_t g = 0; g < groups.size(); ++g)
        for (auto& route : groups[g].routes) {
            std::error_code ec;
            if (!fs::is_directory(reading.PathOf(route.folder), ec)) {
                reading.Error(route.folder, "папка маршрута не найдена", {},
                              {.group = static_cast<int>(g), .route = route.position});
                continue;
            }
            TRouteReader(reading, route, static_cast<int>(g)).Read();
        }
    CheckPackaging(reading);
}

}  // namespace tablo
