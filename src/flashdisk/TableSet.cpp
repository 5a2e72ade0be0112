// The single-folder table set (device type 0): Fonts.dat and Brigh.dat at the root, and one folder per
// route number holding one framed board text per direction P, board b, stop kk and event E, named
// P b kk E ".tab". The controller has no zones: it shows a stop's tables when the driver steps to it.
#include <map>
#include <regex>

#include "flashdisk/DiskReading.h"
#include "flashdisk/FullSetRecords.h"
#include "flashdisk/LayoutReading.h"
#include "platform/Collation.h"
#include "platform/FolderListing.h"

namespace tablo {

namespace {

// The tables of one direction: stop -> event -> board -> (file, program).
using TStopTables = std::map<int, std::map<int, std::map<int, TBoardSwitch>>>;

// The events of a direction, one per stop and event with tables, in stop and event order. A board keeps
// its text across stops and events, so once a board has a table every later stop and event has one too.
void FillDirection(TDiskReading& reading, const std::string& folder, TDiskPlace place, const TStopTables& stops,
                   TDiskDirection& direction) {
    const int last = stops.rbegin()->first;
    for (int k = 0; k <= last; ++k) {
        place.stop = k;
        if (!stops.contains(k))
            reading.Error(
                folder,
                "нет таблиц остановки " + std::to_string(k) + " направления " + std::to_string(direction.number), {},
                place);
    }
    std::map<int, bool> shown;  // boards that have had a table so far
    for (const auto& [k, events] : stops) {
        place.stop = k;
        for (const auto& [e, boards] : events) {
            for (const auto& [b, ignored] : shown)
                if (!boards.contains(b))
                    reading.Error(folder,
                                  "нет таблицы табло " + std::to_string(b) + " остановки " + std::to_string(k) +
                                      ", событие " + std::to_string(e),
                                  {}, place);
            TDiskEvent event;
            event.number = k * 3 + e;
            event.stop = k;
            event.kind = e;
            event.source = boards.begin()->second.source;
            for (const auto& [b, board] : boards) {
                shown[b] = true;
                event.boards.push_back(board);
            }
            direction.events.push_back(std::move(event));
        }
    }
}

void ReadRouteFolder(TDiskReading& reading, const TFolderEntry& entry, TDiskRoute& route, TDiskPlace place) {
    static const std::regex kName(R"(([0-9])([0-7])([0-9]{2,})([02])\.tab)", std::regex::icase);
    std::map<int, TStopTables> directions;
    for (const auto& file : FolderEntries(reading.PathOf(entry.name))) {
        const std::string relative = entry.name + "/" + file.name;
        std::smatch m;
        if (!file.RegularFile() || !std::regex_match(file.name, m, kName)) {
            reading.Error(relative, "имя не вида P b kk E .tab (направление, табло, остановка, событие 0 или 2)", {},
                          place);
            continue;
        }
        const int p = std::stoi(m[1]);
        const int b = std::stoi(m[2]);
        const std::string kk = m[3];
        const int e = std::stoi(m[4]);
        if (kk.size() > 4) {
            reading.Error(relative, "слишком большой номер остановки", {}, place);
            continue;
        }
        const int k = std::stoi(kk);
        TDiskPlace at = place;
        at.direction = p;
        at.stop = k;
        auto program = reading.ReadFramed(relative, at);
        if (!program) continue;
        directions[p][k][e][b] = TBoardSwitch{.board = b, .source = relative, .program = std::move(*program)};
    }
    for (const auto& [p, stops] : directions) {
        TDiskDirection direction;
        direction.number = p;
        place.direction = p;
        FillDirection(reading, entry.name, place, stops, direction);
        route.directions.push_back(std::move(direction));
    }
    for (auto& direction : route.directions)
        direction.next = directions.contains(direction.number + 1) ? direction.number + 1 : 0;
}

}  // namespace

void ReadTableSet(TDiskReading& reading) {
    reading.Disk().layout = TDiskLayout::TableSet;
    ReadFontsFile(reading, "Fonts.dat");
    reading.ReadFramed("Brigh.dat");
    TDiskGroup group;
    group.number = 1;
    for (const auto& entry : FolderEntries(reading.Disk().root)) {
        // The stop-script images go to ZOLVASYS when that folder is there; it holds no route.
        if (entry.type != TEntryType::Folder || entry.link || SameText(entry.text, "ZOLVASYS")) continue;
        TDiskRoute route;
        route.position = static_cast<int>(group.routes.size());
        route.folder = entry.name;
        route.title = entry.text;
        ReadRouteFolder(reading, entry, route, TDiskPlace{.group = 0, .route = route.position});
        group.routes.push_back(std::move(route));
    }
    reading.Disk().groups.push_back(std::move(group));
}

}  // namespace tablo
