// The second target (device type 3): one .dat file per route instead of route folders.
#include "compiler/CompilerZolva03.h"

#include <filesystem>
#include <system_error>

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
    CheckNumberedFolders();
    // The single-file controller keeps no schedule: its data.nfo always says "no calendar".
    auto writeStamp = [this] {
        TCalendar* const calendar = calendar_;
        calendar_ = nullptr;
        try {
            WriteDataNfo();
        } catch (...) {
            calendar_ = calendar;
            throw;
        }
        calendar_ = calendar;
    };
    TCompilerZolva03 generator(
        ctx_, project_, output_, smart_, [this](const std::string& file) { AddMissingFile(file); },
        [this](const TBusStop& stop, const TRoute& route) { return StopPrograms(stop, route); }, writeStamp);
    generator.OnProgress = [this](const TCompilerZolva03& g) {
        progress_ = g.Progress();
        Report();
    };
    generator.Run();
}

// ---- The generator ----

namespace {

constexpr int kStepScale = 10000;

// The colour codes of the route-number sections in the controller's bit form (UseSofits = 2).
uint8_t SofitColorCode(uint8_t code) {
    static const uint8_t table[6] = {0x00, 0x08, 0x02, 0x01, 0x10, 0x04};
    if (code > 5) throw TError("Недопустимый код цвета номерной секции: " + std::to_string(code));
    return table[code];
}

// A path that could not stand in a device list line or a quoted attribute is not played.
bool UnfitPlayPath(const std::string& path) { return path.find_first_of("<>\"\r\n") != std::string::npos; }

}  // namespace

TCompilerZolva03::TCompilerZolva03(const TCompilerContext& context, const TProject& project,
                                   std::string outputFolder, TSmartDir& smartDir, TMissingFile missingFile,
                                   TStopPrograms stopPrograms, TStampWriter writeStamp)
    : ctx_(context),
      project_(project),
      output_(std::move(outputFolder)),
      smart_(smartDir),
      missingFile_(std::move(missingFile)),
      stopPrograms_(std::move(stopPrograms)),
      writeStamp_(std::move(writeStamp)) {
    while (output_.size() > 1 && (output_.back() == '\\' || output_.back() == '/')) output_.pop_back();
}

TCompilerZolva03::~TCompilerZolva03() = default;

void TCompilerZolva03::Report() {
    if (OnProgress) OnProgress(*this);
}

void TCompilerZolva03::SetStep(const std::string& text, int max, int position) {
    progress_.stepText = text;
    progress_.stepMax = max;
    progress_.stepPosition = position;
    Report();
}

void TCompilerZolva03::PrepareSounds() {
    const bool display = ctx_.profile.UseDisplay || ctx_.profile.Server;
    sounds_ = std::make_unique<TCompilerSoundList>(ctx_.setup.WorkDir, display, "mp3");
    if (!display) return;
    sounds_->OnProgress = [this](int position) {
        progress_.stepPosition = position;
        Report();
    };
    sounds_->Scan();
    sounds_->OnProgress = nullptr;
}

