// The simulated ride: the bus follows a way of sample points, and the zone triggers of the direction fire
// as the controller fires them (docs/ride.md tells the rules and why).
#include "flashdisk/Ride.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "platform/Error.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace tablo {
namespace {

// Metres in one degree of latitude; Metres applies it to longitude too, scaled by the cosine of
// the mean latitude.
constexpr double kMetresPerDegree = 111194.928;
constexpr double kPi = 3.14159265358979323846;
constexpr double kSampleMetres = 5;        // finer than any zone the editor lets a stop have
// The step grows past kSampleMetres only once a way is longer than 5 × 2,000,000 = 10,000 km.
constexpr double kMaxSamples = 2'000'000;  // a longer way is sampled more coarsely
constexpr double kDefaultSpeedKmh = 30;

// Gives the shorter signed way round across the ±180 meridian, e.g. from 179 to -179 gives -358 +
// 360 = +2 degrees.
double LonDelta(double from, double to) {
    double d = to - from;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// Metres between two points on a local flat map: exact enough for the few metres between samples.
double Metres(const TTrackPoint& a, const TTrackPoint& b) {
    const double dy = (b.lat - a.lat) * kMetresPerDegree;
    const double dx = LonDelta(a.lon, b.lon) * kMetresPerDegree * std::cos((a.lat + b.lat) / 2 * kPi / 180);
    return std::sqrt(dx * dx + dy * dy);
}

std::string EventText(int number) { return "событие " + ZeroPadded(number, 4); }

class TRideRunner {
public:
    // One flag per trigger, indexed by the trigger's position: inside_ holds the zones of the last
    // sample, and entered_ records zones ever entered for Skipped.
    TRideRunner(const TFlashDisk& disk, const TDiskDirection& direction) : disk_(disk), dir_(direction) {
        inside_.assign(dir_.triggers.size(), false);
        entered_.assign(dir_.triggers.size(), false);
    }

    // Start events run first, then zoneless triggers are reported, then the drive and the skipped
    // zones. ride_ is moved out at the end, so a runner serves a single Run.
    TRide Run(const TRideOptions& options) {
        const std::vector<TTrackPoint> way = Way(options);
        // A first trigger without a zone is the start trigger; its enter and exit events run at
        // the way's first point as trigger 0, marked as start.
        const bool hasStart = !dir_.triggers.empty() && !dir_.triggers.front().zone.present;
        const TTrackPoint origin = way.empty() ? TTrackPoint{} : way.front();
        if (hasStart) {
            const TZoneTrigger& t = dir_.triggers.front();
            if (t.enter >= 0) RunEvent(0, t.enter, true, origin, true);
            if (t.exit >= 0) RunEvent(0, t.exit, false, origin, true);
        } else {
            // The panels' event lists keep their start reaction as an event no trigger names, numbered
            // before every event a trigger names.
            int firstNamed = INT_MAX;
            // E.g. triggers naming events 3, 4 and 7 give firstNamed 3, so events 0, 1 and 2 run
            // as the start reaction with no trigger; if no trigger names an event, nothing runs
            // here.
            for (const auto& t : dir_.triggers)
                for (int n : {t.enter, t.exit})
                    if (n >= 0) firstNamed = std::min(firstNamed, n);
            if (firstNamed != INT_MAX)
                for (const auto& e : dir_.events)
                    if (e.number < firstNamed) RunEvent(kNoTrigger, e.number, false, origin, true);
        }
        bool anyZone = false;
        for (size_t i = 0; i < dir_.triggers.size(); ++i) {
            const TZoneTrigger& t = dir_.triggers[i];
            if (t.zone.present) {
                anyZone = true;
            } else if ((i > 0 || !hasStart) && (t.enter >= 0 || t.exit >= 0)) {
                ride_.problems.push_back(Place(t) + ": зоны нет, " + EventsOf(t) + " не выполняются");
            }
        }
        // With no zone Drive and Skipped are not run, so this is the only problem reported about
        // zones.
        if (!anyZone) {
            ride_.problems.push_back("в направлении нет ни одной зоны");
        } else {
            Drive(way, options.speedKmh);
            Skipped();
        }
        return std::move(ride_);
    }

private:
    // Without a track: the centres of the zones in the order of their records, a point repeated by the
    // next record taken once.
    std::vector<TTrackPoint> Way(const TRideOptions& options) const {
        // A given track is used as it stands, times included.
        if (!options.track.empty()) return options.track;
        std::vector<TTrackPoint> way;
        for (const auto& t : dir_.triggers) {
            if (!t.zone.present) continue;
            // Time -1 marks the point as untimed, so Drive times the way by speed.
            const TTrackPoint p{t.zone.CentreLat(), t.zone.CentreLon(), -1};
            if (way.empty() || way.back().lat != p.lat || way.back().lon != p.lon) way.push_back(p);
        }
        return way;
    }

    void Drive(const std::vector<TTrackPoint>& way, double speedKmh) {
        if (way.empty()) return;
        // The negated comparison also catches NaN; a zero, negative or infinite speed falls back
        // to 30 km/h, i.e. 8.33 m/s.
        if (!(speedKmh > 0) || !std::isfinite(speedKmh)) speedKmh = kDefaultSpeedKmh;
        const double metresPerSecond = speedKmh / 3.6;
        bool timed = true;
        // A single point without a finite, non-negative time makes the whole way timed by speed
        // instead.
        for (const auto& p : way) timed = timed && p.time >= 0 && std::isfinite(p.time);
        double total = 0;
        for (size_t i = 1; i < way.size(); ++i) total += Metres(way[i - 1], way[i]);
        // E.g. a 30 km way keeps the 5 m step, giving about 6,000 samples.
        const double step = std::max(kSampleMetres, total / kMaxSamples);

        // The first point is sampled on its own, so zones holding the start are entered at the
        // way's first time (or 0).
        Sample(way.front(), timed ? way.front().time : 0);
        double time = timed ? way.front().time : 0;
        for (size_t i = 1; i < way.size(); ++i) {
            const TTrackPoint& a = way[i - 1];
            const TTrackPoint& b = way[i];
            const double length = Metres(a, b);
            const double startTime = time;
            // A track's times never run backwards for the ride.
            const double endTime = timed ? std::max(time, b.time) : time + length / metresPerSecond;
            // k starts at 1 because point a was already sampled; e.g. 12 m with a 5 m step gives 3
            // samples 4 m apart, and a zero-length segment still samples b once.
            const int parts = std::max(1, static_cast<int>(std::ceil(length / step)));
            const double dLon = LonDelta(a.lon, b.lon);
            for (int k = 1; k <= parts; ++k) {
                const double f = static_cast<double>(k) / parts;
                // Interpolates along the shorter way round, then wraps the longitude back into
                // -180..180.
                double lon = a.lon + dLon * f;
                if (lon > 180) lon -= 360;
                if (lon < -180) lon += 360;
                Sample({a.lat + (b.lat - a.lat) * f, lon, -1}, startTime + (endTime - startTime) * f);
            }
            time = endTime;
        }
    }

    // Compares the zones the bus is in with those of the sample before: the zones left run their exit
    // events first, then the zones entered their enter events, each in the order of the records.
    void Sample(const TTrackPoint& at, double time) {
        // All zones are tested before any event runs, so leaving one zone and entering the next in
        // one sample fires the exit before the enter.
        std::vector<bool> now(dir_.triggers.size());
        for (size_t i = 0; i < now.size(); ++i) now[i] = dir_.triggers[i].zone.Contains(at.lat, at.lon);
        for (size_t i = 0; i < now.size(); ++i)
            if (inside_[i] && !now[i] && dir_.triggers[i].exit >= 0)
                RunEvent(i, dir_.triggers[i].exit, false, at, false, time);
        for (size_t i = 0; i < now.size(); ++i) {
            if (!inside_[i] && now[i]) {
                // Set even when the trigger has no enter event, so a zone with only an exit event
                // does not count as skipped.
                entered_[i] = true;
                if (dir_.triggers[i].enter >= 0) RunEvent(i, dir_.triggers[i].enter, true, at, false, time);
            }
        }
        inside_ = std::move(now);
    }

    // Stands for a start reaction tied to no trigger; such a step gets trigger -1 and a default
    // trigger for its place and stop.
    static constexpr size_t kNoTrigger = SIZE_MAX;

    void RunEvent(size_t trigger, int number, bool entering, const TTrackPoint& at, bool start, double time = 0) {
        static const TZoneTrigger kNone;
        const TZoneTrigger& t = trigger == kNoTrigger ? kNone : dir_.triggers[trigger];
        TRideStep step;
        step.time = time;
        step.lat = at.lat;
        step.lon = at.lon;
        step.entering = entering;
        step.start = start;
        step.trigger = trigger == kNoTrigger ? -1 : static_cast<int>(trigger);
        step.eventNumber = number;
        step.event = dir_.Event(number);
        // The event's own stop wins when it has one; otherwise the trigger's stop is used.
        step.stop = step.event && step.event->stop >= 0 ? step.event->stop : t.stop;
        if (step.stop >= 0 && step.stop < static_cast<int>(dir_.stopNames.size()))
            step.stopName = dir_.stopNames[static_cast<size_t>(step.stop)];
        if (!step.event) {
            // An event missing from the disk is still recorded as a step, with no boards switched
            // and the programs in force unchanged.
            ride_.problems.push_back(Place(t) + ": " + EventText(number) + " не найдено на диске");
        } else {
            step.switched = step.event->boards;
            for (const auto& s : step.switched)
                if (s.board >= 0 && s.board < kBoardCount) inForce_[static_cast<size_t>(s.board)] = s.program;
            for (const auto& sound : step.event->sounds) step.sounds.emplace_back(sound, OnDisk(sound));
            step.schedule = step.event->schedule;
        }
        // Each step gets a copy of the programs in force after it.
        step.inForce = inForce_;
        ride_.steps.push_back(std::move(step));
    }

    bool OnDisk(const std::string& relative) const {
        std::error_code ec;
        // An empty name is false without a disk lookup; the error_code overload turns filesystem
        // errors into false rather than an exception.
        return !relative.empty() && std::filesystem::is_regular_file(disk_.root / relative, ec);
    }

    std::string StopText(int stop) const {
        std::string s = "остановка " + std::to_string(stop);
        if (stop >= 0 && stop < static_cast<int>(dir_.stopNames.size()))
            s += " «" + Cp1251ToUtf8(dir_.stopNames[static_cast<size_t>(stop)]) + "»";
        return s;
    }

    std::string Place(const TZoneTrigger& t) const {
        return t.stop >= 0 ? StopText(t.stop) + " (" + t.source + ")" : t.source;
    }

    static std::string EventsOf(const TZoneTrigger& t) {
        std::string s = "события";
        if (t.enter >= 0) s += " " + ZeroPadded(t.enter, 4);
        // The comma appears only when both events exist, e.g. enter 3 and exit 4 give "события
        // 0003, 0004".
        if (t.exit >= 0) s += std::string(t.enter >= 0 ? "," : "") + " " + ZeroPadded(t.exit, 4);
        return s;
    }

    // The zones with events that the bus never entered.
    void Skipped() {
        // When no zone was entered at all, one problem replaces the per-zone list.
        if (std::none_of(entered_.begin(), entered_.end(), [](bool e) { return e; })) {
            ride_.problems.push_back("поездка не вошла ни в одну зону");
            return;
        }
        for (size_t i = 0; i < dir_.triggers.size(); ++i) {
            const TZoneTrigger& t = dir_.triggers[i];
            if (t.zone.present && !entered_[i] && (t.enter >= 0 || t.exit >= 0))
                ride_.problems.push_back(Place(t) + ": поездка не прошла через зону, " + EventsOf(t) + " не выполнены");
        }
    }

    const TFlashDisk& disk_;
    const TDiskDirection& dir_;
    std::vector<bool> inside_;
    std::vector<bool> entered_;
    std::array<std::string, kBoardCount> inForce_;
    TRide ride_;
};

}  // namespace

// Each index is checked in turn and a missing group, route or direction throws TError. The runner
// only references disk and direction, which outlive it since it is a temporary used for one Run.
TRide RideDirection(const TFlashDisk& disk, int group, int route, int direction, const TRideOptions& options) {
    if (group < 0 || group >= static_cast<int>(disk.groups.size()))
        throw TError("На диске нет группы " + std::to_string(group));
    const TDiskRoute* r = disk.Route(group, route);
    if (!r) throw TError("В группе " + std::to_string(group) + " на диске нет маршрута " + std::to_string(route));
    if (direction < 0 || direction >= static_cast<int>(r->directions.size()))
        throw TError("У маршрута " + std::to_string(route) + " на диске нет направления " + std::to_string(direction));
    return TRideRunner(disk, r->directions[static_cast<size_t>(direction)]).Run(options);
}

}  // namespace tablo
