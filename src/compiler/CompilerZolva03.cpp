// The second target (device type 3): one .dat file per route instead of route folders.
#include "compiler/CompilerZolva03.h"

#include <array>
#include <memory>
#include <optional>

#include <filesystem>
#include <system_error>

#include "compiler/Compiler.h"
#include "compiler/CompilerSoundList.h"
#include "compiler/FontImage.h"
#include "compiler/RouteTables.h"
#include "compiler/SmartDir.h"
#include "compiler/ZolvaOutputFolder.h"
#include "compiler/ZolvaZoneTriggers.h"
#include "core/Setup.h"
#include "platform/Error.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/Calendar.h"
#include "routedata/PlayList.h"
#include "routedata/Project.h"
#include "routedata/Route.h"
#include "routedata/StringFuncs.h"
#include "scripts/Encoder.h"

namespace tablo {

namespace fs = std::filesystem;

// ---- The driver's hand-over ----

void TCompiler::CompileSecondTarget() {
    compilation_.CheckNumberedFolders();
    // The generator works on the shared compilation and its own copy of the stop-program function.
    TCompilerZolva03 generator(compilation_, stopPrograms_);
    generator.Run();
}

// ---- The generator ----

namespace {

// The scale of a step's position in SetStep: a position of 10000 is a finished step.
constexpr int kStepScale = 10000;

}  // namespace

TCompilerZolva03::TCompilerZolva03(TCompilation& compilation, TStopPrograms stopPrograms)
    : c_(compilation), stopPrograms_(std::move(stopPrograms)) {}

TCompilerZolva03::~TCompilerZolva03() = default;

void TCompilerZolva03::Run() {
    const DeviceProfile& p = c_.Profile();
    const TSetup& s = c_.Setup();
    TSmartDir& smart = c_.Smart();
    // A server profile counts as a display: both get manifests, the packed ZOLVASYS archive and
    // data.nfo.
    const bool display = p.UseDisplay || p.Server;
    c_.CheckDataNfoGroups();
    c_.ScanSounds();
    c_.StartRoutes();

    // The whole new set is built before anything of the old one is deleted, so that a failure (a damaged
    // route, fonts too big, a full disk) leaves the old set whole.
    std::vector<TGroupFiles> groups;
    std::string groupRecords;
    for (int g = 0; g < c_.Project().GroupCount(); ++g) {
        // Each group's files and record are built in memory here; nothing is written to the output
        // yet.
        groups.push_back(CompileGroup(g));
        groupRecords += groups.back().record;
    }
    if (c_.Context().encoder) c_.Context().encoder->WriteUnusedFonts(NativePath(s.ProgramDir));
    const std::string fontsDat = FontsDatBlock(c_.Context().fonts);
    // CheckSpace throws before the first EmptyFolder, so a disk that lacks room still holds the
    // old set whole.
    CheckSpace(groups, groupRecords, fontsDat);

    // Group folders are emptied and refilled only now, each just before its own files are written.
    for (const TGroupFiles& group : groups) WriteGroup(group);
    const std::filesystem::path zolvasys = c_.OutPath("ZOLVASYS");
    const std::string zolvasysStored = StoredPath(zolvasys);
    // ZOLVASYS is emptied and then receives the group records and the font block built above.
    EmptyFolder(zolvasys);
    smart.WriteText(JoinPath(zolvasysStored, "Groups.inf"), groupRecords);
    smart.WriteText(JoinPath(zolvasysStored, "Fonts.dat"), fontsDat);
    if (display) {
        // SwitchTo comes first so that Pack acts on the ZOLVASYS folder.
        smart.SwitchTo(zolvasysStored);
        smart.Pack(!p.Server);
    }

    const std::filesystem::path soundsFolder = c_.OutPath("Sounds");
    EmptyFolder(soundsFolder);
    c_.SetStep("Копирование звуковых файлов", kStepScale, 0);
    TCompilerSoundList& sounds = *c_.Sounds();
    // total counts every listed sound, including those CopyEach skips, because each of them still
    // calls OnFileCopied, so the position ends at kStepScale. With an empty list CopyEach returns
    // before any call, so the division by zero never runs.
    const int total = static_cast<int>(sounds.Files().size());
    int copied = 0;
    sounds.OnFileCopied = [&] {
        ++copied;
        c_.SetStepPosition(static_cast<int>(static_cast<int64_t>(copied) * kStepScale / total));
    };
    for (const std::string& gone : sounds.CopyAll(smart, StoredPath(soundsFolder))) c_.AddMissingFile(gone);
    // The lambda holds references to copied and total, so it is cleared before those locals go out
    // of scope.
    sounds.OnFileCopied = nullptr;
    // The close sound goes into the Sounds folder after the list's files. CheckSpace counted it
    // there.
    CopyCloseSound(s, soundsFolder);

    if (display) {
        // data.nfo and the output folder's manifest are written last, only for display profiles,
        // as CheckSpace counted.
        c_.WriteDataNfo(false);
        smart.SaveManifest();
    }
}

// Empties a folder of the output, refusing when a source of the compilation (the work folder, the
// program folder, a route file of the project, a sound of the sound list) lies inside it.
void TCompilerZolva03::EmptyFolder(const std::filesystem::path& folder) {
    const TProject& project = c_.Project();
    // The list of sources is gathered anew on each call from the work and program folders, every
    // route file of every group, and every listed sound.
    std::vector<fs::path> sources = {NativePath(c_.Setup().WorkDir), NativePath(c_.Setup().ProgramDir)};
    for (int g = 0; g < project.GroupCount(); ++g) {
        const TProjectGroup& group = project.Group(g);
        for (int i = 0; i < group.Count(); ++i) sources.push_back(NativePath(group.Item(i).Path()));
    }
    if (const TCompilerSoundList* sounds = c_.Sounds())
        for (const TSoundFileInfo& f : sounds->Files()) sources.push_back(NativePath(sounds->ResolvePath(f.path)));
    // The smart folder forgets what it knew of the folder: its files are about to go.
    c_.Smart().SwitchTo(StoredPath(c_.OutputFolder()));
    // Every source is passed along so that emptying can refuse, as the comment above the function
    // says.
    EmptyOutputFolder(OnDiskCase(folder), sources);
}

TCompilerZolva03::TGroupFiles TCompilerZolva03::CompileGroup(int groupIndex) {
    const TProjectGroup& group = c_.Project().Group(groupIndex);
    TGroupFiles files;
    // Group folders are numbered from 1 with three digits (group 0 goes to "001"). Route files
    // inside are numbered from 0 ("000.dat").
    files.folder = c_.OutPath(ZeroPadded(groupIndex + 1, 3));
    std::string routeRecords;
    for (int i = 0; i < group.Count(); ++i) {
        // NextRoute is called once before each route is compiled.
        c_.NextRoute();
        std::string routeFile;
        routeRecords += CompileRoute(group.Item(i).Path(), i, &routeFile);
        files.files.emplace_back(ZeroPadded(i, 3) + ".dat", std::move(routeFile));
    }
    // Routes.inf holds each route's record in group order and is added after the route files.
    files.files.emplace_back("Routes.inf", std::move(routeRecords));
    files.record = ZolvaGroupRecord(groupIndex + 1, group.Name());
    return files;
}

void TCompilerZolva03::WriteGroup(const TGroupFiles& group) {
    // The folder is emptied just before its files are written, after CheckSpace has passed.
    EmptyFolder(group.folder);
    const std::string folder = StoredPath(group.folder);
    for (const auto& [name, bytes] : group.files) c_.Smart().WriteText(JoinPath(folder, name), bytes);
    // A manifest is written only for display profiles, matching the manifest size CheckSpace adds
    // for them.
    if (c_.Profile().UseDisplay || c_.Profile().Server) {
        c_.Smart().SwitchTo(folder);
        c_.Smart().SaveManifest();
    }
}

namespace {

// The size of a folder's manifest that lists these names (see SmartDir.h).
uintmax_t ManifestSize(const std::vector<std::string>& names) {
    uintmax_t size = 0;
    // Each name costs 1 + its length + 8 + 4 + 4 + 1 bytes: "000.dat" (7 characters) gives 25.
    for (const std::string& name : names) size += 1 + name.size() + 8 + 4 + 4 + 1;
    return size;
}

// The size of a file, 0 when it cannot be seen.
uintmax_t SizeOf(const fs::path& file) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(file, ec);
    // An unreadable or missing file counts as 0 bytes.
    return ec ? 0 : size;
}

}  // namespace

