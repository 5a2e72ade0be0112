#include "compiler/Compiler.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "compiler/CompilerSoundList.h"
#include "compiler/CompilerVideoList.h"
#include "compiler/FontImage.h"
#include "compiler/FramedBlock.h"
#include "compiler/SmartDir.h"
#include "core/Setup.h"
#include "fonts/FontsLib.h"
#include "platform/Bytes.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Guid.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/Calendar.h"
#include "routedata/MessageDB.h"
#include "routedata/Project.h"
#include "routedata/Route.h"
#include "routedata/StringFuncs.h"
#include "scripts/BoardText.h"
#include "scripts/Encoder.h"

namespace tablo {

namespace fs = std::filesystem;

namespace {

constexpr size_t kRecordSize = 32;
// Group folders and route folders (or files) are numbered with three digits: groups from 001, routes
// of a group from 000.
constexpr int kMaxGroups = 999;
constexpr int kMaxRoutesPerGroup = 1000;
constexpr int kMaxReportedMissing = 16;

std::string Record32(std::string text) {
    text.resize(kRecordSize, '\0');
    return text;
}

uint8_t SofitColorCode(uint8_t c) {
    static const uint8_t table[6] = {0x00, 0x08, 0x02, 0x01, 0x10, 0x04};
    if (c > 5) throw TError("Недопустимый код цвета номерной секции: " + std::to_string(c));
    return table[c];
}

}  // namespace

std::string OutputFolderQuestion(const fs::path& dir) {
    int files = 0, folders = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        if (it->is_directory(sec))
            ++folders;
        else
            ++files;
    }
    if (files == 0 && folders == 0) return {};
    std::string description;
    if (files > 0) description = "файлы (" + std::to_string(files) + ")";
    if (folders > 0) description += (files > 0 ? " и папки (" : " папки (") + std::to_string(folders) + ")";
    return "Папка " + dir.string() + " содержит " + description + ". Вы уверены, что хотите использовать данную папку?";
}

void CopyCloseSound(const TSetup& setup, const std::string& soundsFolder) {
    const std::string closeSound = JoinPath(setup.ProgramDir, "close_d.mp3");
    if (FileExists(closeSound))
        CopyFileIfChanged(NativePath(closeSound), NativePath(JoinPath(soundsFolder, "close_d.mp3")),
                          TDurability::Generated);
}

std::string GroupRecord(int groupIndex, const std::string& name) {
    return Record32(ZeroPadded(groupIndex + 1, 3) + PadText(name, 16, false, ' ') + "\r");
}

std::string RouteRecord(int position, const std::string& number, const std::string& name, uint8_t color0,
                        uint8_t color1, int useSofits) {
    std::string r = ZeroPadded(position, 3) + PadText(number + "-" + name, 20, false, ' ') + " \r";
    if (useSofits == 2) {
        r += char(SofitColorCode(color1));
        r += char(SofitColorCode(color0));
    } else {
        r += char(color0);
        r += char(color1);
    }
    return Record32(r);
}

void TCompilePlace::Enter(const std::string& routePath) {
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
    const bool known = p >= 0 && p < kPassages && route.Passage(p).ValidIndex(k);
    stopName_ = known ? route.Passage(p).Stop(k).Name() : std::string();
}

std::string TCompilePlace::Describe(const std::string& text) const {
    const fs::path native = NativePath(routePath_);
    std::string place = "Маршрут " + (native.empty() ? Cp1251ToUtf8(routePath_) : PathForMessage(native));
    if (p_ >= 0) place += ", направление " + std::to_string(p_);
    if (k_ >= 0) {
        place += ", остановка " + std::to_string(k_);
        if (!stopName_.empty()) place += " «" + Cp1251ToUtf8(stopName_) + "»";
    }
    return place + ": " + text;
}

TCompiler::TCompiler(TCompilerContext context, const TProject& project, std::string outputFolder,
                     TSmartDir& smartDir)
    : ctx_(std::move(context)), project_(project), output_(std::move(outputFolder)), smart_(smartDir) {
    while (output_.size() > 1 && (output_.back() == '\\' || output_.back() == '/')) output_.pop_back();
    boardCurrent_.fill(-1);
}

