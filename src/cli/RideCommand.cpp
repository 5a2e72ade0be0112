// tablo ride DIR --group G --route R --direction P [--track TRACK.gpx|TRACK.kml] [--speed KMH]
//           [--png OUTDIR] [--json]
//
// Replays a trip on a compiled flash disk: the bus drives along the track (else along the stop points of
// the direction's zones) and every zone crossing runs its event as the controller would. Prints one
// block per event: time, position, stop, the crossing and the event, the boards it switches and the
// sounds it plays (those missing on the disk marked), then what went wrong on the way. With --png every
// board that shows a program after an event is drawn into OUTDIR as the preview engine plays it.
#include <cmath>
#include <ctime>
#include <iostream>

#include <nlohmann/json.hpp>

#include "cli/BoardRecording.h"
#include "cli/Command.h"
#include "flashdisk/Ride.h"
#include "flashdisk/Verify.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace tablo::cli {
namespace {

constexpr long long kPictureMs = 5000;  // a picture shows the board 5 seconds after the event
constexpr double kMaxSpeedKmh = 300;

int RequiredPosition(const TArgs& args, const std::string& name) {
    if (!args.Option(name)) throw TUsageError{"укажите --" + name};
    const int v = args.IntOption(name, -1);
    if (v < 0) throw TUsageError{"--" + name + ": позиция считается от 0"};
    return v;
}

std::string Clock(double seconds) {
    const long long s = std::llround(std::max(0.0, seconds));
    return ZeroPadded(s / 3600, 2) + ":" + ZeroPadded(s / 60 % 60, 2) + ":" + ZeroPadded(s % 60, 2);
}

std::string StopText(const TRideStep& s) {
    if (s.stop < 0) return "остановка ?";
    std::string text = "остановка " + std::to_string(s.stop);
    if (!s.stopName.empty()) text += " «" + Cp1251ToUtf8(s.stopName) + "»";
    return text;
}

const char* Crossing(const TRideStep& s) { return s.start ? "начало" : s.entering ? "вход" : "выход"; }

// The event's kind as the driver display labels it.
std::string KindText(const TRideStep& s) {
    static const char* const kKinds[] = {" (отправка к остановке)", " (приближение к остановке)", " (остановка)"};
    return s.event && s.event->kind >= 0 && s.event->kind < 3 ? kKinds[s.event->kind] : "";
}

// Whether the event changed the board's program (device type 2 names every board in every event).
bool Changed(const TRide& ride, size_t step, const TBoardSwitch& b) {
    if (b.board < 0 || b.board >= kBoardCount) return true;
    const auto board = static_cast<size_t>(b.board);
    return step == 0 || ride.steps[step - 1].inForce[board] != ride.steps[step].inForce[board];
}

std::string PictureName(const TRideStep& s, int board) {
    return ZeroPadded(s.eventNumber, 4) + "-tablo-" + std::to_string(board) + ".png";
}

void PrintText(const TRide& ride) {
    for (size_t i = 0; i < ride.steps.size(); ++i) {
        const TRideStep& s = ride.steps[i];
        std::cout << Clock(s.time) << "  " << FormatReal(s.lat, 6) << " " << FormatReal(s.lon, 6) << "  " << StopText(s)
                  << "  " << Crossing(s) << " → событие " << ZeroPadded(s.eventNumber, 4) << KindText(s) << "\n";
        if (!s.event) {
            std::cout << "  нет на диске\n";
            continue;
        }
        for (const auto& b : s.switched)
            if (Changed(ride, i, b)) std::cout << "  табло " << b.board << ": " << b.source << "\n";
        if (!s.event->stopInfo.empty()) std::cout << "  информация: " << s.event->stopInfo << "\n";
        for (const auto& [file, present] : s.sounds)
            std::cout << "  звук: " << file << (present ? "" : " — нет на диске") << "\n";
        if (s.schedule) std::cout << "  звук расписания\n";
    }
    if (!ride.problems.empty()) {
        std::cout << "Замечания:\n";
        for (const auto& p : ride.problems) std::cout << "  " << p << "\n";
    }
}

void PrintJson(const TRide& ride) {
    nlohmann::json steps = nlohmann::json::array();
    for (size_t i = 0; i < ride.steps.size(); ++i) {
        const TRideStep& s = ride.steps[i];
        nlohmann::json boards = nlohmann::json::array();
        for (const auto& b : s.switched)
            boards.push_back({{"board", b.board}, {"file", b.source}, {"changed", Changed(ride, i, b)}});
        nlohmann::json sounds = nlohmann::json::array();
        for (const auto& [file, present] : s.sounds) sounds.push_back({{"file", file}, {"present", present}});
        steps.push_back({{"time", s.time},
                         {"lat", s.lat},
                         {"lon", s.lon},
                         {"stop", s.stop},
                         {"stopName", Cp1251ToUtf8(s.stopName)},
                         {"crossing", s.start      ? "start"
                                      : s.entering ? "enter"
                                                   : "exit"},
                         {"event", s.eventNumber},
                         {"kind", s.event ? s.event->kind : -1},
                         {"found", s.event != nullptr},
                         {"boards", boards},
                         {"stopInfo", s.event ? s.event->stopInfo : std::string()},
                         {"sounds", sounds},
                         {"schedule", s.schedule}});
    }
    std::cout << nlohmann::json{{"steps", steps}, {"problems", ride.problems}}.dump(
                     2, ' ', false, nlohmann::json::error_handler_t::replace)
              << "\n";
}

// Draws every board in force after each event; a board the profile lacks or a program that fails to
// play becomes a problem of the ride.
void WritePictures(const TFlashDisk& disk, TRide& ride, const std::filesystem::path& outDir) {
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (!std::filesystem::is_directory(outDir, ec)) throw TError("Не удалось создать папку " + PathForMessage(outDir));
    std::tm clock{};
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &clock);
    for (const auto& s : ride.steps) {
        for (int b = 0; b < kBoardCount; ++b) {
            const std::string& program = s.inForce[static_cast<size_t>(b)];
            if (program.size() < 2) continue;
            const TBoardProfile& geometry = disk.profile.Boards[static_cast<size_t>(b)];
            const std::string picture = PictureName(s, b);
            if (!geometry.Active()) {
                ride.problems.push_back(picture + ": табло " + std::to_string(b) + " нет в профиле оборудования");
                continue;
            }
            TBoardFrame last;
            TRecorder recorder(clock, kPictureMs, [&](const TBoardFrame& f, long long) { last = f; });
            LoadBoard(recorder.Player(), geometry, disk.fonts.get(), program);
            if (const char* message = recorder.Play()) {
                ride.problems.push_back(picture + ": " + message);
                continue;
            }
            if (last.width == 0) recorder.Player().Frame(last);
            WriteFileAtomic(outDir / picture, PngBytes(last));
        }
    }
}

