/*
 * Loads and saves the process settings. Load takes the work folder from Travon.ini, falling back
 * to the program's WorkDir folder. It then reads Setup.cfg through ReadConfig, or imports the
 * legacy ini keys when Travon.ini is not version 2 or Setup.cfg is absent or lacks a Setup root. A
 * damaged Setup.cfg leaves empty-document values in memory and is flagged; RequireLoaded then
 * blocks every program save until a user-edited save writes a new file. Paths under the work
 * folder are stored with a leading '.'.
 */
#include "core/Setup.h"

#include <filesystem>

#include "core/Xml.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tablo {

// Index i is the level of item i, that is (i+1)*5 percent; the levels are distinct and rise to 70.
const std::array<uint8_t, 20> BrightnessLevels = {4,  7,  10, 13, 16, 19, 22, 25, 28, 31,
                                                  34, 38, 42, 46, 50, 54, 58, 62, 65, 70};

// Unlike BrightnessLevelOfChoice, a negative step clamps to step 0 and gives level 4, not 70.
uint8_t BrightnessLevelOfStep(int step) {
    if (step >= 20) return 70;
    if (step < 0) step = 0;
    return BrightnessLevels[step];
}

// A level not in the table, such as 5, maps to step 0 ("5%").
int BrightnessStepOfLevel(uint8_t level) {
    for (int i = 0; i < 20; ++i)
        if (BrightnessLevels[i] == level) return i;
    return 0;
}

std::array<std::array<std::array<TTemplateStr, kTemplateLines>, kLanguages>, kTemplateEvents> DefaultStrTemplates() {
    std::array<std::array<std::array<TTemplateStr, kTemplateLines>, kLanguages>, kTemplateEvents> t{};
    // Only events 0, 2 and 3 get lines, all in language 0 with time 20; every other line stays
    // empty with time 0. lines needs a row per event, each with at most kTemplateLines texts.
    const std::vector<std::vector<const char*>> lines = {
        {"Cледует по маршруту №%num% до конечной остановки %end_stop%", "Следующая остановка - %next_stop%",
         "%time%  %date%", "В салоне:%t_in%", "На улице:%t_out%"},
        {},
        {"Cледует по маршруту №%num% до конечной остановки %end_stop%", "Остановка - %stop%. Следующая - %next_stop%",
         "%time%  %date%", "В салоне:%t_in%", "На улице:%t_out%"},
        {"Остановка - %stop%, конечная."}};
    for (int e = 0; e < kTemplateEvents; ++e)
        for (size_t k = 0; k < lines[e].size(); ++k) t[e][0][k] = TTemplateStr{Cp(lines[e][k]), 20};
    return t;
}

namespace {

std::filesystem::path Native(const std::string& stored) { return NativePath(stored); }

std::string TravonPath(const std::string& programDir) { return JoinPath(programDir, "Travon.ini"); }

// Keeps the low eight bits: 300 gives 44.
uint8_t ToByte(long long v) { return static_cast<uint8_t>(v); }

}  // namespace

TSetup::TSetup(const DeviceProfile& profile, std::string programDir, TReporter& reporter)
    : profile_(profile), reporter_(reporter) {
    // WorkDir is assigned directly, so no listener runs here; the first OnWorkDirChanged call
    // comes from Load.
    ProgramDir = std::move(programDir);
    WorkDir = JoinPath(ProgramDir, "WorkDir");
    StopScriptPath = JoinPath(WorkDir, "stop.prg");
    OutDir = JoinPath(ProgramDir, "Out");
    VideoDir = JoinPath(ProgramDir, "Video");
    ImagesDir = JoinPath(ProgramDir, "Images");
}

void TSetup::SetWorkDir(const std::string& dir) {
    WorkDir = dir;
    StopScriptPath = JoinPath(WorkDir, "stop.prg");
    for (auto& listener : OnWorkDirChanged) listener(*this);
}

