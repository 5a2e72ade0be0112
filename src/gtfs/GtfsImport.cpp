#include "gtfs/GtfsImport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/Setup.h"
#include "gtfs/GtfsFeed.h"
#include "platform/Collation.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"
#include "routedata/Project.h"
#include "routedata/Route.h"

namespace tablo {

namespace {

namespace fs = std::filesystem;

constexpr double kSameStopMetres = 300;  // same-named stops this close are one stop
constexpr double kSamePointMetres = 5;   // a point this close to one the stop has is that point
constexpr int kStopZone = 40;
constexpr int kApproachZone = 200;

double Metres(double lon1, double lat1, double lon2, double lat2) {
    const double dx = (lon2 - lon1) * MetresPerDegreeLon((lat1 + lat2) / 2);
    const double dy = (lat2 - lat1) * kMetresPerDegreeLat;
    return std::hypot(dx, dy);
}

// A stop of the result: a stop the database has, or a new one, with the feed stops it gathers.
struct TPlanStop {
    std::string name;
    TBusStopDescriptionPtr existing;                // null for a new stop
    std::array<TBusStopCoord, kCoordCount> points;  // the points it will have
    std::vector<int> added;                         // slots of points added by the import
};

// The point of a stop that a feed stop became.
struct TPlace {
    int stop = -1;
    int slot = -1;
};

class TImportPlan {
public:
    TImportPlan(const TGtfsFeed& feed, const TBusStopsDB& db, TGtfsImportResult& result)
        : feed_(feed), result_(result) {
        for (const auto& d : db.Items()) dbNames_.emplace(CollationKeyUnmemoised(d->Name.Get(0)), d);
    }

    // The stops of the feed that are imported, grouped by name, become stops and points.
    void PlaceStops(const std::vector<bool>& used) {
        const auto& stops = feed_.Stops();
        places_.assign(stops.size(), {});
        std::map<std::string, std::vector<int>> groups;  // by the collation key of the name
        std::vector<std::string> order;
        for (size_t i = 0; i < stops.size(); ++i) {
            if (!used[i]) continue;
            const std::string key = CollationKeyUnmemoised(StopName(static_cast<int>(i)));
            auto [it, added] = groups.try_emplace(key);
            if (added) order.push_back(key);
            it->second.push_back(static_cast<int>(i));
            taken_.insert(key);
        }
        for (const auto& key : order) PlaceGroup(key, groups[key]);
    }

    const TPlace& PlaceOf(int feedStop) const { return places_[static_cast<size_t>(feedStop)]; }
    std::vector<TPlanStop>& Stops() { return plan_; }
    std::string StopName(int feedStop) const {
        const TGtfsStop& s = feed_.Stops()[static_cast<size_t>(feedStop)];
        return s.parent >= 0 ? feed_.Stops()[static_cast<size_t>(s.parent)].name : s.name;
    }

private:
    void PlaceGroup(const std::string& key, const std::vector<int>& members) {
        const size_t firstOfGroup = plan_.size();
        int existingStop = -1;
        if (auto it = dbNames_.find(key); it != dbNames_.end()) {
            existingStop = static_cast<int>(plan_.size());
            TPlanStop stop;
            stop.name = it->second->Name.Get(0);
            stop.existing = it->second;
            for (int i = 0; i < kCoordCount; ++i) stop.points[static_cast<size_t>(i)] = it->second->Point(i);
            plan_.push_back(std::move(stop));
        }
        for (const int m : members) {
            const TGtfsStop& s = feed_.Stops()[static_cast<size_t>(m)];
            int target = -1;
            for (size_t k = firstOfGroup; k < plan_.size() && target < 0; ++k)
                if (Near(plan_[k], s, static_cast<int>(k) == existingStop)) target = static_cast<int>(k);
            if (target < 0) {
                target = static_cast<int>(plan_.size());
                TPlanStop stop;
                stop.name = StopName(m);
                plan_.push_back(std::move(stop));
                firstCode_[target] = s.code;
                ++result_.stopsAdded;
            } else {
                ++result_.stopsMerged;
            }
            places_[static_cast<size_t>(m)] = {target, Point(plan_[static_cast<size_t>(target)], m)};
        }
        // The stop of the database keeps the name, else the first new stop; the others far away are renamed.
        bool nameGiven = existingStop >= 0;
        for (size_t k = firstOfGroup; k < plan_.size(); ++k) {
            TPlanStop& stop = plan_[k];
            if (stop.existing) continue;
            if (nameGiven) {
                const std::string feedName = stop.name;
                stop.name = UniqueName(feedName, firstCode_[static_cast<int>(k)]);
                result_.renamed.push_back({feedName, stop.name});
            }
            nameGiven = true;
            result_.addedStops.push_back(stop.name);
        }
    }

