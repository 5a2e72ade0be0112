#include "startup/ProgramFolder.h"

#include <cstdlib>
#include <system_error>

#include "platform/Error.h"

#ifndef TABLO_VERSION
#define TABLO_VERSION ""
#endif

namespace tablo {

namespace fs = std::filesystem;

namespace {

// The installed demo's device profile tells an install's data folder from any other share/tablo.
constexpr const char* kDemoProfile = "demo/Tablo.ini";

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Copies the starter fonts and the sample device profile into an empty user program folder. Files
// already there are kept: the user may have changed them.
void Seed(const fs::path& dir, const fs::path& dataDir) {
    std::error_code ec;
    fs::create_directories(dir / "Fonts", ec);
    if (ec) throw TError("Не удалось создать папку программы " + dir.string() + ": " + ec.message());
    const auto copyOptions = fs::copy_options::skip_existing;
    for (fs::directory_iterator it(dataDir / "Fonts", ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) fs::copy_file(it->path(), dir / "Fonts" / it->path().filename(), copyOptions, ec);
    fs::copy_file(dataDir / kDemoProfile, dir / "Tablo.ini", copyOptions, ec);
    if (ec) throw TError("Не удалось заполнить папку программы " + dir.string() + ": " + ec.message());
}

}  // namespace

const char* ProgramVersion() { return TABLO_VERSION; }

fs::path InstalledDataDir(const fs::path& exe) {
    if (exe.empty()) return {};
    const fs::path data = (exe.parent_path().parent_path() / "share" / "tablo").lexically_normal();
    return IsFile(data / kDemoProfile) ? data : fs::path();
}

fs::path CurrentExecutable() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

fs::path UserProgramDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and is ignored, as the XDG rules say.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "tablo";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "tablo";
    return {};
}

TProgramFolder ChooseProgramFolder(const fs::path& given, const fs::path& cwd, const fs::path& dataDir, bool seed) {
    if (!given.empty()) return {given, "задана параметром --program-dir"};
    if (dataDir.empty()) return {cwd, "текущая папка"};
    if (IsFile(cwd / "Tablo.ini")) return {cwd, "текущая папка (в ней есть Tablo.ini)"};
    const fs::path user = UserProgramDir();
    if (user.empty()) return {cwd, "текущая папка (не задан HOME)"};
    if (seed && !IsFile(user / "Tablo.ini")) Seed(user, dataDir);
    return {user, "папка пользователя (в текущей папке нет Tablo.ini)"};
}

TProgramFolder ChooseProgramFolder(const fs::path& given, bool seed) {
    std::error_code ec;
    return ChooseProgramFolder(given, fs::current_path(ec), InstalledDataDir(CurrentExecutable()), seed);
}

}  // namespace tablo