TCompiler::~TCompiler() = default;

void TCompiler::Report() {
    if (OnProgress) OnProgress(*this);
}

void TCompiler::SetStep(const std::string& text, int max, int position) {
    progress_.stepText = text;
    progress_.stepMax = max;
    progress_.stepPosition = position;
    Report();
}

void TCompiler::StepAdvance(int by) {
    progress_.stepPosition += by;
    Report();
}

void TCompiler::AddMissingFile(const std::string& path) {
    auto it = std::lower_bound(missing_.begin(), missing_.end(), path);
    if (it == missing_.end() || *it != path) missing_.insert(it, path);
}

std::string TCompiler::MissingFilesReport(const std::vector<std::string>& files) {
    std::string text = "Не найдены файлы:\r\n";
    for (size_t i = 0; i < files.size() && i < size_t(kMaxReportedMissing); ++i)
        text += Cp1251ToUtf8(files[i]) + "\r\n";
    if (files.size() > size_t(kMaxReportedMissing)) text += "...";
    return text;
}

std::string TCompiler::OutPath(const std::string& relative) const { return JoinPath(output_, relative); }

void TCompiler::MakeFolder(const std::string& storedFolder) {
    const fs::path p = NativePath(storedFolder);
    std::error_code ec;
    if (p.empty()) throw TError("Не удалось создать папку " + Cp1251ToUtf8(storedFolder));
    // A link in the output (to a folder elsewhere) is replaced by a real folder: nothing is ever written
    // into the link's target.
    if (fs::is_symlink(p, ec)) {
        smart_.Forget(storedFolder);
        if (!fs::remove(p, ec) || ec)
            throw TError("Не удалось удалить ссылку " + Cp1251ToUtf8(storedFolder) + (ec ? ": " + ec.message() : ""));
    }
    fs::create_directories(p, ec);
    if (ec || !fs::is_directory(p))
        throw TError("Не удалось создать папку " + Cp1251ToUtf8(storedFolder) + (ec ? ": " + ec.message() : ""));
}

std::unique_ptr<TRoute> TCompiler::LoadRoute(const std::string& path, bool withStops) {
    auto route = std::make_unique<TRoute>();
    if (route->Load(NativePath(path), withStops ? ctx_.stops : nullptr, ctx_.reporter) != TRouteLoad::Ok)
        throw TError("Не удалось открыть маршрут " + Cp1251ToUtf8(path));
    return route;
}

void TCompiler::Compile(uint8_t deviceType) {
    struct TReleaseMissing {
        TCompiler& c;
        bool done = false;
        ~TReleaseMissing() {
            if (!done) c.missing_.clear();
        }
    } release{*this};
    ctx_.setup.RequireLoaded();
    if (ctx_.encoder) ctx_.encoder->ResetUsedFonts();
    missing_.clear();
    deviceType_ = deviceType;
    switch (deviceType) {
        case 0: CompileSingleFolder(); break;
        case 2:
        case 21:
        case 22: CompileFullSet(false); break;
        case 20: CompileFullSet(true); break;
        case 3: CompileSecondTarget(); break;
        case 7: CompileEventLists(); break;
        default: {
            const std::string profile =
                ctx_.profile.File.empty() ? "встроенного профиля" : "профиля " + PathForMessage(ctx_.profile.File);
            throw TError("Тип контроллера Device=" + std::to_string(deviceType) + " из " + profile +
                         " не поддерживается (поддерживаются 0, 2, 3, 7, 20, 21, 22); файлы для флэш-диска не "
                         "записаны");
        }
    }
    WriteStopScriptImages();
    // The output files are replaced without a flush each; the whole set goes to the disk here, once.
    if (const fs::path out = NativePath(output_); !out.empty() && fs::exists(out)) FlushFileSystem(out);
    if (!missing_.empty()) ctx_.reporter.Error(MissingFilesReport(missing_));
    release.done = true;  // kept for the caller's own use (tests, the command line's summary)
}