void TCompilerZolva03::CheckSpace(const std::vector<TGroupFiles>& groups, const std::string& groupRecords,
                                  const std::string& fontsDat) {
    const bool display = c_.Profile().UseDisplay || c_.Profile().Server;
    // One TOutputStep is built per folder, in the order Run writes them: each group folder (files,
    // plus a manifest for displays), ZOLVASYS, the archive step for displays, and Sounds. Sizes
    // come from the bytes built in memory where known, otherwise from the files on disk now.
    std::vector<TOutputStep> steps;
    for (const TGroupFiles& group : groups) {
        TOutputStep& step = steps.emplace_back(TOutputStep{OnDiskCase(group.folder), {}});
        std::vector<std::string> names;
        for (const auto& [name, bytes] : group.files) {
            step.files.push_back(bytes.size());
            names.push_back(name);
        }
        if (display) step.files.push_back(ManifestSize(names));
    }
    steps.push_back({OnDiskCase(c_.OutPath("ZOLVASYS")), {groupRecords.size(), fontsDat.size()}});
    if (display) {
        // The archive, at most twice its files (codes of up to 16 bits per byte) and its records, is
        // written beside the old one; so are data.nfo and the output folder's manifest.
        const uintmax_t archive = 8 + 2 * (5 + 10 + groupRecords.size()) + 2 * (5 + 9 + fontsDat.size());
        steps.push_back({{}, {archive, 18, ManifestSize({"ZOLVASYS.lzw", "data.nfo"})}});
    }
    TOutputStep& soundStep = steps.emplace_back(TOutputStep{OnDiskCase(c_.OutPath("Sounds")), {}});
    std::vector<std::string> names;
    const TCompilerSoundList& sounds = *c_.Sounds();
    for (const TSoundFileInfo& f : sounds.Files()) {
        soundStep.files.push_back(SizeOf(NativePath(sounds.ResolvePath(f.path))));
        names.push_back(f.deviceName + ".mp3");
    }
    // The close sound from the program folder is counted with the sounds, because Run copies it
    // into the same folder.
    soundStep.files.push_back(SizeOf(NativePath(JoinPath(c_.Setup().ProgramDir, "close_d.mp3"))));
    soundStep.files.push_back(ManifestSize(names));
    CheckOutputSpace(OnDiskCase(c_.OutputFolder()), steps, DiskSpace);
}

