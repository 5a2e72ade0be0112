/*
 * Drives a whole compilation. TCompiler owns a TCompilation holding the context, output folder,
 * smart folder, progress and missing-files list, and picks a per-generation routine by device
 * type. After that routine it writes the stop-script images, saves the smart-folder records,
 * flushes the disk once and reports missing sounds. The full set goes group by group through
 * CompileGroup, where a TFullSetRoutes writer produces each route direction; it then writes the
 * ZOLVASYS system files, copies sounds and videos, packs the slides and writes the calendar days.
 * Free helpers build the 32-byte Groups.inf and Routes.inf records and the question asked before a
 * non-empty output folder is used.
 */
#include "compiler/Compiler.h"

#include <filesystem>
#include <system_error>

#include "compiler/CompilerSoundList.h"
#include "compiler/CompilerVideoList.h"
#include "compiler/FontImage.h"
#include "compiler/FramedBlock.h"
#include "compiler/RouteTables.h"
#include "compiler/SmartDir.h"
#include "core/Setup.h"
#include "fonts/FontsLib.h"
#include "platform/Bytes.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/FolderListing.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/Calendar.h"
#include "routedata/Project.h"
#include "routedata/Route.h"
#include "routedata/StringFuncs.h"
#include "scripts/BoardText.h"
#include "scripts/Encoder.h"