void TCompiler::FillMessageList() {
    messageList_.clear();
    AppendMessageTexts(project_.Messages());
}

// A message string is a GUID and a text: the message database's current text wins; a string that is no
// message is taken as it stands.
void TCompiler::AppendMessageTexts(const std::vector<std::string>& messages) {
    for (const std::string& m : messages) {
        const auto element = TMessageElement::Parse(m);
        if (!element) {
            messageList_.push_back(m);
            continue;
        }
        const TMessageElement* known = ctx_.messages ? ctx_.messages->Find(element->GUID) : nullptr;
        messageList_.push_back(known ? known->Text : element->Text);
    }
}

void TCompiler::CheckNumberedFolders() const {
    if (project_.GroupCount() > kMaxGroups)
        throw TError("В проекте слишком много групп (" + std::to_string(project_.GroupCount()) + " > " +
                     std::to_string(kMaxGroups) + "): папки групп на флэш-диске называются трёхзначными "
                     "номерами 001…999");
    for (int g = 0; g < project_.GroupCount(); ++g) {
        const TProjectGroup& group = project_.Group(g);
        if (group.Count() > kMaxRoutesPerGroup)
            throw TError("В группе " + std::to_string(g + 1) + " «" + Cp1251ToUtf8(group.Name()) +
                         "» слишком много маршрутов (" + std::to_string(group.Count()) + " > " +
                         std::to_string(kMaxRoutesPerGroup) + "): маршруты группы на флэш-диске называются "
                         "трёхзначными номерами 000…999");
    }
}

void TCompiler::CompileFullSet(bool boardChangesOnly) {
    CheckNumberedFolders();
    const DeviceProfile& p = ctx_.profile;
    const TSetup& s = ctx_.setup;
    const bool display = p.UseDisplay || p.Server;
    if (display && project_.GroupCount() > 255)
        throw TError("В проекте слишком много групп (" + std::to_string(project_.GroupCount()) +
                     " > 255): файл data.nfo может указать не более 255");

    SetStep("Анализ звуковых файлов", 10000, 0);
    sounds_ = std::make_unique<TCompilerSoundList>(s.WorkDir, display, "mp3");
    if (display) {
        sounds_->OnProgress = [this](int pos) {
            progress_.stepPosition = pos;
            Report();
        };
        sounds_->Scan();
        sounds_->OnProgress = nullptr;
    }
    if (p.UseVideo) {
        SetStep("Анализ видео файлов", 10000, 0);
        videos_ = std::make_unique<TCompilerVideoList>(s.ExpandPath(s.VideoDir));
        videos_->OnProgress = [this](int pos) {
            progress_.stepPosition = pos;
            Report();
        };
        videos_->Scan();
        videos_->OnProgress = nullptr;
    }

    progress_.routesTotal = 0;
    for (int g = 0; g < project_.GroupCount(); ++g) progress_.routesTotal += project_.Group(g).Count();
    progress_.routesDone = 0;
    if (p.UseDisplay) FillMessageList();

    std::string groupRecords;
    for (int g = 0; g < project_.GroupCount(); ++g) groupRecords += CompileGroup(g, boardChangesOnly);

    if (ctx_.encoder) ctx_.encoder->WriteUnusedFonts(NativePath(ctx_.setup.ProgramDir));

    const std::string zolvasys = OutPath("ZOLVASYS");
    MakeFolder(zolvasys);
    smart_.WriteText(JoinPath(zolvasys, "Groups.inf"), groupRecords);
    const std::string fontsDat = FontsDatBlock(ctx_.fonts);
    smart_.WriteText(JoinPath(zolvasys, "Fonts.dat"), fontsDat);
    smart_.WriteText(JoinPath(zolvasys, "Fonts16.dat"), FramedBlock(BuildFontImage(ctx_.fonts, true)));
    smart_.WriteText(JoinPath(zolvasys, "Brigh.dat"), FramedBlock(BuildBrightnessImage(s.BrightnessTab)));
    CopyServiceFiles();
    if (display) {
        smart_.SwitchTo(zolvasys);
        smart_.Pack(!p.Server);
        messageList_.clear();
    }

    const std::string soundsDir = OutPath("Sounds");
    MakeFolder(soundsDir);
    SetStep("Копирование звуковых файлов", int(sounds_->Files().size()), 0);
    sounds_->OnFileCopied = [this] { StepAdvance(); };
    for (const std::string& gone : sounds_->CopyAll(smart_, soundsDir)) AddMissingFile(gone);
    sounds_->OnFileCopied = nullptr;

    if (display) {
        WriteDataNfo();
        smart_.SaveManifest();
    }
    if (p.UseVideo) {
        const std::string videoDir = OutPath("Video");
        MakeFolder(videoDir);
        SetStep("Копирование видеофайлов", int(videos_->Files().size()), 0);
        videos_->OnFileCopied = [this] { StepAdvance(); };
        videos_->CopyAll(smart_, videoDir);
        videos_->OnFileCopied = nullptr;
        CompileSlides();
    }
    // The closing sound of the service menu comes with the program.
    CopyCloseSound(ctx_.setup, soundsDir);
    CompileCalendar();
}

