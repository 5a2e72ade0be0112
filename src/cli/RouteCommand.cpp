// tablo route show FILE.bus: prints a route (directions, stops, chosen points, playlists, boards with
// scripts). tablo route apply-sound-templates FILE.bus: fills every stop's announcement playlists from
// the settings' sound templates and saves the route. tablo route export-kml FILE.bus OUT.kml: writes the
// route's map file (reads only). Also teaches `tablo check` the route data files:
// routes (.bus), projects (.prj), video playlists (.pls) and Calendar.xml.
#include <iostream>
#include <set>

#include "cli/Command.h"
#include "core/Setup.h"
#include "core/Xml.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"
#include "routedata/Calendar.h"
#include "routedata/MapKml.h"
#include "routedata/Project.h"
#include "routedata/Route.h"
#include "routedata/SoundTemplate.h"
#include "routedata/VideoPlaylist.h"

namespace tablo::cli {
namespace {

// Labels for the stop events, indexed 0 to kStopEvents-1 in the same order as stop.Events, so
// PrintRoute and PrintSounds can title each event's playlist.
const char* const kEventNames[kStopEvents] = {"Отправка к остановке", "Приближение к остановке", "Остановка"};

// Loads the route named on the command line; failure has been reported.
bool LoadRoute(TRoute& route, const std::filesystem::path& file, TBusStopsDB* db, TReporter& reporter) {
    // Only TRouteLoad::Ok counts as success; the commands return kExitFailed on any other result
    // without printing anything more.
    return route.Load(file, db, reporter) == TRouteLoad::Ok;
}

// Route text is stored in Windows-1251, and every name, caption and path printed from the route
// goes through this conversion to UTF-8 first.
std::string U(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

// Languages with an empty name are skipped, and " / " goes only between names that are printed, so
// names set in languages 0 and 2 only come out as "A / C"; all names empty gives an empty string.
std::string JoinNames(const TLangStrings& names) {
    std::string s;
    for (int n = 0; n < TLangStrings::kCount; ++n) {
        if (names.Get(n).empty()) continue;
        if (!s.empty()) s += " / ";
        s += U(names.Get(n));
    }
    return s;
}

// Per event of a stop script, the boards whose programs hold something.
std::string ScriptBoards(const std::string& script) {
    // Three short answers stand in for the board list: "нет" when the stop has no script,
    // "повреждён" when it does not parse, and "пуст" when it holds no event with a filled board.
    if (script.empty()) return "нет";
    TXmlDocument doc;
    try {
        // A parse error is caught here so that one broken stop script does not stop the listing of
        // the whole route.
        doc = TXmlDocument::ParseCp1251(script);
    } catch (const TError&) {
        return "повреждён";
    }
    std::string out;
    // The events are read from the first child of the root's Script element; a missing Script
    // gives a null node, so top is null as well and the result is "пуст".
    const TXmlNode body = doc.Root().Child("Script");
    const TXmlNode top = body ? body.FirstChild() : TXmlNode();
    if (!top) return "пуст";
    for (const TXmlNode& ev : top.Children()) {
        if (!ev.HasAttribute("Event")) continue;
        // The set drops repeated board numbers and sorts them, so boards 3, 1 and 3 print as
        // "табло 1, 3".
        std::set<long long> boards;
        for (const TXmlNode& board : ev.Children()) {
            const auto t = board.Attribute("Tablo");
            // A board counts only when its Tablo attribute parses as an integer and it has at
            // least one child; boards with empty programs are left out.
            const auto n = t ? ParseInt(*t) : std::nullopt;
            if (n && board.ChildCount() > 0) boards.insert(*n);
        }
        // An event with no counted board adds nothing to the output, so a script whose events are
        // all empty still ends up as "пуст".
        if (boards.empty()) continue;
        if (!out.empty()) out += "; ";
        out += "событие " + ev.ReadText("Event") + ": табло";
        bool first = true;
        for (long long b : boards) {
            out += (first ? " " : ", ") + std::to_string(b);
            first = false;
        }
    }
    return out.empty() ? "пуст" : out;
}

// Joins the stored text of every item with "; ", and prints "—" for an empty playlist so the line
// never ends blank.
std::string Playlist(const TPlayList& list) {
    std::string s;
    for (const auto& item : list.Items()) {
        if (!s.empty()) s += "; ";
        s += U(item.StoredText());
    }
    return s.empty() ? "—" : s;
}

void PrintRoute(const TRoute& route, std::ostream& os) {
    os << "Маршрут: " << U(route.Number()) << " — " << U(route.Name()) << "\n";
    if (!route.SpCity.empty()) os << "Говорящий город: " << U(route.SpCity) << "\n";
    // The int casts make the colours, and the point index below, print as numbers whatever narrow
    // type they are stored in.
    os << "Цвета софитов: " << int(route.Color0()) << ", " << int(route.Color1()) << "\n";
    for (int p = 0; p < kPassages; ++p) {
        const TPassage& passage = route.Passage(p);
        os << "\nНаправление " << p << ": " << JoinNames(passage.First) << " → " << JoinNames(passage.Last)
           << " (остановок: " << passage.Count() << ")\n";
        if (!passage.ExtSounds.Empty()) os << "  Внешние звуки: " << Playlist(passage.ExtSounds) << "\n";
        for (int i = 0; i < passage.Count(); ++i) {
            const TBusStop& stop = passage.Stop(i);
            os << "  " << i << ". " << U(stop.Name());
            // A stop that owns its description is marked as missing from the stop database.
            if (stop.OwnsDescription()) os << " (нет в базе остановок)";
            os << "\n     Пункт: ";
            // A stop with no chosen point prints "не выбран" instead of the point's name,
            // coordinates, zone sizes and azimuth.
            if (const TBusStopCoord* pt = stop.ChosenPoint())
                os << int(stop.Point()) << " «" << U(pt->value) << "» " << FormatReal(pt->latitude, 6) << ", "
                   << FormatReal(pt->longitude, 6) << ", зона " << pt->size << " м, приближение " << pt->extraSize
                   << " м, азимут " << pt->azimuth << "\n";
            else
                os << "не выбран\n";
            // PlayList(e) is dereferenced for every event below kStopEvents, so each stop must
            // hold a playlist for each event.
            for (int e = 0; e < kStopEvents; ++e)
                os << "     " << kEventNames[e] << ": " << Playlist(*stop.Events.PlayList(e)) << "\n";
            os << "     Сценарии: " << ScriptBoards(stop.Script) << "\n";
            if (!stop.Video.Empty()) os << "     Видео: " << stop.Video.Count() << "\n";
        }
    }
}

// What the passengers would hear at every stop event: the files of each playlist in order, the stop-name
// items resolved to the stop's (or the next stop's) name sounds, and the files that are not there marked.
void PrintSounds(const TRoute& route, const TSetup& setup, std::ostream& os) {
    os << "Маршрут: " << U(route.Number()) << " — " << U(route.Name()) << "\n";
    int missing = 0;
    for (int p = 0; p < kPassages; ++p) {
        const TPassage& passage = route.Passage(p);
        os << "\nНаправление " << p << "\n";
        for (int i = 0; i < passage.Count(); ++i) {
            const TBusStop& stop = passage.Stop(i);
            // The next stop's description lets items that name the next stop resolve to its sound;
            // the last stop of a direction passes nullptr.
            const TBusStopDescription* next = i + 1 < passage.Count() ? &passage.Stop(i + 1).Description() : nullptr;
            os << "  " << i << ". " << U(stop.Name()) << "\n";
            for (int e = 0; e < kStopEvents; ++e) {
                const TPlayList& list = *stop.Events.PlayList(e);
                os << "     " << kEventNames[e] << ":" << (list.Empty() ? " —" : "") << "\n";
                for (int k = 0; k < list.Count(); ++k) {
                    const TPlaylistItem& item = list.Item(k);
                    // An empty result means the item has no sound to play; it is printed by
                    // caption and counted as missing.
                    const std::string path = item.Resolve(&stop.Description(), next);
                    os << "       " << k + 1 << ". ";
                    if (path.empty()) {
                        os << U(item.Caption()) << " — нет звука\n";
                        ++missing;
                        continue;
                    }
                    // The path is expanded through the settings before it is checked on disk; an
                    // empty native path counts as missing.
                    const std::filesystem::path native = NativePath(setup.ExpandPath(path));
                    std::error_code ec;
                    // The error_code overload returns false instead of throwing on an unreadable
                    // path, and a directory also fails the regular-file test, so both count as
                    // missing.
                    const bool there = !native.empty() && std::filesystem::is_regular_file(native, ec);
                    os << U(path) << (there ? "" : " — нет файла") << "\n";
                    if (!there) ++missing;
                }
            }
        }
    }
    // The total counts both items without a sound and sounds whose file is absent, over every
    // direction.
    os << "\nНе найдено: " << missing << "\n";
}

std::filesystem::path RouteFile(const TArgs& args) {
    // Exactly one positional argument is accepted; none or more than one raises a usage error.
    if (args.Positional().size() != 1) throw TUsageError{"укажите один файл маршрута"};
    return std::filesystem::path(args.Positional(0));
}

int RunRouteShow(const TArgs& args) {
    const auto file = RouteFile(args);
    TConsoleReporter reporter;
    // StartFor is passed true in the commands here that only read, and false in the one that saves
    // the route.
    auto app = StartFor(args, reporter, true);
    TRoute route;
    if (!LoadRoute(route, file, &app->Stops(), reporter)) return kExitFailed;
    if (args.Flag("sounds"))
        PrintSounds(route, app->Setup(), std::cout);
    else
        PrintRoute(route, std::cout);
    return kExitOk;
}

int RunApplySoundTemplates(const TArgs& args) {
    const auto file = RouteFile(args);
    // The --yes flag is handed to the reporter that later asks the confirmation question.
    TConsoleReporter reporter(args.Flag("yes"));
    auto app = StartFor(args, reporter, false);
    // The settings must be loaded because the sound templates are taken from them, and this is
    // checked before the route is read.
    app->Setup().RequireLoaded();
    TRoute route;
    if (!LoadRoute(route, file, &app->Stops(), reporter)) return kExitFailed;
    // Declining leaves the route file unchanged and exits with failure.
    if (!reporter.Ask(SoundTemplatesQuestion())) {
        std::cerr << "Отменено: маршрут не изменён\n";
        return kExitFailed;
    }
    const auto missing = ApplySoundTemplates(route, app->Setup());
    // The route is saved even when some templates had nothing to apply; only the way the report is
    // shown depends on that.
    route.Save(file);
    if (missing.empty())
        std::cout << SoundTemplatesReport(missing) << "\n";
    else
        reporter.Warning(SoundTemplatesReport(missing));
    return kExitOk;
}

int RunRouteExportKml(const TArgs& args) {
    // Export needs exactly two positional arguments: the route first, then the KML output.
    if (args.Positional().size() != 2) throw TUsageError{"укажите файл маршрута и файл KML"};
    const std::filesystem::path file(args.Positional(0)), out(args.Positional(1));
    TConsoleReporter reporter;
    auto app = StartFor(args, reporter, true);
    TRoute route;
    if (!LoadRoute(route, file, &app->Stops(), reporter)) return kExitFailed;
    // The device profile's UseAzimuth setting is passed to RouteKml, and the text is written
    // through WriteFileAtomic.
    WriteFileAtomic(out, RouteKml(route, app->Profile().UseAzimuth));
    std::cout << "Записано остановок: " << route.TotalStopCount() << " (" << PathForMessage(out) << ")\n";
    return kExitOk;
}

TRegisterCommand showReg{{"route show",
                          "FILE.bus [--sounds]",
                          "показывает маршрут: направления, остановки, пункты, плейлисты, сценарии; с --sounds — "
                          "файлы, которые прозвучат на каждом событии остановки, и каких нет",
                          {"sounds"},
                          {},
                          RunRouteShow}};
TRegisterCommand applyReg{{"route apply-sound-templates",
                           "FILE.bus [--yes]",
                           "применяет звуковые шаблоны к каждой остановке маршрута и сохраняет его",
                           {},
                           {},
                           RunApplySoundTemplates}};
TRegisterCommand exportKmlReg{{"route export-kml",
                               "FILE.bus OUT.kml",
                               "записывает маршрут в файл KML для просмотра на карте: рейсы, остановки с выбранными "
                               "пунктами, их зоны и направления",
                               {},
                               {},
                               RunRouteExportKml}};

bool EndsWith(const std::string& s, const char* ext) {
    const std::string e(ext);
    // The name must be strictly longer than the extension, so a name that is only ".bus" does not
    // match; the comparison is case-sensitive, matching the lower-case extensions used below.
    return s.size() > e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

std::string CheckRoute(const std::filesystem::path& file, TCheckContext& ctx) {
    // Points a route adds to its stops stay in memory: the stop database is not saved.
    TRoute route;
    // The load result is discarded and an empty string is returned; problems reach the check only
    // through ctx.reporter.
    route.Load(file, &ctx.startup.Stops(), ctx.reporter);
    return {};
}

std::string CheckProject(const std::filesystem::path& file, TCheckContext& ctx) {
    TProject project;
    project.Load(file, ctx.startup.Setup(), ctx.reporter);
    return {};
}

std::string CheckVideoPlaylist(const std::filesystem::path& file, TCheckContext&) {
    TVideoPlayList list;
    // This loader gets no reporter, so its problems cannot reach the check through one.
    list.LoadFile(file);
    return {};
}

std::string CheckCalendar(const std::filesystem::path& file, TCheckContext& ctx) {
    TCalendar calendar;
    calendar.Load(file, ctx.startup.Setup());
    return {};
}

TRegisterChecker busChecker{{"маршрут (.bus)", [](const std::string& n) { return EndsWith(n, ".bus"); }, CheckRoute}};
TRegisterChecker prjChecker{{"проект (.prj)", [](const std::string& n) { return EndsWith(n, ".prj"); }, CheckProject}};
TRegisterChecker plsChecker{
    {"видеоплейлист (.pls)", [](const std::string& n) { return EndsWith(n, ".pls"); }, CheckVideoPlaylist}};
TRegisterChecker calendarChecker{
    {"Calendar.xml", [](const std::string& n) { return n == "calendar.xml"; }, CheckCalendar}};

}  // namespace
}  // namespace tablo::cli
