#pragma once
// The settings of the process: the folders, the sound templates of the stop events, the board script
// templates, the language options, the service sounds, the brightness table and the calendar skip.
// Travon.ini in the program folder records the work folder; Setup.cfg in the work folder holds the rest.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/DeviceProfile.h"

namespace tablo {

class TReporter;
class TXmlNode;

constexpr int kTemplateEvents = 4;  // the three stop events and "Конечная остановка"
constexpr int kLanguages = 3;
constexpr int kTemplateLines = 10;

struct TTemplateStr {
    std::string string;  // Windows-1251, may hold variables and colour commands
    int time = 0;        // tenths of a second; 0 = the line is not shown
    friend bool operator==(const TTemplateStr&, const TTemplateStr&) = default;
};

struct TScriptTemplate {
    uint8_t Type = 0;
    uint8_t Options = 0;  // bits 0..4
    std::array<std::array<std::array<TTemplateStr, kTemplateLines>, kLanguages>, kTemplateEvents> StrTemplates{};
};

// The built-in interior-board language templates (language 0 only, time 20).
std::array<std::array<std::array<TTemplateStr, kTemplateLines>, kLanguages>, kTemplateEvents> DefaultStrTemplates();

struct TBrightnessTab {
    std::array<uint8_t, 16> Light{};
    std::array<uint8_t, 24> Clock{};
    uint8_t Speed = 0;
    std::array<uint8_t, 8> Control{};
    uint8_t FixedValue = 0;
    friend bool operator==(const TBrightnessTab&, const TBrightnessTab&) = default;
};

// The 20 brightness levels of "5%" … "100%".
extern const std::array<uint8_t, 20> BrightnessLevels;
uint8_t BrightnessLevelOfStep(int step);   // 70 for a step of 20 or more
int BrightnessStepOfLevel(uint8_t level);  // first matching step, or 0

// Everything that Setup.cfg (or the legacy ini) carries.
struct TSetupConfig {
    std::string OutDir;
    std::string VideoDir;
    std::string ImagesDir;
    // Item texts of the four template playlists, in their stored form.
    std::array<std::vector<std::string>, kTemplateEvents> SoundTemplates;
    std::array<TScriptTemplate, kBoardCount> ScriptTemplates{};
    std::array<std::string, 3> ServiceSounds;  // index 0..2 for the files 1..3
    uint8_t LangPause = 0;
    uint8_t MaxLangs = 0;
    int Skip = 0;
    TBrightnessTab BrightnessTab;
};

class TSetup : public TSetupConfig {
public:
    // programDir in the stored form. Sets the folder defaults; Load() is separate so that listeners of
    // OnWorkDirChanged can be attached first.
    TSetup(const DeviceProfile& profile, std::string programDir, TReporter& reporter);

    std::string WorkDir;
    std::string StopScriptPath;
    std::string ProgramDir;
    // Called each time the work folder is set (the message database reloads there).
    std::vector<std::function<void(const TSetup&)>> OnWorkDirChanged;

    void Load();
    // Who asks for Setup.cfg to be written: the program itself (a folder chosen, the output folder of a
    // compilation) or a dialog in which the user edited the settings. While Setup.cfg is damaged only the
    // latter may replace it (the old file is then kept as Setup.cfg.bak).
    enum class TConfigSave { Program, UserEdited };
    // Writes Travon.ini, and Setup.cfg when withConfig is set. Raises TError (and writes nothing) when
    // Setup.cfg is to be written by the program while it is damaged.
    void Save(bool withConfig, TConfigSave how = TConfigSave::Program);
    void SaveConfig(TConfigSave how = TConfigSave::Program);
    void SetOutDir(const std::string& dir);
    void SetWorkDir(const std::string& dir);

    std::string ExpandPath(const std::string& stored) const;
    std::string RelativePath(const std::string& path) const;

    // Whether Setup.cfg could not be read and is kept as it is until the settings are saved.
    bool ConfigDamaged() const { return configDamaged_; }
    // Raises TError naming Setup.cfg and its problem while the settings are the stand-in of a damaged
    // Setup.cfg. Every job that rewrites a route, a project or the flash disk from the settings calls it
    // first, so that empty stand-in settings never replace what the user has.
    void RequireLoaded() const;

    const DeviceProfile& Profile() const { return profile_; }

    // Reads a Setup.cfg into cfg (paths expanded against this object's work folder). Returns false when
    // the document has no root element Setup; raises TError when the file cannot be read or is damaged.
    bool ReadConfigFile(const std::filesystem::path& path, TSetupConfig& cfg) const;

private:
    bool LoadConfig();
    void ReadConfig(const TXmlNode& root, TSetupConfig& cfg) const;
    void ImportLegacy();

    const DeviceProfile& profile_;
    TReporter& reporter_;
    bool configDamaged_ = false;
    std::string configProblem_;  // what was wrong with Setup.cfg, naming the file
};

}  // namespace tablo