void TCompilerZolva03::Run() {
    const DeviceProfile& p = ctx_.profile;
    const bool display = p.UseDisplay || p.Server;
    if (display && project_.GroupCount() > 255)
        throw TError("В проекте слишком много групп (" + std::to_string(project_.GroupCount()) +
                     " > 255): файл data.nfo может указать не более 255");

    SetStep("Анализ звуковых файлов", kStepScale, 0);
    PrepareSounds();

    progress_.routesTotal = 0;
    for (int g = 0; g < project_.GroupCount(); ++g) progress_.routesTotal += project_.Group(g).Count();
    progress_.routesDone = 0;

    // The whole new set is built before anything of the old one is deleted, so that a failure (a damaged
    // route, fonts too big, a full disk) leaves the old set whole.
    std::vector<TGroupFiles> groups;
    std::string groupRecords;
    for (int g = 0; g < project_.GroupCount(); ++g) {
        groups.push_back(CompileGroup(g));
        groupRecords += groups.back().record;
    }
    if (ctx_.encoder) ctx_.encoder->WriteUnusedFonts(NativePath(ctx_.setup.ProgramDir));
    const std::string fontsDat = FontsDatBlock(ctx_.fonts);
    CheckSpace(groups, groupRecords, fontsDat);

    for (const TGroupFiles& group : groups) WriteGroup(group);
    const std::string zolvasys = JoinPath(output_, "ZOLVASYS");
    EmptyFolder(zolvasys);
    smart_.WriteText(JoinPath(zolvasys, "Groups.inf"), groupRecords);
    smart_.WriteText(JoinPath(zolvasys, "Fonts.dat"), fontsDat);
    if (display) {
        smart_.SwitchTo(zolvasys);
        smart_.Pack(!p.Server);
    }

    const std::string soundsFolder = JoinPath(output_, "Sounds");
    EmptyFolder(soundsFolder);
    SetStep("Копирование звуковых файлов", kStepScale, 0);
    const int total = int(sounds_->Files().size());
    int copied = 0;
    sounds_->OnFileCopied = [&] {
        ++copied;
        progress_.stepPosition = int(int64_t(copied) * kStepScale / total);
        Report();
    };
    for (const std::string& gone : sounds_->CopyAll(smart_, soundsFolder)) missingFile_(gone);
    sounds_->OnFileCopied = nullptr;
    CopyCloseSound(ctx_.setup, soundsFolder);

    if (display) {
        if (writeStamp_) writeStamp_();
        smart_.SaveManifest();
    }
}

// Empties a folder of the output, refusing when a source of the compilation (the work folder, the
// program folder, a route file of the project, a sound of the sound list) lies inside it.
void TCompilerZolva03::EmptyFolder(const std::string& storedFolder) {
    std::vector<fs::path> sources = {NativePath(ctx_.setup.WorkDir), NativePath(ctx_.setup.ProgramDir)};
    for (int g = 0; g < project_.GroupCount(); ++g) {
        const TProjectGroup& group = project_.Group(g);
        for (int i = 0; i < group.Count(); ++i) sources.push_back(NativePath(group.Item(i).Path()));
    }
    if (sounds_)
        for (const TSoundFileInfo& f : sounds_->Files()) sources.push_back(NativePath(sounds_->ResolvePath(f.path)));
    // The smart folder forgets what it knew of the folder: its files are about to go.
    smart_.SwitchTo(output_);
    EmptyOutputFolder(NativePath(storedFolder), sources);
}

TCompilerZolva03::TGroupFiles TCompilerZolva03::CompileGroup(int groupIndex) {
    const TProjectGroup& group = project_.Group(groupIndex);
    TGroupFiles files;
    files.folder = JoinPath(output_, ZeroPadded(groupIndex + 1, 3));
    std::string routeRecords;
    for (int i = 0; i < group.Count(); ++i) {
        ++progress_.routesDone;
        SetStep("Открытие", 100, 0);
        std::string routeFile;
        routeRecords += CompileRoute(group.Item(i).Path(), i, &routeFile);
        files.files.emplace_back(ZeroPadded(i, 3) + ".dat", std::move(routeFile));
    }
    files.files.emplace_back("Routes.inf", std::move(routeRecords));
    files.record = ZolvaGroupRecord(groupIndex + 1, group.Name());
    return files;
}

void TCompilerZolva03::WriteGroup(const TGroupFiles& group) {
    EmptyFolder(group.folder);
    for (const auto& [name, bytes] : group.files) smart_.WriteText(JoinPath(group.folder, name), bytes);
    if (ctx_.profile.UseDisplay || ctx_.profile.Server) {
        smart_.SwitchTo(group.folder);
        smart_.SaveManifest();
    }
}

namespace {

// The size of a folder's manifest that lists these names (see SmartDir.h).
uintmax_t ManifestSize(const std::vector<std::string>& names) {
    uintmax_t size = 0;
    for (const std::string& name : names) size += 1 + name.size() + 8 + 4 + 4 + 1;
    return size;
}

// The size of a file, 0 when it cannot be seen.
uintmax_t SizeOf(const fs::path& file) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

}  // namespace