std::string TCompilerZolva03::CompileRoute(const std::string& routePath, int position, std::string* routeFile) {
    // Stop names and points as the route file itself stores them.
    const std::unique_ptr<TRoute> route = c_.LoadRoute(routePath, false);
    return c_.Place().InRoute(routePath, [&] {
        // The step counts stops: CompileStop advances it once per stop in each direction.
        c_.SetStep("Компиляция маршрута", route->TotalStopCount(), 0);
        const std::string record =
            c_.Profile().UseSofits == 2
                ? ZolvaRouteRecord(position, route->Number(), route->Name(), SofitColorCode(route->Color1()),
                                   SofitColorCode(route->Color0()))
                : ZolvaRouteRecord(position, route->Number(), route->Name(), route->Color0(), route->Color1());
        *routeFile = RouteFile(*route);
        return record;
    });
}

std::string TCompilerZolva03::RouteFile(const TRoute& route) {
    // Direction 0 is always compiled, even with no stops. Direction 1 is compiled only when it has
    // stops.
    const int count = route.StopCount(1) > 0 ? 2 : 1;
    std::vector<TZolvaDirection> directions;
    for (int d = 0; d < count; ++d) directions.push_back(CompileDirection(route, d));
    return ZolvaRouteFile(directions);
}

// The state of the direction being built.
struct TCompilerZolva03::TDirectionState {
    TDirectionState(const TRoute& r, int direction, TZonesList& zones)
        : route(r), d(direction), passage(r.Passage(direction)), triggers(zones) {}

    const TRoute& route;
    int d;
    const TPassage& passage;
    TZolvaZoneTriggers triggers;
    std::array<std::optional<TScriptData>, kBoardCount> current;  // each board's current program
    std::string d00;
    std::string pending;  // the last event's text, which the next event's display part completes
    bool hasPending = false, firstEvent = true;
    int counter = 0;
};

TZolvaDirection TCompilerZolva03::CompileDirection(const TRoute& route, int d) {
    // The three builders are members shared by all directions, so they are cleared first. An empty
    // passage still yields empty zone, event and script blocks.
    events_.Clear();
    scripts_.Clear();
    zones_.Clear();
    TZolvaDirection result;
    const TPassage& passage = route.Passage(d);
    const int count = passage.Count();
    if (count > 0) {
        TDirectionState s(route, d, zones_);
        // The end name comes from the passage's first Last entry, or from the last stop's name
        // when that is empty.
        std::string endName = passage.Last.Get(0);
        if (endName.empty()) endName = passage.Stop(count - 1).Name();
        s.d00 = ZolvaD00Line(route.Number(), endName);

        // The programs the boards show when the direction starts (the first stop's, used again below).
        c_.Place().AtStop(route, d, 0);
        TTabProgs first = stopPrograms_(passage.Stop(0), route);
        // Each board that has a first program at stop 0 starts with it, with its colour suffix
        // built with the flag true. SetProgram enters it into scripts_.
        for (int b = 0; b < kBoardCount; ++b) {
            const std::string& program = first.First(b);
            if (program.empty()) continue;
            SetProgram(s, b,
                       program + BoardColorSuffix(c_.Profile().Boards[static_cast<size_t>(b)],
                                                  route.BoardColor(b, true), true));
        }
        // The first stop's programs are moved into stop 0, so CompileStop calls stopPrograms_ only
        // for later stops.
        for (int k = 0; k < count; ++k) CompileStop(s, k, k == 0 ? std::move(first) : TTabProgs{});
        c_.Place().AtDirection(d);
        s.triggers.Finish();
        // The last event of the direction has no following event to finish it, so it is closed
        // with label 3 and no display part.
        if (s.hasPending) events_.Add(s.pending + EventLabelLine(3));
        result.endName = endName;
    }
    // Build runs only after every stop and the triggers' Finish, so each block holds the whole
    // direction.
    result.zones = std::string(zones_.Build()->Bytes());
    result.events = std::string(events_.Build()->Bytes());
    result.scripts = std::string(scripts_.Build()->Bytes());
    return result;
}