void TSetup::SetOutDir(const std::string& dir) {
    OutDir = dir;
    // Writes both files as the program, so this raises TError while Setup.cfg is damaged.
    Save(true);
}

std::string TSetup::ExpandPath(const std::string& stored) const {
    // Only the first character is replaced: ".\snd\a.wav" becomes WorkDir + "\snd\a.wav". Any
    // other text is returned unchanged.
    if (!stored.empty() && stored[0] == '.') return WorkDir + stored.substr(1);
    return stored;
}

std::string TSetup::RelativePath(const std::string& path) const {
    std::string rest;
    // The inverse of ExpandPath: a path under the work folder becomes '.' plus the remainder that
    // PathIsUnder reports.
    if (PathIsUnder(path, WorkDir, &rest)) return "." + rest;
    return path;
}

void TSetup::Load() {
    const TIniFile ini(Native(TravonPath(ProgramDir)));
    const int version = ini.ReadInteger("Version", "Version", 1);
    const std::string stored = ini.ReadString("Dirs", "WorkDir", WorkDir);
    // Listeners run for the stored folder even if it does not exist, and run a second time for the
    // fallback.
    SetWorkDir(stored);
    if (!DirExists(stored)) {
        const std::string fallback = JoinPath(ProgramDir, "WorkDir");
        // A first start without the key, or a stored value equal to the default, falls back
        // without a warning.
        if (ini.ValueExists("Dirs", "WorkDir") && stored != fallback)
            reporter_.Warning("Рабочая папка " + Cp1251ToUtf8(stored) +
                              " не найдена; используется папка по умолчанию " + Cp1251ToUtf8(fallback));
        SetWorkDir(fallback);
    }
    // When LoadConfig returns false (no Setup.cfg, or no Setup root), the legacy keys of
    // Travon.ini are imported instead.
    if (version == 2 && LoadConfig()) return;
    ImportLegacy();
}

