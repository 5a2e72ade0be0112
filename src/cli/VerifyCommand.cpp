// tablo verify DIR: reads a compiled flash-disk folder as the controller will meet it and lists every
// problem. Reads only.
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/Command.h"
#include "flashdisk/Verify.h"

namespace tablo::cli {
namespace {

// Gives the layout's name for the JSON report. Unknown, and any value not listed in the switch,
// falls through to "unknown".
const char* LayoutName(TDiskLayout layout) {
    switch (layout) {
        case TDiskLayout::FullSet: return "full-set";
        case TDiskLayout::TableSet: return "table-set";
        case TDiskLayout::RouteFiles: return "route-files";
        case TDiskLayout::PanelEvents: return "panel-events";
        case TDiskLayout::Unknown: break;
    }
    return "unknown";
}

// Builds the --json document. Each finding becomes one object holding its level, file, text, where
// and its group/route/direction/stop place. Beside the findings sit the layout name, the count of
// files read and the error and warning totals.
nlohmann::json ReportJson(const TVerifyReport& report) {
    nlohmann::json findings = nlohmann::json::array();
    for (const auto& f : report.findings)
        findings.push_back({{"level", f.level == TFindingLevel::Error ? "error" : "warning"},
                            {"file", f.file},
                            {"what", f.what},
                            {"where", f.where},
                            {"group", f.place.group},
                            {"route", f.place.route},
                            {"direction", f.place.direction},
                            {"stop", f.place.stop}});
    return {{"layout", LayoutName(report.disk.layout)},
            {"files", report.files},
            {"errors", report.Errors()},
            {"warnings", report.Warnings()},
            {"findings", findings}};
}

// Takes exactly one positional word, the folder; anything else is a TUsageError, which main turns
// into the usage text and kExitUsage. The report is printed as JSON or as one line per finding
// followed by a summary. The exit code depends only on report.Passed(strict).
int RunVerify(const TArgs& args) {
    if (args.Positional().size() != 1) throw TUsageError{"укажите одну папку флэш-диска"};
    const std::filesystem::path dir(args.Positional(0));
    TConsoleReporter reporter;
    auto app = StartFor(args, reporter, true);
    const TVerifyReport report = VerifyFlashDisk(dir, app->Profile());
    const bool strict = args.Flag("strict");
    if (args.Flag("json")) {
        // Indent of 2 spaces, non-ASCII text kept as it is, and invalid UTF-8 in a file name or
        // text replaced rather than raising a type error while dumping.
        std::cout << ReportJson(report).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        for (const auto& f : report.findings) {
            std::cout << (f.level == TFindingLevel::Error ? "ошибка: " : "предупреждение: ") << f.file << ": "
                      << f.what;
            if (!f.where.empty()) std::cout << " (" << f.where << ")";
            std::cout << "\n";
        }
        std::cout << "Проверено файлов: " << report.files << "; ошибок: " << report.Errors()
                  << ", предупреждений: " << report.Warnings() << "\n";
    }
    return report.Passed(strict) ? kExitOk : kExitFailed;
}

// Registers verify when the program starts. The flag list {"strict", "json"} is what main parses
// the arguments with and checks them against; the command has no options.
TRegisterCommand reg{{"verify",
                      "DIR [--strict] [--json]",
                      "проверяет папку флэш-диска, как её прочтёт контроллер",
                      {"strict", "json"},
                      {},
                      RunVerify}};

}  // namespace
}  // namespace tablo::cli