void TCompiler::CopyServiceFiles() {
    const std::string zolvasys = OutPath("ZOLVASYS");
    for (const auto& [from, to] : {std::pair{"info.isp", "Info.isp"}, std::pair{"imon.isp", "Imon.isp"}}) {
        const std::string source = JoinPath(ctx_.setup.ProgramDir, from);
        if (FileExists(source)) smart_.CopyFile(source, JoinPath(zolvasys, to));
    }
}

void TCompiler::WriteDataNfo() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm lt{};
    localtime_r(&t, &lt);
    std::string bytes;
    for (int v : {lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_wday, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec, ms})
        AppendIntBytes(bytes, uint32_t(v), 2, true);
    bytes += char(project_.GroupCount() & 0xFF);
    bytes += char(calendar_ ? 1 : 0);
    WriteFileAtomic(NativePath(OutPath("data.nfo")), bytes, TDurability::Generated);
}

void TCompiler::CompileSlides() {
    const TSetup& s = ctx_.setup;
    if (s.ImagesDir.empty()) return;
    const std::string slides = s.ExpandPath(s.ImagesDir);
    std::vector<std::string> files;
    ListFolder(slides, &files, nullptr);
    smart_.SwitchTo(slides);
    SetStep("Сканирование видео-файлов", int(files.size()), 0);
    for (const std::string& f : files) {
        smart_.Register(f);
        StepAdvance();
    }
    smart_.SaveManifest();
    SetStep("Упаковка слайдов", 1, 0);
    smart_.PackTo(OutPath("Images.itr"));
    StepAdvance();
}

void TCompiler::CompileCalendar() {
    if (!calendar_ || calendar_->DaysWithFiles() == 0) return;
    const std::string folder = OutPath("Calendar");
    MakeFolder(folder);
    SetStep("Копирование файлов расписания", 10000, 0);
    const int days = calendar_->DaysWithFiles();
    int written = 0;
    calendar_->Reset();
    while (calendar_->Next()) {
        const std::string file =
            JoinPath(folder, ZeroPadded(calendar_->CurrentDay(), 2) + ZeroPadded(calendar_->CurrentMonth(), 2));
        calendar_->WriteCurrentSound(NativePath(file), ctx_.setup.WorkDir);
        smart_.Register(file);
        ++written;
        progress_.stepPosition = int(int64_t(written) * 10000 / days);
        Report();
    }
    if (ctx_.profile.UseDisplay || ctx_.profile.Server) smart_.SaveManifest();
}