void TCompilerZolva03::CheckSpace(const std::vector<TGroupFiles>& groups, const std::string& groupRecords,
                                  const std::string& fontsDat) {
    const bool display = ctx_.profile.UseDisplay || ctx_.profile.Server;
    std::vector<TOutputStep> steps;
    for (const TGroupFiles& group : groups) {
        TOutputStep& step = steps.emplace_back(TOutputStep{NativePath(group.folder), {}});
        std::vector<std::string> names;
        for (const auto& [name, bytes] : group.files) {
            step.files.push_back(bytes.size());
            names.push_back(name);
        }
        if (display) step.files.push_back(ManifestSize(names));
    }
    steps.push_back({NativePath(JoinPath(output_, "ZOLVASYS")), {groupRecords.size(), fontsDat.size()}});
    if (display) {
        // The archive, at most twice its files (codes of up to 16 bits per byte) and its records, is
        // written beside the old one; so are data.nfo and the output folder's manifest.
        const uintmax_t archive = 8 + 2 * (5 + 10 + groupRecords.size()) + 2 * (5 + 9 + fontsDat.size());
        steps.push_back({{}, {archive, 18, ManifestSize({"ZOLVASYS.lzw", "data.nfo"})}});
    }
    TOutputStep& sounds = steps.emplace_back(TOutputStep{NativePath(JoinPath(output_, "Sounds")), {}});
    std::vector<std::string> names;
    for (const TSoundFileInfo& f : sounds_->Files()) {
        sounds.files.push_back(SizeOf(NativePath(sounds_->ResolvePath(f.path))));
        names.push_back(f.deviceName + ".mp3");
    }
    sounds.files.push_back(SizeOf(NativePath(JoinPath(ctx_.setup.ProgramDir, "close_d.mp3"))));
    sounds.files.push_back(ManifestSize(names));
    CheckOutputSpace(NativePath(output_), steps, DiskSpace);
}

std::string TCompilerZolva03::CompileRoute(const std::string& routePath, int position, std::string* routeFile) {
    // Stop names and points as the route file itself stores them.
    TRoute route;
    if (route.Load(NativePath(routePath), nullptr, ctx_.reporter) != TRouteLoad::Ok)
        throw TError("Не удалось открыть маршрут " + Cp1251ToUtf8(routePath));
    return place_.InRoute(routePath, [&] {
        SetStep("Компиляция маршрута", route.TotalStopCount(), 0);
        const std::string record =
            ctx_.profile.UseSofits == 2
                ? ZolvaRouteRecord(position, route.Number(), route.Name(), SofitColorCode(route.Color1()),
                                   SofitColorCode(route.Color0()))
                : ZolvaRouteRecord(position, route.Number(), route.Name(), route.Color0(), route.Color1());
        *routeFile = RouteFile(route);
        return record;
    });
}

std::string TCompilerZolva03::RouteFile(const TRoute& route) {
    const int count = route.StopCount(1) > 0 ? 2 : 1;
    std::vector<TZolvaDirection> directions;
    for (int d = 0; d < count; ++d) directions.push_back(CompileDirection(route, d));
    return ZolvaRouteFile(directions);
}

std::string TCompilerZolva03::SoundLines(const TPlayList& list, const TBusStopDescription* current,
                                         const TBusStopDescription* next) {
    if (!sounds_) throw TError("Список звуковых файлов не подготовлен");
    std::string lines;
    for (const TPlaylistItem& item : list.Items()) {
        const std::string stored = item.Resolve(current, next);
        if (stored.empty()) continue;
        const std::string full = ctx_.setup.ExpandPath(stored);
        if (full.empty()) continue;
        const std::string name = UnfitPlayPath(full) ? std::string() : sounds_->DeviceName(full);
        if (name.empty()) {
            missingFile_(full);
            continue;
        }
        lines += "P" + name + "\r";
    }
    return lines;
}