void TSetup::ReadConfig(const TXmlNode& root, TSetupConfig& cfg) const {
    // Reads into cfg only what the document holds. OutDir, the playlists, the service sounds and
    // the display folders keep cfg's values when their elements are absent; the other settings are
    // first reset to defaults.
    if (TXmlNode n = root.Child("OutDir")) {
        const std::string p = n.ReadTextEM("Path", "");
        if (!p.empty()) cfg.OutDir = ExpandPath(p);
    }
    if (TXmlNode st = root.Child("SoundTemplates")) {
        for (const TXmlNode& pl : st.Children()) {
            const long long idx = pl.ReadInt("Index", -1);
            // A missing Index reads as -1 and fails like any index outside 0..3. A repeated index
            // replaces the earlier list, and empty values are dropped.
            if (idx < 0 || idx >= kTemplateEvents)
                throw TXmlFormatError("TSoundTemplatesForEvents - Некорректный индекс");
            auto& list = cfg.SoundTemplates[idx];
            list.clear();
            for (const TXmlNode& el : pl.Children()) {
                const std::string v = el.ReadTextEM("Value", "");
                if (!v.empty()) list.push_back(v);
            }
        }
    }
    for (int i = 0; i < kBoardCount; ++i) {
        TScriptTemplate& t = cfg.ScriptTemplates[i];
        // Before the stored boards are read, interior boards get default templates and options 0
        // but keep their type. Other boards get type and options 0 but keep their templates.
        if (profile_.Boards[i].IsInner) {
            t.Options = 0;
            t.StrTemplates = DefaultStrTemplates();
        } else {
            t.Type = 0;
            t.Options = 0;
        }
    }
    TXmlNode tt = root.Child("TabloTemplates");
    cfg.MaxLangs = ToByte(tt ? tt.ReadIntEM("MaxLangs", 1) : 1);
    cfg.LangPause = ToByte(tt ? tt.ReadIntEM("LangPause", 3) : 3);
    if (tt) {
        for (const TXmlNode& tablo : tt.Children()) {
            const long long idx = tablo.ReadIntIn("Index", -1, 0, kBoardCount - 1);
            // The index is used directly, so this relies on ReadIntIn keeping it within
            // 0..kBoardCount-1; the same holds for the event and language indexes below.
            TScriptTemplate& t = cfg.ScriptTemplates[idx];
            t.Type = ToByte(tablo.ReadIntEM("Type", 1));
            t.Options = ToByte(tablo.ReadIntEM("Options", 0)) & 0x1F;
            if (TXmlNode strs = tablo.Child("StrTemplates")) {
                for (const TXmlNode& ev : strs.Children()) {
                    const long long e = ev.ReadIntIn("Index", -1, 0, kTemplateEvents - 1);
                    for (const TXmlNode& lang : ev.Children()) {
                        const long long l = lang.ReadIntIn("Index", -1, 0, kLanguages - 1);
                        const auto lines = lang.Children();
                        if (lines.size() > kTemplateLines)
                            throw TXmlFormatError("Слишком много строк шаблона (больше " +
                                                  std::to_string(kTemplateLines) + ")");
                        auto& dst = t.StrTemplates[e][l];
                        for (int k = 0; k < kTemplateLines; ++k) {
                            if (k < int(lines.size()))
                                dst[k] = TTemplateStr{lines[k].ReadText("string", ""),
                                                      static_cast<int>(lines[k].ReadIntEM("time", 0))};
                            else
                                dst[k] = TTemplateStr{};
                        }
                    }
                }
            }
        }
    }
    TBrightnessTab& b = cfg.BrightnessTab;
    b.Light.fill(70);
    b.Clock.fill(70);
    b.Control.fill(0);
    b.Speed = 1;
    b.FixedValue = 70;
    if (TXmlNode bt = root.Child("BrightnessTab")) {
        b.Speed = ToByte(bt.ReadIntEM("Speed", 1));
        b.FixedValue = ToByte(bt.ReadInt("FixedValue", 70));
        TXmlNode light = bt.Child("Light"), clock = bt.Child("Clock"), control = bt.Child("Control");
        for (int i = 0; i < 16; ++i) b.Light[i] = ToByte(light.ReadInt("L" + std::to_string(i), 70));
        for (int i = 0; i < 24; ++i) b.Clock[i] = ToByte(clock.ReadInt("C" + std::to_string(i), 70));
        for (int i = 0; i < 8; ++i) b.Control[i] = ToByte(control.ReadIntEM("C" + std::to_string(i), 0));
    }
    if (profile_.SoundCond) {
        if (TXmlNode sc = root.Child("SoundCond")) {
            for (const TXmlNode& f : sc.Children()) {
                // Sound file indexes 1..3 fill ServiceSounds[0..2]. The element is read only when
                // the profile enables SoundCond, because it is only written then.
                const long long idx = f.ReadIntIn("Index", 0, 1, 3);
                cfg.ServiceSounds[idx - 1] = ExpandPath(f.ReadText("Path", ""));
            }
        }
    }
    if (profile_.UseDisplay) {
        // These folders are kept as stored, not expanded, matching SaveConfig, which writes them
        // without RelativePath.
        if (TXmlNode v = root.Child("VideoDir")) cfg.VideoDir = v.ReadText("Path", "");
        if (TXmlNode v = root.Child("ImagesDir")) cfg.ImagesDir = v.ReadText("Path", "");
    }
    TXmlNode cal = root.Child("Calendar");
    // Skip defaults to 10 here but to 0 in the legacy import.
    cfg.Skip = static_cast<int>(cal ? cal.ReadIntEM("Skip", 10) : 10);
}

bool TSetup::ReadConfigFile(const std::filesystem::path& path, TSetupConfig& cfg) const {
    TXmlDocument doc = TXmlDocument::LoadFile(path);
    TXmlNode root = doc.Root("Setup");
    // Returns false rather than raising; LoadConfig then falls back to the legacy import.
    if (!root) return false;
    try {
        ReadConfig(root, cfg);
    } catch (const TXmlFormatError& e) {
        // Format errors are raised again with the file name; errors from LoadFile pass through
        // unchanged.
        throw TXmlFormatError("Файл " + PathForMessage(path) + ": " + e.what());
    }
    return true;
}

