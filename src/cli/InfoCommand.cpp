// tablo info: runs start-up on the program folder and prints the device profile, folders and settings.
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/Command.h"
#include "platform/Text.h"
#include "startup/ProgramFolder.h"

namespace tablo::cli {
namespace {

// Keys are the DeviceProfile member names. Colours are written as hex strings through ToHex, and
// text is converted from Windows-1251 to UTF-8, because nlohmann's dump throws on invalid UTF-8 by
// default.
nlohmann::json ProfileJson(const DeviceProfile& p) {
    nlohmann::json j;
    j["Device"] = p.Device;
    j["UseSofits"] = p.UseSofits;
    j["UseDisplay"] = p.UseDisplay;
    j["UseVideo"] = p.UseVideo;
    j["UseAzimuth"] = p.UseAzimuth;
    j["Server"] = p.Server;
    j["SoundCond"] = p.SoundCond;
    j["UseAddScript"] = p.UseAddScript;
    j["UseCalendar"] = p.UseCalendar;
    j["UseExtSound"] = p.UseExtSound;
    j["UseStopScript"] = p.UseStopScript;
    j["UseSpCity"] = p.UseSpCity;
    j["PreferedFont8"] = p.PreferedFont8;
    j["PreferedFont16"] = p.PreferedFont16;
    j["PreferedFont32"] = p.PreferedFont32;
    j["GridBackColor"] = p.GridBackColor.ToHex();
    j["GridTextColor"] = p.GridTextColor.ToHex();
    j["GridNoCoordBackColor"] = p.GridNoCoordBackColor.ToHex();
    j["GridNoCoordTextColor"] = p.GridNoCoordTextColor.ToHex();
    j["IntegralAddText"] = Cp1251ToUtf8(p.IntegralAddText);
    nlohmann::json boards = nlohmann::json::array();
    // Every entry of p.Boards is written, including inactive boards. The text output instead marks
    // those as "нет".
    for (const auto& b : p.Boards) {
        boards.push_back({{"Length", b.Length},
                          {"Height", b.Height},
                          {"Color", b.Color},
                          {"IsInner", b.IsInner},
                          {"Name", Cp1251ToUtf8(b.Name)},
                          {"SofitWidth", b.SofitWidth},
                          {"NumberSofit", b.NumberSofit}});
    }
    j["boards"] = boards;
    return j;
}

// Only the five brightness fields are written, as plain values.
nlohmann::json BrightnessJson(const TBrightnessTab& b) {
    return {{"Light", b.Light},
            {"Clock", b.Clock},
            {"Speed", b.Speed},
            {"Control", b.Control},
            {"FixedValue", b.FixedValue}};
}

// The language templates of one board: [event][language][line], each line its text and time.
nlohmann::json LanguageTemplatesJson(const TScriptTemplate& t) {
    // Three nested arrays follow the template's order: events, then languages, then lines.
    nlohmann::json events = nlohmann::json::array();
    for (const auto& event : t.StrTemplates) {
        nlohmann::json langs = nlohmann::json::array();
        for (const auto& lang : event) {
            nlohmann::json lines = nlohmann::json::array();
            for (const TTemplateStr& line : lang)
                lines.push_back({{"Text", Cp1251ToUtf8(line.string)}, {"Time", line.time}});
            langs.push_back(lines);
        }
        events.push_back(langs);
    }
    return events;
}

// Each script template is split into two arrays with the same index: BoardTemplates holds its Type
// and Options, and LanguageTemplates holds its text lines. Sound lists stay nested one array per
// list.
nlohmann::json SetupJson(const TSetup& s) {
    nlohmann::json sounds = nlohmann::json::array(), boards = nlohmann::json::array(),
                   languages = nlohmann::json::array(), service = nlohmann::json::array();
    for (const auto& list : s.SoundTemplates) {
        nlohmann::json items = nlohmann::json::array();
        for (const std::string& item : list) items.push_back(Cp1251ToUtf8(item));
        sounds.push_back(items);
    }
    for (const TScriptTemplate& t : s.ScriptTemplates) {
        boards.push_back({{"Type", t.Type}, {"Options", t.Options}});
        languages.push_back(LanguageTemplatesJson(t));
    }
    for (const std::string& file : s.ServiceSounds) service.push_back(Cp1251ToUtf8(file));
    // Folders go through NativeText, and every other string was converted from Windows-1251 above,
    // so dump sees only UTF-8.
    return {{"WorkDir", NativeText(s.WorkDir)},
            {"OutDir", NativeText(s.OutDir)},
            {"VideoDir", NativeText(s.VideoDir)},
            {"ImagesDir", NativeText(s.ImagesDir)},
            {"MaxLangs", s.MaxLangs},
            {"LangPause", s.LangPause},
            {"Skip", s.Skip},
            {"SoundTemplates", sounds},
            {"BoardTemplates", boards},
            {"LanguageTemplates", languages},
            {"Brightness", BrightnessJson(s.BrightnessTab)},
            {"ServiceSounds", service}};
}

int RunInfo(const TArgs& args) {
    TConsoleReporter reporter(args.Flag("yes"));
    auto app = StartFor(args, reporter, false);
    const DeviceProfile& p = app->Profile();
    const TSetup& s = app->Setup();
    // The start-up ran to its end and is shown, but a pending stop set that could not be merged (the
    // reason is on standard error already) makes it a failed one.
    const int status = app->StopsMerge() == TBusStopsDB::TMergeResult::NotMerged ? kExitFailed : kExitOk;
    if (args.Flag("json")) {
        nlohmann::json j;
        j["profile"] = ProfileJson(p);
        j["setup"] = SetupJson(s);
        // The program folder is written with the reason start-up chose it.
        j["programDir"] = {{"path", app->ProgramDirNative().string()}, {"reason", app->ProgramDirReason()}};
        j["version"] = ProgramVersion();
        // dump(2) indents by two spaces, and endl flushes the whole document at once.
        std::cout << j.dump(2) << std::endl;
        return status;
    }
    // Turns each bool into "да" or "нет" for the text output.
    auto yes = [](bool b) { return b ? "да" : "нет"; };
    std::cout << "Версия:          " << ProgramVersion() << "\n"
              << "Папка программы: " << app->ProgramDirNative().string() << " — " << app->ProgramDirReason() << "\n"
              << "Рабочая папка:   " << NativeText(s.WorkDir) << "\n"
              << "Папка вывода:    " << NativeText(s.OutDir) << "\n"
              << "Папка видео:     " << NativeText(s.VideoDir) << "\n"
              << "Папка слайдов:   " << NativeText(s.ImagesDir) << "\n\n"
              << "Тип контроллера: " << int(p.Device) << "\n"
              << "Номерные секции: " << p.UseSofits << "\n"
              << "Дисплей: " << yes(p.UseDisplay) << ", видео: " << yes(p.UseVideo) << ", азимут: " << yes(p.UseAzimuth)
              << ", сервер: " << yes(p.Server) << "\n"
              << "Календарь: " << yes(p.UseCalendar) << ", внешний звук: " << yes(p.UseExtSound)
              << ", доп. сценарии: " << yes(p.UseAddScript) << ", сценарий остановки: " << yes(p.UseStopScript)
              << ", спецгород: " << yes(p.UseSpCity) << ", служебные звуки: " << yes(p.SoundCond) << "\n\nТабло:\n";
    // Walks board indices 0 to kBoardCount − 1 so the numbers match the profile's slots. An
    // inactive board prints only its name and "нет".
    for (int i = 0; i < kBoardCount; ++i) {
        const auto& b = p.Boards[i];
        std::cout << "  " << i << " " << Cp1251ToUtf8(b.Name) << ": ";
        if (!b.Active()) {
            std::cout << "нет\n";
            continue;
        }
        // Length and Height are cast to int so they print as numbers, and the colour, inner and
        // number-section remarks appear only when set.
        std::cout << int(b.Length) << "x" << int(b.Height) << " модулей" << (b.Color ? ", цветное" : "")
                  << (b.IsInner ? ", салонное" : "") << (b.NumberSofit ? ", номерная секция" : "");
        // The width is printed doubled as points, so a SofitWidth of 16 shows as 32 points. A zero
        // width leaves the part out.
        if (b.SofitWidth) std::cout << ", секция номера " << int(b.SofitWidth) * 2 << " точек";
        std::cout << "\n";
    }
    std::cout << "\nЯзыков: " << int(s.MaxLangs) << ", пауза между языками: " << int(s.LangPause)
              << " с, пропуск расписания: " << s.Skip << "\n";
    return status;
}

// Registered as info with the flag json and no valued options, run by RunInfo.
TRegisterCommand reg{{"info",
                      "[--json]",
                      "запускает программу на папке программы и показывает оборудование, папки и настройки",
                      {"json"},
                      {},
                      RunInfo}};

}  // namespace
}  // namespace tablo::cli
