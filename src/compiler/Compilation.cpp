/*
 * Holds the state every compilation shares. TCompilePlace records the route, direction and stop
 * being compiled and, in InRoute, puts them in front of any TError. TCompilation turns
 * Windows-1251 names into native output paths, creates output folders and writes data.nfo. It also
 * drives the progress callback through SetStep and related calls, keeps the sorted missing-sound
 * list, checks the group and route limits before writing, loads routes and builds the sound and
 * video lists used by SoundLines and VideoPlaylistText. The sound list must be made by ScanSounds
 * before SoundLines is called.
 */
#include "compiler/Compilation.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>

#include "compiler/CompilerSoundList.h"
#include "compiler/CompilerVideoList.h"
#include "compiler/SmartDir.h"
#include "core/Setup.h"
#include "platform/Bytes.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/PlayList.h"
#include "routedata/Project.h"
#include "routedata/Route.h"
#include "routedata/StringFuncs.h"
#include "routedata/VideoPlaylist.h"
#include "scripts/Encoder.h"

namespace tablo {

namespace fs = std::filesystem;

namespace {

// Group folders and route folders (or files) are numbered with three digits: groups from 001, routes
// of a group from 000.
constexpr int kMaxGroups = 999;
// Routes are numbered from 000, so three digits give 1000 of them, while groups start at 001 and
// stop at 999.
constexpr int kMaxRoutesPerGroup = 1000;
// data.nfo counts the groups in one byte.
constexpr int kMaxDataNfoGroups = 255;
// The maximum given to SetStep for the sound and video scans; their OnProgress positions are
// passed straight to SetStepPosition.
constexpr int kStepScale = 10000;

// A path that could not stand in a device list line or a quoted attribute is not played.
bool UnfitPlayPath(const std::string& path) { return path.find_first_of("<>\"\r\n") != std::string::npos; }

}  // namespace

// The returned function captures only the encoder pointer, not the context. A stop without a
// script returns empty programs without needing an encoder; a stop with a script and no encoder
// raises a TError.
TStopPrograms EncodedStopPrograms(const TCompilerContext& context) {
    TProgramEncoder* const encoder = context.encoder;
    return [encoder](const TBusStop& stop, const TRoute& route) {
        if (!stop.HasScript()) return TTabProgs{};
        if (!encoder)
            throw TError("Маршрут " + Cp1251ToUtf8(route.Number()) +
                         ": программы табло не построены, нет кодировщика программ табло");
        // The route number and stop name, converted to UTF-8, are passed to the encoder to use in
        // its messages.
        const std::string where = Cp1251ToUtf8(route.Number() + ", " + stop.Name());
        // A route loaded here holds its scripts as the elements of its parsed file (LoadRoute).
        if (stop.ScriptElement()) return encoder->EncodeStopPrograms(stop.ScriptElement(), where);
        // A stop with no parsed script element is encoded from its Script instead.
        return encoder->EncodeStopPrograms(stop.Script, where);
    };
}

// Codes are looked up by index. For example, code 3 gives 0x01 and code 5 gives 0x04; code 6 or
// higher raises a TError before the table is read.
uint8_t SofitColorCode(uint8_t code) {
    static const uint8_t table[6] = {0x00, 0x08, 0x02, 0x01, 0x10, 0x04};
    if (code > 5) throw TError("Недопустимый код цвета номерной секции: " + std::to_string(code));
    return table[code];
}

// Goes through the stored form and back, which is how an entry under another letter case is picked
// up. MakeFolder treats an empty result as a failure.
fs::path OnDiskCase(const fs::path& native) { return NativePath(StoredPath(native)); }

// ---- TCompilePlace ----

void TCompilePlace::Enter(const std::string& routePath) {
    // Resetting the direction and stop here keeps the previous route's place out of this route's
    // messages.
    routePath_ = routePath;
    AtDirection(-1);
}

void TCompilePlace::AtDirection(int p) {
    p_ = p;
    k_ = -1;
    stopName_.clear();
}

void TCompilePlace::AtStop(const TRoute& route, int p, int k) {
    p_ = p;
    k_ = k;
    // The direction and index are checked before the stop is read. An out-of-range k still appears
    // in the message, just without a name.
    const bool known = p >= 0 && p < kPassages && route.Passage(p).ValidIndex(k);
    stopName_ = known ? route.Passage(p).Stop(k).Name() : std::string();
}

std::string TCompilePlace::Describe(const std::string& text) const {
    const fs::path native = NativePath(routePath_);
    // When the stored path has no native form, the stored text itself is converted for the
    // message. For example, with p = 1 and k = 3 the result is "Маршрут X, направление 1,
    // остановка 3 «NAME»: text".
    std::string place = "Маршрут " + (native.empty() ? Cp1251ToUtf8(routePath_) : PathForMessage(native));
    if (p_ >= 0) place += ", направление " + std::to_string(p_);
    if (k_ >= 0) {
        place += ", остановка " + std::to_string(k_);
        if (!stopName_.empty()) place += " «" + Cp1251ToUtf8(stopName_) + "»";
    }
    return place + ": " + text;
}

// ---- TCompilation ----

TCompilation::TCompilation(TCompilerContext context, const TProject& project, fs::path outputFolder,
                           TSmartDir& smartDir)
    : ctx_(std::move(context)), project_(project), output_(std::move(outputFolder)), smart_(smartDir) {
    // "/out/" and "/out" are one folder; the stored forms given to the smart folder must be one text.
    if (!output_.has_filename() && output_.has_relative_path()) output_ = output_.parent_path();
}

TCompilation::~TCompilation() = default;

// Splits on both "\" and "/" and skips empty pieces, so doubled or leading separators add nothing.
// Each piece is converted from Windows-1251. Example: "G\\R" gives output/G/R.
fs::path TCompilation::OutPath(std::string_view name) const {
    fs::path p = output_;
    size_t from = 0;
    while (from < name.size()) {
        size_t to = name.find_first_of("\\/", from);
        if (to == std::string_view::npos) to = name.size();
        if (to > from) p /= Cp1251ToUtf8(std::string(name.substr(from, to - from)));
        from = to + 1;
    }
    return p;
}

void TCompilation::MakeFolder(const fs::path& folder) {
    // The stored form is taken from the path as given; it is used both to forget the link and to
    // name the folder when p is empty.
    const fs::path p = OnDiskCase(folder);
    const std::string stored = StoredPath(folder);
    std::error_code ec;
    // Messages name the folder as this system writes paths.
    if (p.empty()) throw TError("Не удалось создать папку " + PathForMessage(NativePath(stored)));
    // A link in the output (to a folder elsewhere) is replaced by a real folder: nothing is ever written
    // into the link's target.
    if (fs::is_symlink(p, ec)) {
        // The smart folder forgets its entry before the link is removed, and a failed removal
        // stops the compilation.
        smart_.Forget(stored);
        if (!fs::remove(p, ec) || ec)
            throw TError("Не удалось удалить ссылку " + PathForMessage(p) + (ec ? ": " + ec.message() : ""));
    }
    // create_directories succeeds when the folder already exists. The is_directory test catches a
    // file standing in the folder's place.
    fs::create_directories(p, ec);
    if (ec || !fs::is_directory(p))
        throw TError("Не удалось создать папку " + PathForMessage(p) + (ec ? ": " + ec.message() : ""));
}

void TCompilation::WriteDataNfo(bool withCalendar) {
    // The milliseconds come from the same instant as t, so the seconds and milliseconds agree.
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const int ms =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm lt{};
    // localtime_r fills lt without sharing the static buffer that localtime uses.
    localtime_r(&t, &lt);
    std::string bytes;
    // Eight values of 2 bytes each, least significant first, make 16 bytes; with the two bytes
    // that follow, data.nfo is 18 bytes long. tm_wday counts from 0 on Sunday.
    for (int v : {lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_wday, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec, ms})
        AppendIntBytes(bytes, static_cast<uint32_t>(v), 2, true);
    // Only the low byte is written. CheckDataNfoGroups is what refuses more than 255 groups for
    // display or server profiles.
    bytes += static_cast<char>(project_.GroupCount() & 0xFF);
    bytes += static_cast<char>(withCalendar ? 1 : 0);
    // Written atomically, under the name's on-disk letter case.
    WriteFileAtomic(OnDiskCase(output_ / "data.nfo"), bytes, TDurability::Generated);
}

void TCompilation::Report() {
    // The callback is optional; without one, progress changes are only stored.
    if (OnProgress) OnProgress();
}

void TCompilation::SetStep(const std::string& text, int max, int position) {
    progress_.stepText = text;
    progress_.stepMax = max;
    progress_.stepPosition = position;
    Report();
}

void TCompilation::SetStepPosition(int position) {
    progress_.stepPosition = position;
    Report();
}

// Relative to the current position: by defaults to 1.
void TCompilation::StepAdvance(int by) { SetStepPosition(progress_.stepPosition + by); }

void TCompilation::StartRoutes(int total) {
    // A negative total means all routes, counted as the sum of every group's route count.
    if (total < 0) {
        total = 0;
        for (int g = 0; g < project_.GroupCount(); ++g) total += project_.Group(g).Count();
    }
    progress_.routesTotal = total;
    progress_.routesDone = 0;
}

void TCompilation::NextRoute() {
    ++progress_.routesDone;
    // Each route starts a fresh step, "Открытие", at 0 of 100.
    SetStep("Открытие", 100, 0);
}

void TCompilation::AddMissingFile(const std::string& path) {
    // Inserting at the lower bound keeps the list sorted, and the equality test drops a path that
    // is already there.
    auto it = std::lower_bound(missing_.begin(), missing_.end(), path);
    if (it == missing_.end() || *it != path) missing_.insert(it, path);
}

void TCompilation::CheckNumberedFolders() const {
    if (project_.GroupCount() > kMaxGroups)
        throw TError("В проекте слишком много групп (" + std::to_string(project_.GroupCount()) + " > " +
                     std::to_string(kMaxGroups) +
                     "): папки групп на флэш-диске называются трёхзначными "
                     "номерами 001…999");
    for (int g = 0; g < project_.GroupCount(); ++g) {
        const TProjectGroup& group = project_.Group(g);
        if (group.Count() > kMaxRoutesPerGroup)
            throw TError("В группе " + std::to_string(g + 1) + " «" + Cp1251ToUtf8(group.Name()) +
                         "» слишком много маршрутов (" + std::to_string(group.Count()) + " > " +
                         std::to_string(kMaxRoutesPerGroup) +
                         "): маршруты группы на флэш-диске называются "
                         "трёхзначными номерами 000…999");
    }
}

void TCompilation::CheckDataNfoGroups() const {
    // The limit applies only to display or server profiles; other profiles may have more than 255
    // groups.
    const bool display = ctx_.profile.UseDisplay || ctx_.profile.Server;
    if (display && project_.GroupCount() > kMaxDataNfoGroups)
        throw TError("В проекте слишком много групп (" + std::to_string(project_.GroupCount()) + " > " +
                     std::to_string(kMaxDataNfoGroups) + "): файл data.nfo может указать не более 255");
}

std::unique_ptr<TRoute> TCompilation::LoadRoute(const std::string& path, bool withStops) {
    auto route = std::make_unique<TRoute>();
    // The compilation only encodes the stop scripts: they stay the elements of the parsed route file.
    if (route->Load(NativePath(path), withStops ? ctx_.stops : nullptr, ctx_.reporter, TScriptForm::Tree) !=
        TRouteLoad::Ok)
        throw TError("Не удалось открыть маршрут " + Cp1251ToUtf8(path));
    return route;
}

void TCompilation::ScanSounds() {
    SetStep("Анализ звуковых файлов", kStepScale, 0);
    // The list is always made, but without a display or server it is neither scanned nor given a
    // progress callback.
    const bool display = ctx_.profile.UseDisplay || ctx_.profile.Server;
    sounds_ = std::make_unique<TCompilerSoundList>(ctx_.setup.WorkDir, display, "mp3");
    if (!display) return;
    // The callback is live only during Scan and is cleared once the scan is done.
    sounds_->OnProgress = [this](int position) { SetStepPosition(position); };
    sounds_->Scan();
    sounds_->OnProgress = nullptr;
}

void TCompilation::ScanVideos() {
    SetStep("Анализ видео файлов", kStepScale, 0);
    videos_ = std::make_unique<TCompilerVideoList>(ctx_.setup.ExpandPath(ctx_.setup.VideoDir));
    videos_->OnProgress = [this](int position) { SetStepPosition(position); };
    videos_->Scan();
    videos_->OnProgress = nullptr;
}

// Items that resolve or expand to an empty path are skipped without any report. Under
// EndAtMissing, the first file that cannot be named is recorded and the lines built so far are
// returned. Under SkipMissing, an unfit path counts as missing without asking the list, and the
// loop goes on.
std::string TCompilation::SoundLines(const TPlayList& list, const TBusStopDescription* current,
                                     const TBusStopDescription* next, TSoundLineRule rule) {
    if (!sounds_) throw TError("Список звуковых файлов не подготовлен");
    const bool skip = rule == TSoundLineRule::SkipMissing;
    std::string lines;
    for (const TPlaylistItem& item : list.Items()) {
        const std::string stored = item.Resolve(current, next);
        if (stored.empty()) continue;
        const std::string full = ctx_.setup.ExpandPath(stored);
        if (full.empty()) continue;
        const std::string name = skip && UnfitPlayPath(full) ? std::string() : sounds_->DeviceName(full);
        if (name.empty()) {
            AddMissingFile(full);
            if (skip) continue;
            break;
        }
        // Each line ends with a lone CR.
        lines += "P" + name + "\r";
    }
    return lines;
}

std::string TCompilation::VideoPlaylistText(const TVideoPlayList& list) const {
    // Before ScanVideos has made the list, the playlist's text form is given without device names.
    if (!videos_) return list.TextForm();
    return list.TextForm(ctx_.setup.ExpandPath(ctx_.setup.VideoDir),
                         [this](const std::string& path) { return videos_->DeviceName(path); });
}

}  // namespace tablo
