// tablo stops list [--json]: the stop database of the work folder, in its order (reads only).
// tablo stops import-kml FILE.kml: imports every stop folder of a KML document and saves the database.
// tablo check learns BusStops.db, Merge.db and messages.db.
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/Command.h"
#include "core/Xml.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"
#include "routedata/MessageDB.h"

namespace tablo::cli {
namespace {

nlohmann::json LangsJson(const TLangStrings& s) {
    nlohmann::json a = nlohmann::json::array();
    for (int i = 0; i < TLangStrings::kCount; ++i) a.push_back(Cp1251ToUtf8(s.Get(i)));
    return a;
}

nlohmann::json StopJson(const TBusStopDescription& d) {
    nlohmann::json points = nlohmann::json::array();
    for (int i = 0; i < kCoordCount; ++i) {
        const TBusStopCoord& p = d.Point(i);
        if (!p.IsSet()) continue;
        points.push_back({{"index", i},
                          {"x", p.longitude},
                          {"y", p.latitude},
                          {"value", Cp1251ToUtf8(p.value)},
                          {"size", p.size},
                          {"extraSize", p.extraSize},
                          {"azimuth", p.azimuth}});
    }
    return {{"id", d.id},
            {"key", d.key},
            {"guid", d.GuidText()},
            {"names", LangsJson(d.Name)},
            {"sounds", LangsJson(d.SoundFile)},
            {"points", points}};
}

int RunStopsList(const TArgs& args) {
    if (!args.Positional().empty()) throw TUsageError{"лишний аргумент " + args.Positional().front()};
    TConsoleReporter reporter;
    auto app = StartFor(args, reporter, true);
    const TBusStopsDB& db = app->Stops();
    if (args.Flag("json")) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& d : db.Items()) a.push_back(StopJson(*d));
        std::cout << a.dump(2) << std::endl;
    } else {
        std::cout << "База данных остановок: " << NativeText(db.Path()) << "\n";
        for (const auto& d : db.Items()) {
            std::cout << d->id << (d->key ? " *" : "  ") << " " << Cp1251ToUtf8(d->Name.Get(0));
            for (int i = 1; i < TLangStrings::kCount; ++i)
                if (!d->Name.Get(i).empty()) std::cout << " / " << Cp1251ToUtf8(d->Name.Get(i));
            std::cout << "  (пунктов: " << d->Coords.SetCount() << ")\n";
        }
        std::cout << "Остановок: " << db.Count() << "\n";
    }
    return db.LoadedCompletely() ? kExitOk : kExitFailed;
}

int RunImportKml(const TArgs& args) {
    if (args.Positional().size() != 1) throw TUsageError{"укажите один файл KML"};
    const std::filesystem::path file(args.Positional(0));
    TConsoleReporter reporter(args.Flag("yes"));
    auto app = StartFor(args, reporter, false);
    TBusStopsDB& db = app->Stops();
    if (!db.LoadedCompletely())
        throw TError("База данных остановок " + NativeText(db.Path()) +
                     " загружена не полностью; импорт не выполнен, чтобы не записать её поверх");
    const int count = db.ImportKmlFile(file);
    if (count > 0) db.Save();
    std::cout << "Импортировано остановок: " << count << " (всего в базе: " << db.Count() << ")\n";
    return kExitOk;
}

std::string CheckStops(const std::filesystem::path& file, TCheckContext& ctx) {
    TBusStopsDB db(ctx.reporter);
    db.Load(StoredPath(std::filesystem::absolute(file)));
    return {};  // the database reports every problem it meets
}

std::string CheckMessages(const std::filesystem::path& file, TCheckContext& ctx) {
    TMessageDB db;
    db.Load(StoredPath(std::filesystem::absolute(file)), ctx.reporter);
    return {};
}

TRegisterChecker stopsChecker{{"BusStops.db", [](const std::string& n) { return n == "busstops.db"; }, CheckStops}};
TRegisterChecker mergeChecker{{"Merge.db", [](const std::string& n) { return n == "merge.db"; }, CheckStops}};
TRegisterChecker messagesChecker{
    {"messages.db", [](const std::string& n) { return n == "messages.db"; }, CheckMessages}};

TRegisterCommand listReg{
    {"stops list", "[--json]", "показывает базу данных остановок рабочей папки", {"json"}, {}, RunStopsList}};
TRegisterCommand importReg{{"stops import-kml",
                            "ФАЙЛ.kml",
                            "добавляет остановки из папок документа KML в базу данных остановок и сохраняет её",
                            {},
                            {},
                            RunImportKml}};
TRegisterCommand importAliasReg{{"import-kml", "ФАЙЛ.kml", "то же, что tablo stops import-kml", {}, {}, RunImportKml}};

}  // namespace
}  // namespace tablo::cli