TZolvaDirection TCompilerZolva03::CompileDirection(const TRoute& route, int d) {
    events_.Clear();
    scripts_.Clear();
    zones_.Clear();
    TZolvaDirection result;
    const TPassage& passage = route.Passage(d);
    const int count = passage.Count();
    if (count > 0) {
        const DeviceProfile& profile = ctx_.profile;
        TZolvaZoneTriggers triggers(zones_);
        std::array<std::optional<TScriptData>, kBoardCount> current;
        auto setProgram = [&](int b, const std::string& data) {
            current[size_t(b)].emplace(data, scripts_.Add(data), uint8_t(b));
        };

        std::string endName = passage.Last.Get(0);
        if (endName.empty()) endName = passage.Stop(count - 1).Name();
        const std::string d00 = ZolvaD00Line(route.Number(), endName);

        // The programs the boards show when the direction starts (the first stop's, used again below).
        place_.AtStop(route, d, 0);
        TTabProgs first = stopPrograms_(passage.Stop(0), route);
        for (int b = 0; b < kBoardCount; ++b) {
            const std::string& program = first.First(b);
            if (program.empty()) continue;
            setProgram(b, program + BoardColorSuffix(profile.Boards[size_t(b)], route.BoardColor(b, true), true));
        }

        std::string pending;
        bool hasPending = false, firstEvent = true;
        int counter = 0;
        for (int k = 0; k < count; ++k) {
            place_.AtStop(route, d, k);
            ++progress_.stepPosition;
            Report();
            if (!passage.ValidIndex(k) || !passage.Stop(k).DescriptionPtr()) throw TError("Остановка не найдена в БД");
            const TBusStop& stop = passage.Stop(k);
            const TBusStopDescription& desc = stop.Description();
            const TBusStopDescription* next = k + 1 < count ? passage.Stop(k + 1).DescriptionPtr().get() : nullptr;
            const std::string display = StopDisplayLines(desc.GetName(0));
            const TTabProgs programs = k == 0 ? std::move(first) : stopPrograms_(stop, route);
            const TZoneRecord arrival = stop.ZoneRecord(profile.UseAzimuth);

            for (int j = 0; j < kStopEvents; ++j) {
                bool text = (j == 0 && k == 0) || j == 2;
                std::string sound;
                if (const TPlayList* list = stop.Events.PlayList(j)) sound = SoundLines(*list, &desc, next);
                if (!sound.empty()) text = true;
                for (int b = 0; b < kBoardCount; ++b) {
                    const std::string& program = programs.At(j, b);
                    if (program.empty()) continue;
                    const std::string data =
                        program + BoardColorSuffix(profile.Boards[size_t(b)], route.BoardColor(b, true), false);
                    if (current[size_t(b)] && current[size_t(b)]->Data() == data) continue;
                    setProgram(b, data);
                    text = true;
                }
                if (!text) continue;

                if (counter >= kNoEvent)
                    throw TError("Маршрут " + Cp1251ToUtf8(route.Number()) + ": в направлении " + std::to_string(d) +
                                 " больше 65535 событий");
                if (hasPending) {
                    const std::string part = display + d00 + EventLabelLine(j);
                    events_.Add(firstEvent ? part + pending : pending + part);
                    firstEvent = false;
                }
                pending.clear();
                for (const auto& program : current)
                    if (program) pending += program->CommandLine();
                pending += sound;
                hasPending = true;
                triggers.OnEvent(j, uint16_t(counter), stop.ExtraZoneRecord(profile.UseAzimuth), arrival);
                ++counter;
            }
            triggers.EndOfStop(arrival);
        }
        place_.AtDirection(d);
        triggers.Finish();
        if (hasPending) events_.Add(pending + EventLabelLine(3));
        result.endName = endName;
    }
    result.zones = std::string(zones_.Build()->Bytes());
    result.events = std::string(events_.Build()->Bytes());
    result.scripts = std::string(scripts_.Build()->Bytes());
    return result;
}

}  // namespace tablo
