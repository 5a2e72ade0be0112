// tablo import-gtfs FEED.zip|DIR [--routes A,B] [--project NAME.prj] [--yes]: takes the stops and routes of a
// GTFS feed into the stop database and route files of the work folder, and optionally into a project.
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "cli/Command.h"
#include "core/Setup.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsImport.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace tablo::cli {
namespace {

// The short names of --routes "A,B,C" in Windows-1251.
std::vector<std::string> RouteNames(const TArgs& args) {
    std::vector<std::string> names;
    const std::string text = args.Option("routes").value_or("");
    // The loop runs while at is at most the text's size, so a piece after the last comma is still
    // read. For "A,,B " the pieces are "A", an empty one that is dropped, and "B " which trims to
    // "B". An empty text gives one empty piece and no names.
    for (size_t at = 0; at <= text.size();) {
        // find returns npos when no comma is left; clamping it to the size makes the last piece
        // run to the end of the text and ends the loop once at passes the size.
        const size_t comma = std::min(text.find(',', at), text.size());
        if (std::string name = Trim(Utf8ToCp1251(text.substr(at, comma - at))); !name.empty())
            names.push_back(std::move(name));
        at = comma + 1;
    }
    // An absent --routes leaves the list empty without error. A --routes given with nothing but
    // commas or spaces, such as ",", is a usage error.
    if (args.Option("routes") && names.empty()) throw TUsageError{"в --routes не указано ни одного маршрута"};
    return names;
}

// Prints nothing, not even the title, for an empty list. Lines are held in Windows-1251 and
// converted to UTF-8 for the console.
void PrintList(const char* title, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    std::cout << title << "\n";
    for (const auto& line : lines) std::cout << "  " << Cp1251ToUtf8(line) << "\n";
}

int RunImportGtfs(const TArgs& args) {
    if (args.Positional().size() != 1) throw TUsageError{"укажите одну ленту GTFS: архив .zip или папку"};
    const std::filesystem::path feedPath(args.Positional(0));
    const auto routes = RouteNames(args);
    // The feed is read whole before anything else, so a malformed one leaves everything as it was.
    const TGtfsFeed feed = TGtfsFeed::Load(feedPath, routes);
    TConsoleReporter reporter(args.Flag("yes"));
    auto app = StartFor(args, reporter, false);
    const std::filesystem::path work = NativePath(app->Setup().WorkDir);

    TGtfsImportOptions options;
    options.routes = routes;
    options.overwrite = args.Flag("yes");
    // The progress callback is installed only when standard error is a terminal. The carriage
    // return rewrites the same line, and the newline comes only at done == total, so a redirected
    // run gets no progress text.
    if (isatty(STDERR_FILENO))
        options.progress = [](int done, int total) {
            std::cerr << "\rИмпорт: " << done << " из " << total << (done == total ? "\n" : "") << std::flush;
        };
    TGtfsImportResult result;
    try {
        result = ImportGtfs(feed, app->Stops(), work, options);
    } catch (const TGtfsRouteFileExists& e) {
        throw TError(std::string(e.what()) + ". Заменить файлы маршрутов: --yes");
    }

    std::cout << "Остановок добавлено: " << result.stopsAdded << "\n"
              << "Остановок ленты объединено с другими: " << result.stopsMerged << "\n"
              << "Пунктов добавлено к остановкам базы: " << result.pointsAdded << "\n";
    // The heading is printed only when at least one stop was renamed.
    if (!result.renamed.empty()) std::cout << "Одноимённые остановки далеко друг от друга получили имена:\n";
    for (const auto& r : result.renamed)
        std::cout << "  " << Cp1251ToUtf8(r.feedName) << " → " << Cp1251ToUtf8(r.newName) << "\n";
    PrintList("Буквы, которых нет в кодировке Windows-1251, заменены:", result.replacedLetters);
    std::cout << "Маршрутов записано: " << result.routes.size() << "\n";
    for (const auto& r : result.routes)
        std::cout << "  " << Cp1251ToUtf8(r.number) << "  " << Cp1251ToUtf8(r.name) << "  (" << PathForMessage(r.file)
                  << ", остановок: " << r.stops[0] << " и " << r.stops[1] << ")\n";
    PrintList("Замечания:", result.notes);
    std::cout << "База данных остановок: " << NativeText(app->Stops().Path()) << "\n";

    // The project is changed only after the import has succeeded and its report is printed. The
    // group name is taken from the feed.
    if (const auto project = args.Option("project")) {
        const std::string group = GtfsGroupName(feed);
        AddGtfsRoutesToProject(result, group, *project, app->Setup(), reporter);
        std::cout << "Маршруты добавлены в проект " << PathForMessage(*project) << ", группа «" << Cp1251ToUtf8(group)
                  << "»\n";
    }
    return kExitOk;
}

// Registered as import-gtfs with the flag yes and the valued options routes and project, run by
// RunImportGtfs.
TRegisterCommand importGtfsReg{
    {"import-gtfs",
     "ЛЕНТА.zip|ПАПКА [--routes НОМЕР,НОМЕР...] [--project ИМЯ.prj] [--yes]",
     "добавляет остановки и маршруты ленты GTFS в базу данных остановок и рабочую папку (--yes: заменять файлы "
     "маршрутов)",
     {"yes"},
     {"routes", "project"},
     RunImportGtfs}};

}  // namespace
}  // namespace tablo::cli
