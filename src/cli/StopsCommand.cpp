// tablo stops list [--json]: the stop database of the work folder, in its order (reads only).
// tablo stops import-kml FILE.kml: imports every stop folder of a KML document and saves the database.
// tablo stops export-kml FILE.kml: writes the stop database as a map file (reads only the database).
// tablo check learns BusStops.db, Merge.db and messages.db.
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/Command.h"
#include "cli/StopsJson.h"
#include "core/Xml.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"
#include "routedata/MapKml.h"
#include "routedata/MessageDB.h"

namespace tablo::cli {
namespace {

// The text is written directly, as nlohmann::json's dump(2) writes the same values (keys in name order,
// two spaces per level, "[]" for an empty array); a database of many stops then needs no tree of JSON
// values. Real numbers are formatted by nlohmann::json's own conversion, as its dump does.
void AppendString(std::string& out, std::string_view cp1251) {
    // The runs between the bytes that need an escape are converted straight into the output.
    out += '"';
    size_t plain = 0;  // start of the run not yet written
    for (size_t i = 0; i < cp1251.size(); ++i) {
        const char c = cp1251[i];
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && c != '"' && c != '\\') continue;
        AppendCp1251AsUtf8(out, cp1251.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                const char* hex = "0123456789abcdef";
                out += "\\u00";
                out += hex[b >> 4];
                out += hex[b & 15];
            }
        }
    }
    AppendCp1251AsUtf8(out, cp1251.substr(plain));
    out += '"';
}

void AppendInt(std::string& out, long long v) {
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// What nlohmann::json's dump writes for a double: its shortest round-trip form, "null" when not finite.
void AppendReal(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    std::array<char, 64> buf;
    out.append(buf.data(), nlohmann::detail::to_chars(buf.data(), buf.data() + buf.size(), v));
}

void AppendLangs(std::string& out, const char* key, const TLangStrings& s, const char* after) {
    out += "    \"";
    out += key;
    out += "\": [\n";
    for (int i = 0; i < TLangStrings::kCount; ++i) {
        out += "      ";
        AppendString(out, s.Get(i));
        out += i + 1 < TLangStrings::kCount ? ",\n" : "\n";
    }
    out += "    ]";
    out += after;
}

void AppendStop(std::string& out, const TBusStopDescription& d) {
    // "key": value, and a line end; the value written by put.
    auto field = [&](const char* indent, const char* key, auto put, const char* end = ",\n") {
        out += indent;
        out += '"';
        out += key;
        out += "\": ";
        put();
        out += end;
    };
    field("  {\n    ", "guid", [&] { AppendString(out, d.GuidText()); });
    field("    ", "id", [&] { AppendInt(out, d.id); });
    field("    ", "key", [&] { out += d.key ? "true" : "false"; });
    AppendLangs(out, "names", d.Name, ",\n");
    out += "    \"points\": [";
    bool first = true;
    for (int i = 0; i < kCoordCount; ++i) {
        const TBusStopCoord& p = d.Point(i);
        if (!p.IsSet()) continue;
        out += first ? "\n" : ",\n";
        first = false;
        out += "      {\n";
        field("        ", "azimuth", [&] { AppendInt(out, p.azimuth); });
        field("        ", "extraSize", [&] { AppendInt(out, p.extraSize); });
        field("        ", "index", [&] { AppendInt(out, i); });
        field("        ", "size", [&] { AppendInt(out, p.size); });
        field("        ", "value", [&] { AppendString(out, p.value); });
        field("        ", "x", [&] { AppendReal(out, p.longitude); });
        field(
            "        ", "y", [&] { AppendReal(out, p.latitude); }, "\n      }");
    }
    out += first ? "],\n" : "\n    ],\n";
    AppendLangs(out, "sounds", d.SoundFile, "\n  }");
}

}  // namespace

std::string StopsJson(const TBusStopsDB& db) {
    if (db.Items().empty()) return "[]";
    std::string out = "[\n";
    out.reserve(static_cast<size_t>(db.Count()) * 640);
    for (size_t i = 0; i < db.Items().size(); ++i) {
        if (i > 0) out += ",\n";
        AppendStop(out, *db.Items()[i]);
    }
    out += "\n]";
    return out;
}

namespace {

int RunStopsList(const TArgs& args) {
    if (!args.Positional().empty()) throw TUsageError{"лишний аргумент " + args.Positional().front()};
    TConsoleReporter reporter;
    auto app = StartFor(args, reporter, true);
    const TBusStopsDB& db = app->Stops();
    if (args.Flag("json")) {
        std::cout << StopsJson(db) << std::endl;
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

int RunExportKml(const TArgs& args) {
    if (args.Positional().size() != 1) throw TUsageError{"укажите один файл KML"};
    const std::filesystem::path file(args.Positional(0));
    TConsoleReporter reporter;
    auto app = StartFor(args, reporter, true);
    const TBusStopsDB& db = app->Stops();
    // Every direction arrow is drawn, whatever the vehicle: the map is for looking at the stops.
    WriteFileAtomic(file, StopsKml(db, true));
    std::cout << "Записано остановок: " << db.Count() << " (" << PathForMessage(file) << ")\n";
    // A database that loaded only in part is written as far as it was read; its problems are reported.
    return db.LoadedCompletely() ? kExitOk : kExitFailed;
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
TRegisterCommand exportReg{{"stops export-kml",
                            "ФАЙЛ.kml",
                            "записывает базу данных остановок в файл KML для просмотра на карте",
                            {},
                            {},
                            RunExportKml}};
TRegisterCommand importAliasReg{{"import-kml", "ФАЙЛ.kml", "то же, что tablo stops import-kml", {}, {}, RunImportKml}};

}  // namespace
}  // namespace tablo::cli