std::string TCompiler::CompileGroup(int groupIndex, bool boardChangesOnly) {
    const TProjectGroup& group = project_.Group(groupIndex);
    const std::string folder = OutPath(ZeroPadded(groupIndex + 1, 3));
    MakeFolder(folder);
    std::string routeRecords;
    for (int i = 0; i < group.Count(); ++i) {
        ++progress_.routesDone;
        SetStep("Открытие", 100, 0);
        routeRecords += CompileRoute(folder, group, i, boardChangesOnly);
    }
    smart_.WriteText(JoinPath(folder, "Routes.inf"), routeRecords);
    if (ctx_.profile.UseDisplay || ctx_.profile.Server) {
        smart_.SwitchTo(folder);
        smart_.SaveManifest();
    }
    return GroupRecord(groupIndex, group.Name());
}

std::string TCompiler::CompileRoute(const std::string& groupFolder, const TProjectGroup& group, int position,
                                    bool boardChangesOnly) {
    const std::string folder = JoinPath(groupFolder, ZeroPadded(position, 3));
    MakeFolder(folder);
    const std::string& path = group.Item(position).Path();
    std::unique_ptr<TRoute> route = LoadRoute(path, true);
    return place_.InRoute(path, [&] {
        SetStep("Компиляция маршрута", route->TotalStopCount(), 0);
        boardBase_.fill(0);
        std::string dirRecords;
        for (int p = 0; p < kPassages; ++p) dirRecords += CompileDirection(*route, p, boardChangesOnly, folder);
        place_.AtDirection(-1);
        FinishRoute(*route, folder, dirRecords);
        const std::string record = RouteRecord(position, route->Number(), route->Name(), route->Color0(),
                                               route->Color1(), ctx_.profile.UseSofits);
        if (ctx_.profile.UseDisplay || ctx_.profile.Server) {
            smart_.SwitchTo(folder);
            smart_.Pack(!ctx_.profile.Server);
        }
        return record;
    });
}

void TCompiler::CompileSingleFolder() {
    progress_.routesTotal = 0;
    for (int g = 0; g < project_.GroupCount(); ++g) progress_.routesTotal += project_.Group(g).Count();
    progress_.routesDone = 0;
    for (int g = 0; g < project_.GroupCount(); ++g) {
        const TProjectGroup& group = project_.Group(g);
        for (int i = 0; i < group.Count(); ++i) {
            ++progress_.routesDone;
            SetStep("Открытие", 100, 0);
            std::unique_ptr<TRoute> route = LoadRoute(group.Item(i).Path(), false);
            place_.InRoute(group.Item(i).Path(), [&] {
                SetStep("Компиляция маршрута", route->TotalStopCount(), 0);
                for (int p = 0; p < kPassages; ++p)
                    if (route->StopCount(p) > 0) CompileSingleFolderDirection(*route, p);
            });
        }
    }
    smart_.WriteText(OutPath("Fonts.dat"), FramedBlock(BuildFontImage(ctx_.fonts, false)));
    smart_.WriteText(OutPath("Brigh.dat"), FramedBlock(BuildBrightnessImage(ctx_.setup.BrightnessTab)));
}

void TCompiler::WriteStopScriptImages() {
    if (!ctx_.profile.UseStopScript) return;
    const std::string script = ctx_.setup.StopScriptPath;
    if (script.empty() || !FileExists(script)) return;
    if (!ctx_.encoder) throw TError("Образы сценария остановки не записаны: нет кодировщика программ табло");
    const TTabProgs programs =
        ctx_.encoder->EncodeStopPrograms(Utf8ToCp1251(ReadFileBytes(NativePath(script))), Cp1251ToUtf8(script));
    for (int slot = 0; slot < kBoardCount; ++slot) {
        const std::string& program = programs.At(0, slot);
        if (program.empty()) continue;
        MakeFolder(OutPath("ZOLVASYS"));  // the generations without a system folder (0, 7) have none yet
        smart_.WriteText(OutPath("ZOLVASYS\\" + std::to_string(slot) + ".dat"), FramedBlock(program));
    }
}

// ---- Hooks of the route compiler ----

// CompileDirection, FinishRoute and CompileSingleFolderDirection: RouteTables.cpp; CompileSecondTarget:
// CompilerZolva03.cpp; CompileEventLists: PanelEventLists.cpp; CompileStopInfoDirection: StopInfo.cpp.

}  // namespace tablo
