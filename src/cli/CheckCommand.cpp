// tablo check FILE...: loads each file with its loader and says whether it is sound. Reads only.
#include <algorithm>
#include <iostream>

#include "cli/Command.h"
#include "core/Xml.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace tablo::cli {
namespace {

// Collects what a loader reports, so that a file that loaded only in part counts as failed.
class TCheckReporter : public TReporter {
public:
    // Confirmations are left out; every other kind of report is kept in the order it came.
    void Report(TBoxKind kind, const std::string& text) override {
        if (kind != TBoxKind::Confirmation) messages.push_back(text);
    }
    // Every question a loader asks is answered no.
    bool Ask(const std::string&) override { return false; }
    std::vector<std::string> messages;
};

std::string CheckProfile(const std::filesystem::path& file, TCheckContext&) {
    TCheckReporter r;
    DeviceProfile p;
    p.Load(file, {}, r);
    // Only the first reported message stands for the file; an empty string means the profile
    // loaded without reports.
    return r.messages.empty() ? std::string() : r.messages.front();
}

std::string CheckSetupCfg(const std::filesystem::path& file, TCheckContext& ctx) {
    TCheckReporter r;
    TSetup setup(ctx.startup.Profile(), ctx.startup.Setup().ProgramDir, r);
    // The setup's work folder is pointed at the folder holding the checked file instead of the
    // demo's.
    setup.WorkDir = StoredPath(std::filesystem::absolute(file).parent_path());
    TSetupConfig cfg;
    // A false return from ReadConfigFile is the only case this checker reports itself.
    if (!setup.ReadConfigFile(file, cfg)) return "нет корневого элемента Setup";
    return {};
}

// These objects register the checkers during static initialisation; a match is an exact compare
// with the lowercased file name.
TRegisterChecker profileChecker{{"Tablo.ini", [](const std::string& n) { return n == "tablo.ini"; }, CheckProfile}};
TRegisterChecker setupChecker{{"Setup.cfg", [](const std::string& n) { return n == "setup.cfg"; }, CheckSetupCfg}};

int RunCheck(const TArgs& args) {
    if (args.Positional().empty()) throw TUsageError{"не указаны файлы"};
    TCheckReporter startupReporter;
    // Start-up reports go to a reporter of their own and are never printed.
    auto app = StartFor(args, startupReporter, true);
    bool allOk = true;
    for (const std::string& name : args.Positional()) {
        const std::filesystem::path file(name);
        // The name is lowered in its CP1251 form, the form the matchers receive; TABLO.INI, for
        // instance, becomes tablo.ini.
        const std::string lower = LowerCase(Utf8ToCp1251(file.filename().string()));
        const TChecker* checker = nullptr;
        // The first registered checker whose match accepts the name is used; later ones are not
        // tried.
        for (const auto& c : Checkers())
            if (c.matches(lower)) {
                checker = &c;
                break;
            }
        std::string problem;
        std::error_code ec;
        // The order is: unknown kind, then a path that is missing or not a regular file (an error
        // from is_regular_file counts as missing through ec), then the loader.
        if (!checker)
            problem = "неизвестный вид файла";
        else if (!std::filesystem::is_regular_file(file, ec))
            problem = "файл не найден";
        else {
            TCheckReporter r;
            TCheckContext ctx{*app, r};
            try {
                problem = checker->check(file, ctx);
                // The checker's own verdict comes first; only when it found nothing does the first
                // message reported through ctx count as the problem.
                if (problem.empty() && !r.messages.empty()) problem = r.messages.front();
            } catch (const TError& e) {
                // TError and other standard exceptions both become the file's problem text, so one
                // bad file does not stop the loop over the rest.
                problem = e.what();
            } catch (const std::exception& e) {
                problem = e.what();
            }
        }
        if (problem.empty())
            std::cout << name << ": ok\n";
        else {
            std::cout << name << ": " << problem << "\n";
            allOk = false;
        }
    }
    // One failed file makes the command fail, yet every file is still checked and gets its own
    // line.
    return allOk ? kExitOk : kExitFailed;
}

// Registers the check command with its argument form, its description and RunCheck as the handler.
TRegisterCommand reg{
    {"check", "FILE...", "проверяет файлы данных (загружает каждый своим загрузчиком)", {}, {}, RunCheck}};

}  // namespace
}  // namespace tablo::cli