bool TSetup::LoadConfig() {
    configDamaged_ = false;
    configProblem_.clear();
    const std::filesystem::path path = Native(JoinPath(WorkDir, "Setup.cfg"));
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    // Reading into a copy keeps a half-read file out of the settings. Only the TSetupConfig part
    // is replaced on success, so the folders and listeners stay.
    TSetupConfig scratch = *this;
    try {
        if (!ReadConfigFile(path, scratch)) return false;
        static_cast<TSetupConfig&>(*this) = std::move(scratch);
        return true;
    } catch (const TError& e) {
        // Keep the file as it is; the settings take the values of an empty configuration.
        TSetupConfig fresh = *this;
        TXmlDocument empty = TXmlDocument::Create("Setup");
        ReadConfig(empty.Root(), fresh);
        static_cast<TSetupConfig&>(*this) = std::move(fresh);
        configDamaged_ = true;
        std::string msg = e.what();
        if (msg.find(PathForMessage(path)) == std::string::npos) msg = "Файл " + PathForMessage(path) + ": " + msg;
        configProblem_ = msg;
        reporter_.Error(msg + "\nНастройки не загружены; файл не будет перезаписан, пока настройки не сохранены.");
        // Returns true so that Load does not run the legacy import after a damaged file.
        return true;
    }
}

void TSetup::ImportLegacy() {
    const TIniFile ini(Native(TravonPath(ProgramDir)));
    OutDir = ini.ReadString("Dirs", "OutDir", OutDir);
    // Playlist i reads section TemplPL(i+1), items El0 to El(Count-1). The 10000 cap bounds a huge
    // Count, and missing or empty items are skipped.
    for (int i = 0; i < kTemplateEvents; ++i) {
        const std::string sec = "TemplPL" + std::to_string(i + 1);
        auto& list = SoundTemplates[i];
        list.clear();
        const int count = ini.ReadInteger(sec, "Count", 0);
        for (int k = 0; k < count && k < 10000; ++k) {
            auto v = ini.Read(sec, "El" + std::to_string(k));
            if (v && !v->empty()) list.push_back(*v);
        }
    }
    // Only the first three boards have a type in the legacy layout, and their options keep bits
    // 0..2.
    for (int i = 0; i < 3; ++i) {
        ScriptTemplates[i].Type = ToByte(ini.ReadInteger("ScriptType", "Type" + std::to_string(i), 1));
        ScriptTemplates[i].Options = ToByte(ini.ReadInteger("ScriptType", "Options" + std::to_string(i), 0)) & 0x07;
    }
    // The legacy layout has no type for the interior board, only its language templates: switch it on
    // as an interior board, or the imported templates would never be used.
    if (ScriptTemplates[3].Type == 0) ScriptTemplates[3].Type = 5;
    const int pause = ini.ReadInteger("LangTemplates", "Pause", 20);
    const auto defaults = DefaultStrTemplates();
    for (int e = 0; e < kTemplateEvents; ++e) {
        const std::string evSec = "LangTemplates_evt" + std::to_string(e);
        const std::string pauseSec = "LangTemplates_pause" + std::to_string(e);
        for (int l = 0; l < kLanguages; ++l)
            for (int k = 0; k < kTemplateLines; ++k) {
                const std::string key = "templ" + std::to_string(l) + std::to_string(k);
                TTemplateStr& t = ScriptTemplates[3].StrTemplates[e][l][k];
                t.string = ini.ReadString(evSec, key, defaults[e][l][k].string);
                t.time = ini.ReadInteger(pauseSec, key, pause);
            }
    }
    TBrightnessTab& b = BrightnessTab;
    for (int i = 0; i < 16; ++i) b.Light[i] = ToByte(ini.ReadInteger("Brightness", "Light" + std::to_string(i), 70));
    for (int i = 0; i < 24; ++i) b.Clock[i] = ToByte(ini.ReadInteger("Brightness", "Clock" + std::to_string(i), 70));
    // Only Control 0..3 are legacy keys; Control 4..7 keep their values.
    for (int i = 0; i < 4; ++i) b.Control[i] = ToByte(ini.ReadInteger("Brightness", "Control" + std::to_string(i), 0));
    b.Speed = ToByte(ini.ReadInteger("Brightness", "Speed", 1));
    b.FixedValue = ToByte(ini.ReadInteger("Brightness", "FixedValue", 70));
    // A first start has no ini at all: one language and a pause of three seconds, not zero, or every
    // generated board script would come out empty.
    MaxLangs = ToByte(ini.ReadInteger("Langs", "MaxLangs", MaxLangs ? MaxLangs : 1));
    LangPause = ToByte(ini.ReadInteger("Langs", "LangPause", LangPause ? LangPause : 3));
    Skip = ini.ReadInteger("Calendar", "Skip", 0);
}

