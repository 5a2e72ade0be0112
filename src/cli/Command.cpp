/*
 * Keeps process-wide lists of sub-commands and file checkers, filled by static registration
 * objects in the command files and read back through Commands() and Checkers(). It also splits a
 * command's words into positional arguments, valued options and flags, prints reports and
 * questions on the console, and prepares start-up for a command. TArgs must be built with the
 * command's flag names, because any other "--name" takes the next word as its value. StartFor
 * checks the given program folder and profile file before it builds TStartup.
 */
#include "cli/Command.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "startup/ProgramFolder.h"

namespace tablo::cli {

namespace {
// A function-local static is built on first use, so a TRegisterCommand in another file can push
// into it during static initialisation; a namespace-scope vector might not be constructed yet at
// that point.
std::vector<TCommand>& CommandList() {
    static std::vector<TCommand> list;
    return list;
}
std::vector<TChecker>& CheckerList() {
    static std::vector<TChecker> list;
    return list;
}
}  // namespace

// Appends in registration order, and Commands() hands back that order. Across files, that order
// follows the order of static initialisation.
TRegisterCommand::TRegisterCommand(TCommand command) { CommandList().push_back(std::move(command)); }
const std::vector<TCommand>& Commands() { return CommandList(); }
TRegisterChecker::TRegisterChecker(TChecker checker) { CheckerList().push_back(std::move(checker)); }
const std::vector<TChecker>& Checkers() { return CheckerList(); }

// Example with flagOptions {"json"}: {"a.prj", "--out", "D", "--json", "--name=X"} gives
// positional {"a.prj"}, options out=D and name=X, and flag json. A repeated option keeps its last
// value. A repeated flag is stored twice.
TArgs::TArgs(std::vector<std::string> args, const std::vector<std::string>& flagOptions) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The size check sends a bare "--" to the positional arguments.
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            std::string name = a.substr(2);
            const size_t eq = name.find('=');
            if (eq != std::string::npos) {
                // The "--name=value" form always lands in options_, even for a flag name, so
                // "--yes=1" leaves Flag("yes") false.
                options_[name.substr(0, eq)] = name.substr(eq + 1);
                continue;
            }
            if (std::find(flagOptions.begin(), flagOptions.end(), name) != flagOptions.end()) {
                flags_.push_back(name);
                continue;
            }
            if (i + 1 >= args.size()) throw TUsageError{"не задано значение параметра --" + name};
            // The ++i consumes the next word whatever it is, so "--out --json" makes "--json" the
            // value of out.
            options_[name] = args[++i];
        } else {
            positional_.push_back(a);
        }
    }
}

std::string TArgs::Positional(size_t i) const {
    if (i >= positional_.size()) throw TUsageError{"не хватает аргументов"};
    return positional_[i];
}

bool TArgs::Flag(const std::string& name) const {
    return std::find(flags_.begin(), flags_.end(), name) != flags_.end();
}

std::optional<std::string> TArgs::Option(const std::string& name) const {
    auto it = options_.find(name);
    if (it == options_.end()) return std::nullopt;
    return it->second;
}

// The default applies only when the option is absent; a value that ParseInt rejects, such as
// "--width=abc", throws instead.
int TArgs::IntOption(const std::string& name, int def) const {
    auto v = Option(name);
    if (!v) return def;
    auto n = ParseInt(*v);
    if (!n) throw TUsageError{"--" + name + ": ожидается целое число"};
    return *n;
}

// program-dir, profile and yes pass for every command. Options and flags are both checked against
// the same list.
void TArgs::CheckKnown(const std::vector<std::string>& known) const {
    auto isKnown = [&](const std::string& n) {
        return n == "program-dir" || n == "profile" || n == "yes" ||
               std::find(known.begin(), known.end(), n) != known.end();
    };
    for (const auto& [name, value] : options_)
        if (!isKnown(name)) throw TUsageError{"неизвестный параметр --" + name};
    for (const auto& name : flags_)
        if (!isKnown(name)) throw TUsageError{"неизвестный параметр --" + name};
}

// An empty path means the option was not given; StartFor relies on this.
std::filesystem::path TArgs::ProgramDir() const {
    auto v = Option("program-dir");
    return v ? std::filesystem::path(*v) : std::filesystem::path();
}

std::filesystem::path TArgs::ProfileFile() const {
    auto v = Option("profile");
    return v ? std::filesystem::path(*v) : std::filesystem::path();
}

// Only errors and warnings are counted for Errors() and Warnings(); other kinds are just printed.
void TConsoleReporter::Report(TBoxKind kind, const std::string& text) {
    if (kind == TBoxKind::Error) ++errors_;
    if (kind == TBoxKind::Warning) ++warnings_;
    std::cerr << BoxTitle(kind) << ": " << text << std::endl;
}

// --yes is checked before the terminal test. When stdin is not a terminal the answer is "no", so
// scripts never block. After trimming, only д, Д, y, Y or да count as yes; an empty line or end of
// input is "no".
bool TConsoleReporter::Ask(const std::string& text) {
    std::cerr << BoxTitle(TBoxKind::Confirmation) << ": " << text;
    if (assumeYes_) {
        std::cerr << " — да (--yes)" << std::endl;
        return true;
    }
    if (!isatty(STDIN_FILENO)) {
        std::cerr << " — нет" << std::endl;
        return false;
    }
    std::cerr << " [д/н] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    answer = Trim(answer);
    return answer == "д" || answer == "Д" || answer == "y" || answer == "Y" || answer == "да";
}

// The error_code overloads turn filesystem failures into false, so both the folder check and the
// profile check end in a TError with the path rather than a filesystem exception.
std::unique_ptr<TStartup> StartFor(const TArgs& args, TReporter& reporter, bool readOnly) {
    TStartupOptions o;
    o.profileFile = args.ProfileFile();
    o.readOnly = readOnly;
    if (!args.ProgramDir().empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(args.ProgramDir(), ec))
            throw TError("Папка программы не найдена: " + args.ProgramDir().string());
    }
    // A read-only start does not seed the user's program folder either.
    const TProgramFolder folder = ChooseProgramFolder(args.ProgramDir(), !readOnly);
    o.programDir = folder.dir;
    o.programDirReason = folder.reason;
    if (!o.profileFile.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(o.profileFile, ec))
            throw TError("Файл описания оборудования не найден: " + o.profileFile.string());
    }
    return std::make_unique<TStartup>(o, reporter);
}

// Falls back to reading the stored text as Windows-1251 when NativePath yields an empty path.
std::string NativeText(const std::string& stored) {
    const auto p = NativePath(stored);
    return p.empty() ? Cp1251ToUtf8(stored) : p.string();
}

}  // namespace tablo::cli
