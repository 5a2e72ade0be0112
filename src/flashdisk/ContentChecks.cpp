// The plausibility of a direction's stop zones: each stop has its stop (arrival) zone and, for the
// zone records, an approach zone around it. A zone mistake does not stop the controller, so these are
// warnings: the bus would announce a stop too late, in the wrong place, or never.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "flashdisk/ContentChecks.h"
#include "flashdisk/DiskReading.h"
#include "platform/Text.h"

namespace tablo {

namespace {

constexpr int kKindApproach = 1;
constexpr int kKindArrival = 2;

// The zone's area in square metres, on a local flat map.
double Area(const TDiskZone& z) {
    constexpr double kMetresPerDegree = 111194.928;
    constexpr double kPi = 3.14159265358979323846;
    if (z.circle) return kPi * z.radius * z.radius;
    double lonSpan = z.lonMax - z.lonMin;
    if (lonSpan < 0) lonSpan += 360;
    const double latSpan = z.latMax - z.latMin;
    return latSpan * kMetresPerDegree * lonSpan * kMetresPerDegree * std::cos(z.CentreLat() * kPi / 180);
}

struct TStopZones {
    const TZoneTrigger* approach = nullptr;
    const TZoneTrigger* arrival = nullptr;
    const TZoneTrigger* any = nullptr;  // the first trigger of the stop
    bool pointPresent = false;          // some arrival (or circle) zone of the stop is there
};

int KindOf(const TDiskDirection& direction, const TZoneTrigger& trigger) {
    const TDiskEvent* event = direction.Event(trigger.enter);
    return event ? event->kind : -1;
}

std::string StopLabel(const TDiskDirection& direction, int stop) {
    std::string label = "остановка " + std::to_string(stop + 1);
    if (stop < static_cast<int>(direction.stopNames.size()) && !direction.stopNames[static_cast<size_t>(stop)].empty())
        label += " «" + Cp1251ToUtf8(direction.stopNames[static_cast<size_t>(stop)]) + "»";
    return label;
}

}  // namespace

void CheckZones(TDiskReading& reading, const TDiskDirection& direction, const std::string& file, TDiskPlace place) {
    if (direction.triggers.empty()) return;  // a layout without zones
    std::set<int> stops;
    for (size_t s = 0; s < direction.stopNames.size(); ++s) stops.insert(static_cast<int>(s));
    for (const auto& t : direction.triggers)
        if (t.stop >= 0) stops.insert(t.stop);

    for (int stop : stops) {
        TStopZones zones;
        for (const auto& t : direction.triggers) {
            if (t.stop != stop) continue;
            if (!zones.any) zones.any = &t;
            const int kind = KindOf(direction, t);
            if (kind == kKindApproach && !zones.approach) zones.approach = &t;
            if (kind == kKindArrival && !zones.arrival) zones.arrival = &t;
            // A circle is the stop's one zone, whatever event it runs; a zone whose event is not known
            // may be the stop zone too.
            if ((kind == kKindArrival || kind < 0 || t.zone.circle) && t.zone.present) zones.pointPresent = true;
        }
        TDiskPlace at = place;
        at.stop = stop;
        const std::string label = StopLabel(direction, stop);
        if (!zones.pointPresent) {
            const TZoneTrigger* t = zones.arrival ? zones.arrival : zones.any;
            reading.Warning(file, label + ": нет точки остановки", t ? t->source : std::string{}, at);
            continue;
        }
        if (!zones.arrival || !zones.arrival->zone.present || zones.arrival->zone.circle || !zones.approach ||
            !zones.approach->zone.present)
            continue;
        const TDiskZone& arrival = zones.arrival->zone;
        const TDiskZone& approach = zones.approach->zone;
        if (Area(approach) < Area(arrival))
            reading.Warning(file, label + ": зона приближения меньше зоны остановки", zones.approach->source, at);
        if (!approach.Contains(arrival.CentreLat(), arrival.CentreLon()))
            reading.Warning(file, label + ": точка остановки вне зоны приближения", zones.approach->source, at);
    }
}

}  // namespace tablo