int RunRide(const TArgs& args) {
    if (args.Positional().size() != 1) throw TUsageError{"укажите одну папку флэш-диска"};
    const std::filesystem::path dir(args.Positional(0));
    const int group = RequiredPosition(args, "group");
    const int route = RequiredPosition(args, "route");
    const int direction = RequiredPosition(args, "direction");
    TRideOptions options;
    if (auto speed = args.Option("speed")) {
        const auto v = ParseReal(*speed);
        if (!v || !(*v > 0) || *v > kMaxSpeedKmh)
            throw TUsageError{"--speed: скорость в км/ч, больше 0 и не больше " + FormatReal(kMaxSpeedKmh)};
        options.speedKmh = *v;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) throw TError("Папка флэш-диска не найдена: " + PathForMessage(dir));
    if (auto track = args.Option("track")) options.track = ReadTrack(*track);

    TConsoleReporter reporter;
    const std::filesystem::path programDir =
        args.ProgramDir().empty() ? std::filesystem::current_path() : args.ProgramDir();
    const DeviceProfile profile = DeviceProfile::ForProgramDir(programDir, args.ProfileFile(), reporter);
    std::vector<TDiskFinding> findings;
    const TFlashDisk disk = ReadFlashDisk(dir, profile, findings);
    int errors = 0;
    for (const auto& f : findings) errors += f.level == TFindingLevel::Error;
    if (errors > 0)
        std::cerr << "На диске найдено ошибок: " << errors << " (подробно: tablo verify " << PathForMessage(dir) << ")"
                  << std::endl;
    if (disk.groups.empty())
        throw TError("Флэш-диск " + PathForMessage(dir) + " не читается: на нём нет групп маршрутов");

    TRide ride = RideDirection(disk, group, route, direction, options);
    if (auto png = args.Option("png")) WritePictures(disk, ride, *png);
    if (args.Flag("json"))
        PrintJson(ride);
    else
        PrintText(ride);
    return kExitOk;
}

TRegisterCommand reg{{"ride",
                      "DIR --group G --route R --direction P [--track TRACK.gpx|TRACK.kml] [--speed КМ/Ч] "
                      "[--png ПАПКА] [--json]",
                      "поездка по скомпилированному флэш-диску: события остановок, табло и звуки по порядку",
                      {"json"},
                      {"group", "route", "direction", "track", "speed", "png"},
                      RunRide}};

}  // namespace
}  // namespace tablo::cli