namespace tablo {

namespace fs = std::filesystem;

namespace {

// Each Groups.inf and Routes.inf record is zero-filled to this length.
constexpr size_t kRecordSize = 32;
// The missing-files report lists at most this many names.
constexpr int kMaxReportedMissing = 16;

}  // namespace

std::string OutputFolderQuestion(const fs::path& dir) {
    int files = 0, folders = 0;
    // Every entry that is not a folder counts as a file.
    for (const TFolderEntry& e : FolderEntries(dir, TTemporaries::Listed))
        ++(e.type == TEntryType::Folder ? folders : files);
    if (files == 0 && folders == 0) return {};
    std::string description;
    if (files > 0) description = "файлы (" + std::to_string(files) + ")";
    // For example, 3 files and 2 folders give "файлы (3) и папки (2)", and folders alone give
    // "папки (2)".
    if (folders > 0) description += (files > 0 ? " и папки (" : " папки (") + std::to_string(folders) + ")";
    return "Папка " + dir.string() + " содержит " + description + ". Вы уверены, что хотите использовать данную папку?";
}

void CopyCloseSound(const TSetup& setup, const fs::path& soundsFolder) {
    const std::string closeSound = JoinPath(setup.ProgramDir, "close_d.mp3");
    if (FileExists(closeSound))
        CopyFileIfChanged(NativePath(closeSound), OnDiskCase(soundsFolder / "close_d.mp3"), TDurability::Generated);
}

std::string GroupRecord(int groupIndex, const std::string& name) {
    // Groups are numbered from 1, so index 0 gives "001". The 3 digits, 16 name characters and
    // "\r" take 20 bytes, and zero-filling brings the record to 32.
    return ZeroFilled(ZeroPadded(groupIndex + 1, 3) + PadText(name, 16, false, ' ') + "\r", kRecordSize);
}

std::string RouteRecord(int position, const std::string& number, const std::string& name, uint8_t color0,
                        uint8_t color1, int useSofits) {
    // Unlike groups, the position is written as given, counting from 0. The 3 digits, 20-character
    // field, space and "\r" take 25 bytes, and the two color bytes make 27 before zero-filling to
    // 32.
    std::string r = ZeroPadded(position, 3) + PadText(number + "-" + name, kRouteRecordNameField, false, ' ') + " \r";
    // With useSofits 2 the colors are written in reverse order and mapped through SofitColorCode;
    // any other value writes the raw bytes color0 then color1.
    if (useSofits == 2) {
        r += static_cast<char>(SofitColorCode(color1));
        r += static_cast<char>(SofitColorCode(color0));
    } else {
        r += static_cast<char>(color0);
        r += static_cast<char>(color1);
    }
    return ZeroFilled(r, kRecordSize);
}

namespace {

// The output folder given in stored form, without trailing separators.
fs::path NativeOutput(std::string stored) {
    while (stored.size() > 1 && (stored.back() == '\\' || stored.back() == '/')) stored.pop_back();
    // Trailing separators are stripped, but a single-character path such as "/" is kept. For
    // example, "D:\Out\\" becomes "D:\Out".
    return NativePath(stored);
}

}  // namespace

// stopPrograms_ is built from compilation_'s context, which works only because compilation_ is
// declared first and is therefore already constructed.
TCompiler::TCompiler(TCompilerContext context, const TProject& project, std::string outputFolder, TSmartDir& smartDir)
    : compilation_(std::move(context), project, NativeOutput(std::move(outputFolder)), smartDir),
      stopPrograms_(EncodedStopPrograms(compilation_.Context())) {
    // The lambda captures this; TCompiler cannot be copied, so the pointer stays valid for the
    // compilation's lifetime.
    compilation_.OnProgress = [this] {
        if (OnProgress) OnProgress(*this);
    };
}

TCompiler::~TCompiler() = default;

void TCompiler::SetStopPrograms(TStopPrograms programs) {
    // An empty function falls back to the programs that the context's encoder makes, as at
    // construction.
    stopPrograms_ = programs ? std::move(programs) : EncodedStopPrograms(compilation_.Context());
}

std::string TCompiler::MissingFilesReport(const std::vector<std::string>& files) {
    std::string text = "Не найдены файлы:\r\n";
    // For example, 20 names give the first 16, each converted from CP1251 to UTF-8, followed by
    // "...".
    for (size_t i = 0; i < files.size() && i < size_t(kMaxReportedMissing); ++i)
        text += Cp1251ToUtf8(files[i]) + "\r\n";
    if (files.size() > static_cast<size_t>(kMaxReportedMissing)) text += "...";
    return text;
}

void TCompiler::Compile(uint8_t deviceType) {
    // If a routine throws, the guard clears the missing-files list, so a failed run never leaves a
    // partial list behind. Setting done at the end keeps the list after a successful run.
    struct TReleaseMissing {
        TCompilation& c;
        bool done = false;
        ~TReleaseMissing() {
            if (!done) c.ClearMissingFiles();
        }
    } release{compilation_};
    const TCompilerContext& ctx = compilation_.Context();
    ctx.setup.RequireLoaded();
    // Font usage is reset so that the unused-font output written later reflects this run only.
    if (ctx.encoder) ctx.encoder->ResetUsedFonts();
    // The list is also cleared at the start, so names from an earlier successful run do not carry
    // over.
    compilation_.ClearMissingFiles();
    switch (deviceType) {
        case 0: CompileSingleFolder(); break;
        case 2:
        case 20:
        case 21:
        case 22: CompileFullSet(deviceType); break;
        case 3: CompileSecondTarget(); break;
        case 7: CompileEventLists(); break;
        // An unsupported type throws before any routine has written output files.
        default: {
            const std::string profile =
                ctx.profile.File.empty() ? "встроенного профиля" : "профиля " + PathForMessage(ctx.profile.File);
            throw TError("Тип контроллера Device=" + std::to_string(deviceType) + " из " + profile +
                         " не поддерживается (поддерживаются 0, 2, 3, 7, 20, 21, 22); файлы для флэш-диска не "
                         "записаны");
        }
    }
    // This runs after every device routine, including types 0 and 7, which have no system folder
    // yet.
    WriteStopScriptImages();
    compilation_.Smart().SaveRecords();
    // The output files are replaced without a flush each; the whole set goes to the disk here, once.
    if (const fs::path out = OnDiskCase(compilation_.OutputFolder()); !out.empty() && fs::exists(out))
        FlushFileSystem(out);
    // Missing sounds are reported only after the whole set is written and flushed.
    if (!MissingFiles().empty()) ctx.reporter.Error(MissingFilesReport(MissingFiles()));
    release.done = true;  // kept for the caller's own use (tests, the command line's summary)
}

void TCompiler::CompileFullSet(uint8_t deviceType) {
    TCompilation& c = compilation_;
    c.CheckNumberedFolders();
    const DeviceProfile& p = c.Profile();
    const TSetup& s = c.Setup();
    TSmartDir& smart = c.Smart();
    // Display mode (UseDisplay or Server) decides whether folders are packed and manifests saved.
    const bool display = p.UseDisplay || p.Server;
    c.CheckDataNfoGroups();

    c.ScanSounds();
    if (p.UseVideo) c.ScanVideos();

    c.StartRoutes();
    // The routes writer is created only after StartRoutes has prepared the compilation for routes.
    TFullSetRoutes routes(c, stopPrograms_, deviceType);
    if (p.UseDisplay) routes.StartMessages(c.Project().Messages());

    std::string groupRecords;
    // Every group folder and its routes are written before ZOLVASYS, and the group records are
    // joined in group order.
    for (int g = 0; g < c.Project().GroupCount(); ++g) groupRecords += CompileGroup(g, routes);

    // This runs after all routes have been encoded, so the encoder has already recorded every font
    // in use.
    if (c.Context().encoder) c.Context().encoder->WriteUnusedFonts(NativePath(s.ProgramDir));

    const fs::path zolvasys = c.OutPath("ZOLVASYS");
    const std::string zolvasysStored = StoredPath(zolvasys);
    c.MakeFolder(zolvasys);
    smart.WriteText(JoinPath(zolvasysStored, "Groups.inf"), groupRecords);
    const std::string fontsDat = FontsDatBlock(c.Context().fonts);
    smart.WriteText(JoinPath(zolvasysStored, "Fonts.dat"), fontsDat);
    smart.WriteText(JoinPath(zolvasysStored, "Fonts16.dat"), FramedBlock(BuildFontImage(c.Context().fonts, true)));
    smart.WriteText(JoinPath(zolvasysStored, "Brigh.dat"), FramedBlock(BuildBrightnessImage(s.BrightnessTab)));
    CopyServiceFiles();
    if (display) {
        smart.SwitchTo(zolvasysStored);
        smart.Pack(!p.Server);
        // Messages are cleared only after ZOLVASYS has been packed.
        routes.ClearMessages();
    }

    const fs::path soundsDir = c.OutPath("Sounds");
    c.MakeFolder(soundsDir);
    TCompilerSoundList& sounds = *c.Sounds();
    c.SetStep("Копирование звуковых файлов", static_cast<int>(sounds.Files().size()), 0);
    // The progress hook captures c and exists only while sounds are copied; it is reset afterwards
    // so later copies do not advance this step.
    sounds.OnFileCopied = [&c] { c.StepAdvance(); };
    // Files that CopyAll returns as not copied are added to the missing-files list.
    for (const std::string& gone : sounds.CopyAll(smart, StoredPath(soundsDir))) c.AddMissingFile(gone);
    sounds.OnFileCopied = nullptr;

    if (display) {
        c.WriteDataNfo(c.Calendar() != nullptr);
        smart.SaveManifest();
    }
    if (p.UseVideo) {
        const fs::path videoDir = c.OutPath("Video");
        c.MakeFolder(videoDir);
        TCompilerVideoList& videos = *c.Videos();
        c.SetStep("Копирование видеофайлов", static_cast<int>(videos.Files().size()), 0);
        videos.OnFileCopied = [&c] { c.StepAdvance(); };
        videos.CopyAll(smart, StoredPath(videoDir));
        videos.OnFileCopied = nullptr;
        CompileSlides();
    }
    // The closing sound of the service menu comes with the program.
    CopyCloseSound(s, soundsDir);
    // The calendar is written last, after sounds and videos.
    CompileCalendar();
}

void TCompiler::CopyServiceFiles() {
    const std::string zolvasys = StoredPath(compilation_.OutPath("ZOLVASYS"));
    // Each source name in the program folder is copied under its capitalized name; a source that
    // does not exist is skipped.
    for (const auto& [from, to] : {std::pair{"info.isp", "Info.isp"}, std::pair{"imon.isp", "Imon.isp"}}) {
        const std::string source = JoinPath(compilation_.Setup().ProgramDir, from);
        if (FileExists(source)) compilation_.Smart().CopyFile(source, JoinPath(zolvasys, to));
    }
}

void TCompiler::CompileSlides() {
    TCompilation& c = compilation_;
    const TSetup& s = c.Setup();
    // With no images folder set, no slides are scanned and no Images.itr is written.
    if (s.ImagesDir.empty()) return;
    const std::string slides = s.ExpandPath(s.ImagesDir);
    std::vector<std::string> files;
    ListFolder(slides, &files, nullptr);
    c.Smart().SwitchTo(slides);
    c.SetStep("Сканирование видео-файлов", static_cast<int>(files.size()), 0);
    for (const std::string& f : files) {
        c.Smart().Register(f);
        c.StepAdvance();
    }
    c.Smart().SaveManifest();
    c.SetStep("Упаковка слайдов", 1, 0);
    // The slides registered above are packed into Images.itr in the output folder.
    c.Smart().PackTo(StoredPath(c.OutPath("Images.itr")));
    c.StepAdvance();
}

void TCompiler::CompileCalendar() {
    TCompilation& c = compilation_;
    TCalendar* const calendar = c.Calendar();
    // With no calendar, or a calendar with no days that have files, no Calendar folder is made.
    if (!calendar || calendar->DaysWithFiles() == 0) return;
    const fs::path folder = c.OutPath("Calendar");
    c.MakeFolder(folder);
    const std::string stored = StoredPath(folder);
    // A range of 10000 gives fine progress steps. For example, 3 days give positions 3333, 6666
    // and 10000.
    c.SetStep("Копирование файлов расписания", 10000, 0);
    const int days = calendar->DaysWithFiles();
    int written = 0;
    calendar->Reset();
    while (calendar->Next()) {
        // Each file is named day then month; for example, day 5 of month 3 gives "0503".
        const std::string name = ZeroPadded(calendar->CurrentDay(), 2) + ZeroPadded(calendar->CurrentMonth(), 2);
        calendar->WriteCurrentSound(OnDiskCase(folder / name), c.Setup().WorkDir);
        c.Smart().Register(JoinPath(stored, name));
        ++written;
        // The product is computed in 64 bits, so large day counts cannot overflow int.
        c.SetStepPosition(static_cast<int>(static_cast<int64_t>(written) * 10000 / days));
    }
    // The manifest is saved only in display mode, matching the rest of the full set.
    if (c.Profile().UseDisplay || c.Profile().Server) c.Smart().SaveManifest();
}

std::string TCompiler::CompileGroup(int groupIndex, TFullSetRoutes& routes) {
    TCompilation& c = compilation_;
    const TProjectGroup& group = c.Project().Group(groupIndex);
    const bool display = c.Profile().UseDisplay || c.Profile().Server;
    // Group folders are numbered from 1, as in "001", while route folders inside them start at
    // "000".
    const fs::path groupFolder = c.OutPath(ZeroPadded(groupIndex + 1, 3));
    c.MakeFolder(groupFolder);
    std::string routeRecords;
    for (int i = 0; i < group.Count(); ++i) {
        c.NextRoute();
        // The route folder NNN\MMM: the route's directions, what it adds after them, and its archive
        // (UseDisplay or Server).
        const fs::path folder = groupFolder / ZeroPadded(i, 3);
        c.MakeFolder(folder);
        const std::string& path = group.Item(i).Path();
        std::unique_ptr<TRoute> route = c.LoadRoute(path, true);
        // The route's work runs inside InRoute, so an error names the route file. The returned
        // record is appended to Routes.inf.
        routeRecords += c.Place().InRoute(path, [&] {
            c.SetStep("Компиляция маршрута", route->TotalStopCount(), 0);
            std::string dirRecords;
            // Every direction is written, and each returns a record; the records are joined for
            // Finish.
            for (int p = 0; p < kPassages; ++p) dirRecords += routes.Direction(*route, p, folder);
            // The place's direction is set to -1 before Finish, since Finish works on the whole
            // route.
            c.Place().AtDirection(-1);
            routes.Finish(*route, folder, dirRecords);
            const std::string record =
                RouteRecord(i, route->Number(), route->Name(), route->Color0(), route->Color1(), c.Profile().UseSofits);
            if (display) {
                c.Smart().SwitchTo(StoredPath(folder));
                // In display mode each route folder is packed as soon as its files are complete.
                c.Smart().Pack(!c.Profile().Server);
            }
            return record;
        });
    }
    const std::string stored = StoredPath(groupFolder);
    // Routes.inf is written once, after every route of the group has been compiled.
    c.Smart().WriteText(JoinPath(stored, "Routes.inf"), routeRecords);
    if (display) {
        c.Smart().SwitchTo(stored);
        c.Smart().SaveManifest();
    }
    return GroupRecord(groupIndex, group.Name());
}

void TCompiler::CompileSingleFolder() {
    TCompilation& c = compilation_;
    c.StartRoutes();
    // The single-folder set has no group or route folders. Directions are written only for
    // passages that have stops, and the fonts and brightness files go straight into the output
    // folder.
    TSingleFolderDirections directions(c, stopPrograms_);
    for (int g = 0; g < c.Project().GroupCount(); ++g) {
        const TProjectGroup& group = c.Project().Group(g);
        for (int i = 0; i < group.Count(); ++i) {
            c.NextRoute();
            std::unique_ptr<TRoute> route = c.LoadRoute(group.Item(i).Path(), false);
            c.Place().InRoute(group.Item(i).Path(), [&] {
                c.SetStep("Компиляция маршрута", route->TotalStopCount(), 0);
                for (int p = 0; p < kPassages; ++p)
                    if (route->StopCount(p) > 0) directions.Write(*route, p);
            });
        }
    }
    c.Smart().WriteText(StoredPath(c.OutPath("Fonts.dat")), FramedBlock(BuildFontImage(c.Context().fonts, false)));
    c.Smart().WriteText(StoredPath(c.OutPath("Brigh.dat")), FramedBlock(BuildBrightnessImage(c.Setup().BrightnessTab)));
}

void TCompiler::WriteStopScriptImages() {
    TCompilation& c = compilation_;
    // The images are skipped silently when the stop script is disabled, not set, or not found on
    // disk.
    if (!c.Profile().UseStopScript) return;
    const std::string script = c.Setup().StopScriptPath;
    if (script.empty() || !FileExists(script)) return;
    TProgramEncoder* const encoder = c.Context().encoder;
    // A missing encoder is an error only when a script exists to be encoded.
    if (!encoder) throw TError("Образы сценария остановки не записаны: нет кодировщика программ табло");
    const TTabProgs programs =
        encoder->EncodeStopPrograms(Utf8ToCp1251(ReadFileBytes(NativePath(script))), Cp1251ToUtf8(script));
    const fs::path zolvasys = c.OutPath("ZOLVASYS");
    // Only row 0 of the programs is used, and each non-empty slot becomes "<slot>.dat". When every
    // slot is empty, the folder is never created.
    for (int slot = 0; slot < kBoardCount; ++slot) {
        const std::string& program = programs.At(0, slot);
        if (program.empty()) continue;
        c.MakeFolder(zolvasys);  // the generations without a system folder (0, 7) have none yet
        c.Smart().WriteText(StoredPath(zolvasys / (std::to_string(slot) + ".dat")), FramedBlock(program));
    }
}

}  // namespace tablo