void TSetup::RequireLoaded() const {
    // Does nothing unless the last LoadConfig found Setup.cfg damaged and no save has replaced it
    // since.
    if (!configDamaged_) return;
    throw TError(configProblem_ +
                 "\nНастройки не загружены: пока файл настроек не исправлен, маршруты, проекты и файлы для "
                 "флэш-диска по ним не формируются.");
}

void TSetup::Save(bool withConfig, TConfigSave how) {
    // The check comes before any writing, so a refused program save leaves Travon.ini untouched
    // too.
    if (withConfig && how == TConfigSave::Program) RequireLoaded();
    TIniFile ini(Native(TravonPath(ProgramDir)));
    ini.WriteInteger("Version", "Version", 2);
    ini.WriteString("Dirs", "WorkDir", WorkDir);
    ini.Save();
    if (withConfig) SaveConfig(how);
}

namespace {
// An item text as it is written: the "%" form, with a file path made relative to the work folder.
std::string StoredItemText(const TSetup& s, const std::string& text) {
    // Texts under two characters are kept. "%0" texts and plain texts are file items, written as
    // "%0" plus the relative path. ":C" gives "%11" and ":N3" gives "%23"; other ':' texts and '%'
    // texts stay as they are.
    if (text.size() < 2) return text;
    if (text.compare(0, 2, "%0") == 0) return "%0" + s.RelativePath(text.substr(2));
    if (text[0] == ':') {
        const char kind = text[1] == 'C' ? '1' : text[1] == 'N' ? '2' : 0;
        if (kind && (text.size() == 2 || (text.size() == 3 && (text[2] == '2' || text[2] == '3'))))
            return std::string("%") + kind + (text.size() == 3 ? text[2] : '1');
        return text;
    }
    if (text[0] == '%') return text;
    return "%0" + s.RelativePath(text);
}
}  // namespace