    // Whether the feed stop belongs to the stop: within 300 m of each of its points (of any of them for
    // a stop of the database, whose points may lie farther apart).
    bool Near(const TPlanStop& stop, const TGtfsStop& s, bool existing) const {
        bool any = false, all = true, set = false;
        for (const auto& p : stop.points) {
            if (!p.IsSet()) continue;
            set = true;
            const bool near = Metres(p.longitude, p.latitude, s.longitude, s.latitude) <= kSameStopMetres;
            any = any || near;
            all = all && near;
        }
        return existing ? (any || !set) : (set && all);
    }

    // The slot of the stop's point for the feed stop: a point within a few metres, else a new point, else
    // (all eight taken) the nearest point.
    int Point(TPlanStop& stop, int feedStop) {
        const TGtfsStop& s = feed_.Stops()[static_cast<size_t>(feedStop)];
        int nearest = -1, free = -1;
        double best = 0;
        for (int i = 0; i < kCoordCount; ++i) {
            const TBusStopCoord& p = stop.points[static_cast<size_t>(i)];
            if (!p.IsSet()) {
                if (free < 0) free = i;
                continue;
            }
            const double d = Metres(p.longitude, p.latitude, s.longitude, s.latitude);
            if (nearest < 0 || d < best) nearest = i, best = d;
        }
        if (nearest >= 0 && best <= kSamePointMetres) return nearest;
        if (free < 0) {
            result_.notes.push_back(Cp("У остановки «") + stop.name + Cp("» уже восемь пунктов; остановка ленты ") +
                                    s.id + Cp(" отнесена к ближайшему"));
            return nearest;
        }
        TBusStopCoord& p = stop.points[static_cast<size_t>(free)];
        p = TBusStopCoord();
        p.SetLongitude(s.longitude);
        p.SetLatitude(s.latitude);
        p.size = kStopZone;
        p.extraSize = kApproachZone;
        p.value = PointText(feedStop, stop.name);
        stop.added.push_back(free);
        if (stop.existing) ++result_.pointsAdded;
        return free;
    }

    // The point's description: a platform's own name, else the feed's description of the stop (often the
    // side of the street or the way it serves), else its stop code, else its stop id.
    std::string PointText(int feedStop, const std::string& stopName) const {
        const TGtfsStop& s = feed_.Stops()[static_cast<size_t>(feedStop)];
        if (s.parent >= 0 && !SameText(s.name, stopName)) return s.name;
        if (!s.description.empty()) return s.description;
        return s.code.empty() ? s.id : s.code;
    }

    // The name with the stop code, else a number, appended, that no other stop has.
    std::string UniqueName(const std::string& name, const std::string& code) {
        const auto fresh = [&](const std::string& candidate) {
            return taken_.insert(CollationKeyUnmemoised(candidate)).second &&
                   !dbNames_.contains(CollationKeyUnmemoised(candidate));
        };
        if (!code.empty() && fresh(name + " " + code)) return name + " " + code;
        for (int n = 2;; ++n)
            if (const std::string candidate = name + " " + std::to_string(n); fresh(candidate)) return candidate;
    }

    const TGtfsFeed& feed_;
    TGtfsImportResult& result_;
    std::unordered_map<std::string, TBusStopDescriptionPtr> dbNames_;  // by collation key
    std::unordered_set<std::string> taken_;                            // collation keys of planned names
    std::map<int, std::string> firstCode_;                             // new stop → its first feed stop's code
    std::vector<TPlanStop> plan_;
    std::vector<TPlace> places_;
};

constexpr size_t kMaxFileNumber = 64;  // characters of the number in a route file's name

// The route file's name: "Route" + the number's Latin and Cyrillic letters, digits and "-" ("_" for
// anything else, the number cut to 64 characters) + ".bus".
std::string RouteFileName(const std::string& shortName) {
    std::string safe;
    for (const char ch : shortName.substr(0, kMaxFileNumber)) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool keep = c < 0x80 ? std::isalnum(c) || c == '-' : c >= 0xC0 || c == 0xA8 || c == 0xB8;
        safe += keep ? ch : '_';
    }
    return "Route" + Cp1251ToUtf8(safe) + ".bus";
}

// The stop sequence of each of up to two directions: the most common one of each direction_id (0, then
// 1, then the trips without one). What does not fit in the route is noted.
std::vector<const TGtfsPattern*> Directions(const TGtfsFeed& feed, int route, std::vector<std::string>& notes) {
    std::map<int, const TGtfsPattern*> best;  // patterns come most common first
    for (const auto& p : feed.Patterns())
        if (p.route == route && !best.contains(p.direction)) best[p.direction] = &p;
    std::vector<const TGtfsPattern*> out;
    for (const int d : {0, 1, -1})
        if (auto it = best.find(d); it != best.end() && out.size() < kPassages) out.push_back(it->second);
    const std::string& number = feed.Routes()[static_cast<size_t>(route)].shortName;
    if (best.size() > kPassages)
        notes.push_back(Cp("У маршрута ") + number + Cp(" рейсы без direction_id не взяты: два направления уже есть"));
    else if (out.size() == 1)
        notes.push_back(Cp("У маршрута ") + number + Cp(" в ленте одно направление; второй рейс маршрута пуст"));
    return out;
}

void Progress(const TGtfsImportOptions& options, int done, int total) {
    if (options.progress) options.progress(done, total);
}

}  // namespace

