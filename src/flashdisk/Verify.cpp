// Reading a disk of any layout and the checks every layout shares.
#include "flashdisk/Verify.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "flashdisk/ContentChecks.h"
#include "flashdisk/DiskReading.h"
#include "flashdisk/FullSetRecords.h"
#include "platform/Error.h"

namespace tablo {

namespace fs = std::filesystem;

namespace {

// True only for exactly three ASCII digits: "007" passes, while "07" and "0a7" fail.
bool IsThreeDigits(const std::string& name) {
    return name.size() == 3 && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The layout, from the files: group folders NNN holding route folders MMM (full set) or route files
// MMM.dat (device 3); else the event lists with Fonts.evt (device 7); else Fonts.dat at the root with
// the route folders of tables (device 0); else ZOLVASYS alone (a full set of an empty project).
TDiskLayout DetectLayout(const fs::path& root) {
    // When a folder cannot be listed, its loop simply ends, and entries that fail their type check
    // are skipped, so an unreadable disk falls through to the later tests.
    std::error_code ec;
    bool routeFolders = false, routeFiles = false;
    for (fs::directory_iterator g(root, ec), end; !ec && g != end; g.increment(ec)) {
        std::error_code e2;
        if (!g->is_directory(e2) || !IsThreeDigits(g->path().filename().string())) continue;
        for (fs::directory_iterator r(g->path(), e2); !e2 && r != end; r.increment(e2)) {
            const std::string name = r->path().filename().string();
            std::error_code e3;
            if (r->is_directory(e3) && IsThreeDigits(name)) routeFolders = true;
            // A route file is "MMM.dat", 3 digits plus 4 characters, so 7 in all: "012.dat"
            // matches and "12.dat" does not.
            if (r->is_regular_file(e3) && name.size() == 7 && name.ends_with(".dat") &&
                IsThreeDigits(name.substr(0, 3)))
                routeFiles = true;
        }
    }
    // The order decides mixed disks: route folders win over route files, and both win over
    // Fonts.evt and Fonts.dat.
    if (routeFolders) return TDiskLayout::FullSet;
    if (routeFiles) return TDiskLayout::RouteFiles;
    if (fs::is_regular_file(root / "Fonts.evt", ec)) return TDiskLayout::PanelEvents;
    if (fs::is_regular_file(root / "Fonts.dat", ec)) return TDiskLayout::TableSet;
    // A bare ZOLVASYS counts only when no group folder held routes and neither event nor table
    // files exist.
    if (fs::is_directory(root / "ZOLVASYS", ec)) return TDiskLayout::FullSet;
    return TDiskLayout::Unknown;
}

// Device numbers not listed give Unknown, which differs from every detected layout, so
// ReadFlashDisk then warns.
TDiskLayout LayoutOfDevice(int device) {
    switch (device) {
        case 0: return TDiskLayout::TableSet;
        case 2:
        case 20:
        case 21:
        case 22: return TDiskLayout::FullSet;
        case 3: return TDiskLayout::RouteFiles;
        case 7: return TDiskLayout::PanelEvents;
        default: return TDiskLayout::Unknown;
    }
}

// "FILE, WHERE" split into its file and its place in the file.
std::pair<std::string, std::string> SplitSource(const std::string& source) {
    const size_t comma = source.find(", ");
    if (comma == std::string::npos) return {source, {}};
    return {source.substr(0, comma), source.substr(comma + 2)};
}

std::string ProfileName(const DeviceProfile& profile) {
    // A profile with no file path is reported under the name Tablo.ini.
    return profile.File.empty() ? std::string("Tablo.ini") : profile.File.filename().string();
}

// Each distinct board program once on the board of the profile, each distinct sound once, and the
// zones of every direction.
void CheckContents(TDiskReading& reading) {
    const TFlashDisk& disk = reading.Disk();
    // The set is keyed on board and program together, so one program is checked once for each
    // board it is on. Each repeat is skipped, so only its first place is reported.
    std::set<std::pair<int, std::string>> programs;
    std::set<std::string> sounds;
    for (size_t g = 0; g < disk.groups.size(); ++g)
        for (size_t r = 0; r < disk.groups[g].routes.size(); ++r) {
            const TDiskRoute& route = disk.groups[g].routes[r];
            for (size_t d = 0; d < route.directions.size(); ++d) {
                const TDiskDirection& direction = route.directions[d];
                // The place names group, route and direction; each event's copy also adds its
                // stop.
                const TDiskPlace place{static_cast<int>(g), static_cast<int>(r), static_cast<int>(d)};
                for (const TDiskEvent& event : direction.events) {
                    TDiskPlace at = place;
                    at.stop = event.stop;
                    for (const TBoardSwitch& s : event.boards) {
                        if (!programs.insert({s.board, s.program}).second) continue;
                        const auto [file, where] = SplitSource(s.source);
                        // A board counts as known only when its index lies inside the profile's
                        // boards and that board is active; any other board is reported against the
                        // profile and not checked.
                        const bool known = s.board >= 0 && s.board < kBoardCount &&
                                           disk.profile.Boards[static_cast<size_t>(s.board)].Active();
                        const std::string problem =
                            known ? CheckBoardProgram(s.program, disk.profile.Boards[static_cast<size_t>(s.board)],
                                                      disk.fonts.get())
                                  : "табло " + std::to_string(s.board) + " нет в профиле " + ProfileName(disk.profile);
                        if (!problem.empty()) reading.Error(file, problem, where, at);
                    }
                    for (const std::string& sound : event.sounds) {
                        // Each sound name is checked once for the whole disk, at its first use.
                        if (!sounds.insert(sound).second) continue;
                        const auto [file, where] = SplitSource(event.source);
                        // A missing sound is reported under its own name, with the file and place
                        // that name it as the where.
                        if (!reading.Exists(sound)) {
                            reading.Error(sound, "файл не найден",
                                          "назван в " + file + (where.empty() ? "" : ", " + where), at);
                            continue;
                        }
                        if (std::string problem = CheckSoundFile(reading.PathOf(sound)); !problem.empty())
                            reading.Error(sound, problem, {}, at);
                    }
                }
                // Zone problems go to folder/N.dir, or to the file of the direction's first
                // trigger when it has triggers.
                std::string file = route.folder + "/" + std::to_string(direction.number) + ".dir";
                if (!direction.triggers.empty()) file = SplitSource(direction.triggers.front().source).first;
                CheckZones(reading, direction, file, place);
            }
        }
}

}  // namespace

TFlashDisk ReadFlashDisk(const fs::path& dir, const DeviceProfile& profile, std::vector<TDiskFinding>& findings) {
    TFlashDisk disk;
    disk.root = dir;
    disk.profile = profile;
    disk.layout = DetectLayout(dir);
    // Every read below fills disk and appends its problems to findings in the order found.
    TDiskReading reading(disk, findings);
    const TDiskLayout expected = LayoutOfDevice(profile.Device);
    // A layout that does not match the profile's Device is only a warning: the disk is still read
    // as detected.
    if (disk.layout != TDiskLayout::Unknown && expected != disk.layout)
        reading.Warning(ProfileName(profile), "набор файлов на диске не для контроллера Device=" +
                                                  std::to_string(profile.Device) + " этого профиля");
    switch (disk.layout) {
        case TDiskLayout::FullSet: ReadFullSet(reading); break;
        case TDiskLayout::TableSet: ReadTableSet(reading); break;
        case TDiskLayout::RouteFiles: ReadRouteFiles(reading); break;
        case TDiskLayout::PanelEvents: ReadPanelEvents(reading); break;
        // An Unknown layout is reported once at the folder itself, and VerifyFlashDisk then skips
        // the content checks.
        case TDiskLayout::Unknown: reading.Error(".", "в папке нет файлов флэш-диска Tablo"); break;
    }
    return disk;
}

int TVerifyReport::Errors() const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [](const TDiskFinding& f) { return f.level == TFindingLevel::Error; }));
}

// Every finding that is not at Error level counts as a warning.
int TVerifyReport::Warnings() const { return static_cast<int>(findings.size()) - Errors(); }

// With one warning and no errors, this passes unless strict is set.
bool TVerifyReport::Passed(bool strict) const { return Errors() == 0 && (!strict || Warnings() == 0); }

TVerifyReport VerifyFlashDisk(const fs::path& dir, const DeviceProfile& profile) {
    std::error_code ec;
    // The only case that throws; every other problem becomes a finding in the report.
    if (!fs::is_directory(dir, ec)) throw TError("Папка " + dir.string() + " не найдена");
    TVerifyReport report;
    report.disk = ReadFlashDisk(dir, profile, report.findings);
    // The file count is set even when the layout is Unknown.
    report.files = static_cast<int>(fullset::FilesUnder(dir, 3).size());
    if (report.disk.layout == TDiskLayout::Unknown) return report;
    // A second reading over the report's disk, so the content findings follow those of the read.
    TDiskReading reading(report.disk, report.findings);
    CheckContents(reading);
    return report;
}

}  // namespace tablo