void TSetup::SaveConfig(TConfigSave how) {
    if (how == TConfigSave::Program) RequireLoaded();
    TXmlDocument doc = TXmlDocument::Create("Setup");
    TXmlNode root = doc.Root();
    root.AppendChild("OutDir").SetAttribute("Path", RelativePath(OutDir));
    TXmlNode st = root.AppendChild("SoundTemplates");
    for (int i = 0; i < kTemplateEvents; ++i) {
        TXmlNode pl = st.AppendChild("Playlist");
        pl.SetAttribute("Index", i);
        for (const auto& item : SoundTemplates[i])
            pl.AppendChild("Element").SetAttribute("Value", StoredItemText(*this, item));
    }
    TXmlNode tt = root.AppendChild("TabloTemplates");
    tt.SetAttribute("MaxLangs", static_cast<int>(MaxLangs));
    tt.SetAttribute("LangPause", static_cast<int>(LangPause));
    for (int i = 0; i < kBoardCount; ++i) {
        const TScriptTemplate& t = ScriptTemplates[i];
        TXmlNode tablo = tt.AppendChild("Tablo");
        tablo.SetAttribute("Index", i);
        tablo.SetAttribute("Type", static_cast<int>(t.Type));
        tablo.SetAttribute("Options", static_cast<int>(t.Options & 0x1F));
        TXmlNode strs = tablo.AppendChild("StrTemplates");
        // Non-interior boards get an empty StrTemplates element; on reading, their templates keep
        // the values already in memory.
        if (!profile_.Boards[i].IsInner) continue;
        for (int e = 0; e < kTemplateEvents; ++e) {
            TXmlNode ev = strs.AppendChild("Event");
            ev.SetAttribute("Index", e);
            for (int l = 0; l < kLanguages; ++l) {
                TXmlNode lang = ev.AppendChild("Language");
                lang.SetAttribute("Index", l);
                for (const TTemplateStr& line : t.StrTemplates[e][l]) {
                    if (line.time == 0 || line.string.empty()) continue;
                    TXmlNode ts = lang.AppendChild("TemplateStr");
                    ts.SetAttribute("time", line.time);
                    ts.SetAttribute("string", line.string);
                }
            }
        }
    }
    TXmlNode bt = root.AppendChild("BrightnessTab");
    bt.SetAttribute("Speed", static_cast<int>(BrightnessTab.Speed));
    bt.SetAttribute("FixedValue", static_cast<int>(BrightnessTab.FixedValue));
    TXmlNode light = bt.AppendChild("Light");
    for (int i = 0; i < 16; ++i) light.SetAttribute("L" + std::to_string(i), static_cast<int>(BrightnessTab.Light[i]));
    TXmlNode clock = bt.AppendChild("Clock");
    for (int i = 0; i < 24; ++i) clock.SetAttribute("C" + std::to_string(i), static_cast<int>(BrightnessTab.Clock[i]));
    TXmlNode control = bt.AppendChild("Control");
    for (int i = 0; i < 8; ++i)
        control.SetAttribute("C" + std::to_string(i), static_cast<int>(BrightnessTab.Control[i]));
    // Service sounds and display folders are written only when the profile enables them, because
    // ReadConfig reads them only then.
    if (profile_.SoundCond) {
        TXmlNode sc = root.AppendChild("SoundCond");
        for (int i = 1; i <= 3; ++i) {
            TXmlNode f = sc.AppendChild("SoundFile");
            f.SetAttribute("Index", i);
            f.SetAttribute("Path", RelativePath(ServiceSounds[i - 1]));
        }
    }
    if (profile_.UseDisplay) {
        root.AppendChild("VideoDir").SetAttribute("Path", VideoDir);
        root.AppendChild("ImagesDir").SetAttribute("Path", ImagesDir);
    }
    root.AppendChild("Calendar").SetAttribute("Skip", Skip);

    const std::filesystem::path path = Native(JoinPath(WorkDir, "Setup.cfg"));
    if (path.empty()) throw TError("Не удалось записать файл " + Cp1251ToUtf8(JoinPath(WorkDir, "Setup.cfg")));
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // Only a user-edited save reaches this while damaged, since a program save stops at
    // RequireLoaded. The old file is copied to Setup.cfg.bak first, and a failed copy aborts the
    // save with the file and the damage flag unchanged.
    if (configDamaged_ && std::filesystem::exists(path, ec)) {
        std::filesystem::path bak = path;
        bak += ".bak";
        try {
            CopyFileAtomic(path, bak);
        } catch (const TError& e) {
            throw TError("Не удалось сохранить копию " + PathForMessage(bak) + ": " + e.what());
        }
    }
    doc.SaveFile(path);
    // Cleared only after a successful write, so later program saves and RequireLoaded pass again.
    configDamaged_ = false;
    configProblem_.clear();
}

}  // namespace tablo