void TCompilerZolva03::SetProgram(TDirectionState& s, int b, const std::string& data) {
    // The board's current program is replaced with one that holds the data, the index scripts_.Add
    // gives for it, and the board number.
    s.current[static_cast<size_t>(b)].emplace(data, scripts_.Add(data), static_cast<uint8_t>(b));
}

// Stop k: an event for the direction's first departure, every arrival, and every other event with sound
// lines or a changed program. programs: the first stop's, already encoded.
void TCompilerZolva03::CompileStop(TDirectionState& s, int k, TTabProgs programs) {
    const DeviceProfile& profile = c_.Profile();
    const TPassage& passage = s.passage;
    const int count = passage.Count();
    c_.Place().AtStop(s.route, s.d, k);
    c_.StepAdvance();
    // A stop without a description throws, which stops the compilation, before any event of the
    // stop is made.
    if (!passage.ValidIndex(k) || !passage.Stop(k).DescriptionPtr()) throw TError("Остановка не найдена в БД");
    const TBusStop& stop = passage.Stop(k);
    const TBusStopDescription& desc = stop.Description();
    // The next stop's description is passed to the sound lines; the last stop has none.
    const TBusStopDescription* next = k + 1 < count ? passage.Stop(k + 1).DescriptionPtr().get() : nullptr;
    const std::string display = StopDisplayLines(desc.GetName(0));
    if (k > 0) programs = stopPrograms_(stop, s.route);
    const TZoneRecord arrival = stop.ZoneRecord(profile.UseAzimuth);

    for (int j = 0; j < kStopEvents; ++j) {
        // An event is made for j 0 at the first stop, for every j 2, when the event has sound
        // lines, or when a board's program changes. Otherwise no event number is used.
        bool text = (j == 0 && k == 0) || j == 2;
        std::string sound;
        if (const TPlayList* list = stop.Events.PlayList(j))
            sound = c_.SoundLines(*list, &desc, next, TSoundLineRule::SkipMissing);
        if (!sound.empty()) text = true;
        for (int b = 0; b < kBoardCount; ++b) {
            const std::string& program = programs.At(j, b);
            if (program.empty()) continue;
            const std::string data =
                program + BoardColorSuffix(profile.Boards[static_cast<size_t>(b)], s.route.BoardColor(b, true), false);
            // A program equal to the board's current one is not set again, so an unchanged board
            // does not force an event.
            if (s.current[static_cast<size_t>(b)] && s.current[static_cast<size_t>(b)]->Data() == data) continue;
            SetProgram(s, b, data);
            text = true;
        }
        if (!text) continue;

        // The check runs before the uint16_t cast below, so every number given to the triggers
        // stays below kNoEvent.
        if (s.counter >= kNoEvent)
            throw TError("Маршрут " + Cp1251ToUtf8(s.route.Number()) + ": в направлении " + std::to_string(s.d) +
                         " больше 65535 событий");
        // Event n is written only when event n+1 arrives, carrying n+1's stop display lines, d00
        // and label. For the first event that part goes before its text; for later events it goes
        // after.
        if (s.hasPending) {
            const std::string part = display + s.d00 + EventLabelLine(j);
            events_.Add(s.firstEvent ? part + s.pending : s.pending + part);
            s.firstEvent = false;
        }
        s.pending.clear();
        // The pending text is rebuilt from every board's current program, changed or not, followed
        // by this event's sound lines.
        for (const auto& program : s.current)
            if (program) s.pending += program->CommandLine();
        s.pending += sound;
        s.hasPending = true;
        // The triggers get the event number together with the stop's extra zone record and its
        // arrival zone.
        s.triggers.OnEvent(j, static_cast<uint16_t>(s.counter), stop.ExtraZoneRecord(profile.UseAzimuth), arrival);
        ++s.counter;
    }
    // EndOfStop runs after all events of the stop, whether or not any was made.
    s.triggers.EndOfStop(arrival);
}

}  // namespace tablo