TGtfsImportResult ImportGtfs(const TGtfsFeed& feed, TBusStopsDB& db, const fs::path& workDir,
                             const TGtfsImportOptions& options) {
    if (!db.LoadedCompletely())
        throw TError("База данных остановок " + PathForMessage(NativePath(db.Path())) +
                     " загружена не полностью; импорт не выполнен, чтобы не записать её поверх");
    TGtfsImportResult result;
    result.replacedLetters = feed.ReplacedLetters();
    const std::string feedName = PathForMessage(feed.Path());

    // The routes chosen.
    std::vector<int> routes;
    if (options.routes.empty()) {
        for (size_t i = 0; i < feed.Routes().size(); ++i) routes.push_back(static_cast<int>(i));
    } else {
        for (const auto& name : options.routes) {
            const int r = feed.FindRoute(name);
            if (r < 0) throw TError("В ленте GTFS " + feedName + " нет маршрута «" + Cp1251ToUtf8(name) + "»");
            if (std::find(routes.begin(), routes.end(), r) == routes.end()) routes.push_back(r);
        }
    }
    const int total = static_cast<int>(routes.size()) + 2;
    Progress(options, 0, total);

    // The stops: all stops and platforms, or those the chosen routes call at.
    std::vector<bool> used(feed.Stops().size(), false);
    if (options.routes.empty()) {
        for (size_t i = 0; i < feed.Stops().size(); ++i) used[i] = feed.Stops()[i].locationType == 0;
    }
    for (const auto& p : feed.Patterns())
        if (std::find(routes.begin(), routes.end(), p.route) != routes.end())
            for (const int s : p.stops) used[static_cast<size_t>(s)] = true;
    TImportPlan plan(feed, db, result);
    plan.PlaceStops(used);
    if (db.LastID() + result.stopsAdded >= kNoStopId)
        throw TError("База данных остановок: номеров остановок не хватит на " + std::to_string(result.stopsAdded) +
                     " новых; импорт не выполнен");
    Progress(options, 1, total);

    // The new stops' descriptions (keys are issued when they join the database).
    std::vector<TBusStopDescriptionPtr> descriptions;
    for (auto& stop : plan.Stops()) {
        if (stop.existing) {
            descriptions.push_back(stop.existing);
            continue;
        }
        auto d = std::make_shared<TBusStopDescription>();
        d->Name.Set(0, stop.name);
        for (int i = 0; i < kCoordCount; ++i) d->Coords.CopyPoint(i, stop.points[static_cast<size_t>(i)]);
        descriptions.push_back(d);
    }

    // The routes, worked out in memory.
    std::vector<std::unique_ptr<TRoute>> built;
    // The point of each occurrence, chosen once the stops of the database have the points they gain.
    std::vector<std::pair<TBusStop*, int>> choices;
    std::set<std::string> fileNames;
    for (size_t k = 0; k < routes.size(); ++k) {
        const TGtfsRoute& gr = feed.Routes()[static_cast<size_t>(routes[k])];
        const auto directions = Directions(feed, routes[k], result.notes);
        if (directions.empty()) {
            result.notes.push_back(Cp("У маршрута ") + gr.shortName + Cp(" в ленте нет рейсов; файл не записан"));
            continue;
        }
        auto route = std::make_unique<TRoute>();
        for (size_t d = 0; d < directions.size(); ++d) {
            TPassage& passage = route->Passage(static_cast<int>(d));
            int previous = -1;
            for (const int s : directions[d]->stops) {
                const TPlace& place = plan.PlaceOf(s);
                if (place.stop == previous) continue;  // two platforms of one stop in a row
                previous = place.stop;
                auto occurrence = std::make_unique<TBusStop>(descriptions[static_cast<size_t>(place.stop)]);
                choices.emplace_back(occurrence.get(), place.slot);
                passage.Append(std::move(occurrence));
            }
            if (passage.Count() > 0) {
                passage.First.Set(0, passage.Stop(0).Name());
                passage.Last.Set(0, passage.Stop(passage.Count() - 1).Name());
            }
        }
        TGtfsRouteFile file;
        file.shortName = gr.shortName;
        route->SetNumber(gr.shortName);
        if (route->Number() != gr.shortName)
            result.notes.push_back(Cp("Номер маршрута ") + gr.shortName + Cp(" длиннее ") +
                                   std::to_string(kRouteNumberLength) + Cp(" знаков; записан как ") + route->Number());
        const TPassage& forth = route->Passage(0);
        const std::string name = !gr.longName.empty() ? gr.longName
                                 : forth.Count() > 0  ? forth.First.Get(0) + " - " + forth.Last.Get(0)
                                                      : std::string();
        route->SetName(name);
        if (route->Name() != name)
            result.notes.push_back(Cp("Название маршрута ") + gr.shortName + Cp(" длиннее ") +
                                   std::to_string(kRouteNameLength) + Cp(" знаков; записано как «") + route->Name() +
                                   Cp("»"));
        file.number = route->Number();
        file.name = route->Name();
        std::string fileName = RouteFileName(gr.shortName);
        for (int n = 2; !fileNames.insert(fileName).second; ++n)
            fileName = RouteFileName(gr.shortName + "_" + std::to_string(n));
        file.file = workDir / fileName;
        file.stops[0] = route->StopCount(0);
        file.stops[1] = route->StopCount(1);
        std::error_code ec;
        if (!options.overwrite && fs::exists(fs::symlink_status(file.file, ec)))
            throw TGtfsRouteFileExists("Файл маршрута " + PathForMessage(file.file) +
                                       " уже существует; импорт не выполнен, ничего не записано");
        result.routes.push_back(std::move(file));
        built.push_back(std::move(route));
    }

    // Everything is known: the database takes the stops, the route files are written, the database saved.
    // A failure on the way takes back what was done.
    const auto items = db.Items();
    const int lastId = db.LastID();
    std::vector<std::pair<TBusStopDescriptionPtr, TCoordList>> oldPoints;
    std::vector<fs::path> written;
    try {
        for (size_t i = 0; i < plan.Stops().size(); ++i) {
            const TPlanStop& stop = plan.Stops()[i];
            if (!stop.existing) {
                db.Add(descriptions[i]);
            } else if (!stop.added.empty()) {
                oldPoints.emplace_back(stop.existing, stop.existing->Coords);
                for (const int slot : stop.added)
                    stop.existing->Coords.CopyPoint(slot, stop.points[static_cast<size_t>(slot)]);
            }
        }
        for (const auto& [occurrence, slot] : choices) occurrence->ChoosePoint(slot);
        for (size_t k = 0; k < built.size(); ++k) {
            std::error_code ec;
            const bool existed = fs::exists(fs::symlink_status(result.routes[k].file, ec));
            built[k]->Save(result.routes[k].file);
            if (!existed) written.push_back(result.routes[k].file);
            Progress(options, 2 + static_cast<int>(k), total);
        }
        db.Save();
    } catch (...) {
        for (const auto& path : written) {
            std::error_code ec;
            fs::remove(path, ec);
        }
        for (auto& [d, coords] : oldPoints) d->Coords = coords;
        db.Restore(items, lastId);
        throw;
    }
    Progress(options, total, total);
    return result;
}

std::string GtfsGroupName(const TGtfsFeed& feed) {
    return feed.AgencyName().empty() ? std::string("GTFS") : feed.AgencyName();
}

void AddGtfsRoutesToProject(const TGtfsImportResult& result, const std::string& groupName, const fs::path& projectFile,
                            const TSetup& setup, TReporter& reporter) {
    TProject project;
    std::error_code ec;
    if (fs::exists(projectFile, ec)) project.Load(projectFile, setup, reporter);
    TProjectGroup* group = nullptr;
    for (int i = 0; i < project.GroupCount() && !group; ++i)
        if (project.Group(i).Name() == groupName) group = &project.Group(i);
    if (!group) group = &project.AddGroup(groupName);
    for (const auto& route : result.routes)
        group->AddItem(TProjectItem::FromRouteFile(StoredPath(fs::absolute(route.file)), reporter));
    project.Save(projectFile, setup);
}

}  // namespace tablo
