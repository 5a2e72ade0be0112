/*
 * Builds the installation profile. The constructor fills the eight board slots with built-in
 * values, then Load overlays Tablo.ini in either the version-2 or the legacy layout and reads
 * integral.add as raw bytes. A private reader wraps the ini file and collects a text for each
 * rejected value, so Load reports them all in one warning. ForProgramDir chooses the paths and
 * returns the loaded profile.
 */
#include "core/DeviceProfile.h"

#include <cstdio>
#include <vector>

#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

namespace tablo {

std::string TColor::ToHex() const {
    // The buffer holds '#', six upper-case digits and the terminator, so {255, 128, 0} gives
    // "#FF8000".
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r, g, b);
    return buf;
}

DeviceProfile::DeviceProfile() {
    static const char* const kNames[kBoardCount] = {
        "Лобовое табло",          "Боковое табло",          "Заднее табло",           "Салонное табло",
        "Дополнительное табло 1", "Дополнительное табло 2", "Дополнительное табло 3", "Дополнительное табло 4"};
    // Slots 0..2 get height 2 and the rest height 1; only slot 3 is interior and only slot 0 has
    // the number sofit. Length stays 0, so no slot is active yet.
    for (int i = 0; i < kBoardCount; ++i) {
        TBoardProfile& b = Boards[i];
        b.Height = i < 3 ? 2 : 1;
        b.IsInner = i == 3;
        b.NumberSofit = i == 0;
        b.Name = Cp(kNames[i]);
    }
}

namespace {

// Keeps a reference to the ini object, so it must not outlive it.
class TProfileReader {
public:
    TProfileReader(const TIniFile& ini) : ini_(ini) {}

    uint8_t Byte(const char* section, const std::string& key, uint8_t def) {
        // An absent key returns the default without a problem. A present value outside 0..255 is
        // recorded and replaced by the default: Length=300 records "[Tablo0] Length=300".
        if (!ini_.Read(section, key)) return def;
        const int v = ini_.ReadInteger(section, key, def);
        if (v < 0 || v > 255) {
            problems_.push_back(std::string("[") + section + "] " + key + "=" + std::to_string(v));
            return def;
        }
        return static_cast<uint8_t>(v);
    }
    int Int(const char* section, const char* key, int def) { return ini_.ReadInteger(section, key, def); }
    bool Bool(const char* section, const char* key, bool def) { return ini_.ReadBool(section, key, def); }
    void Color(const char* key, TColor& c) {
        const std::string v = ini_.ReadString("Settings", key, "");
        // Anything but exactly six characters, including an empty or missing key, leaves the
        // colour unchanged and records no problem.
        if (v.size() != 6) return;
        unsigned parts[3];
        for (int i = 0; i < 3; ++i) {
            unsigned x = 0;
            for (int k = 0; k < 2; ++k) {
                const char ch = v[i * 2 + k];
                const int d = HexDigit(ch);
                // A rejected digit records the raw value. c is only assigned once all six digits
                // are good, so it stays unchanged.
                if (d < 0) {
                    problems_.push_back(std::string("[Settings] ") + key + "=" + Cp1251ToUtf8(v));
                    return;
                }
                // "80" gives 8*16+0 = 128.
                x = x * 16 + static_cast<unsigned>(d);
            }
            parts[i] = x;
        }
        c = TColor{static_cast<uint8_t>(parts[0]), static_cast<uint8_t>(parts[1]), static_cast<uint8_t>(parts[2])};
    }
    void Problem(std::string text) { problems_.push_back(std::move(text)); }
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    const TIniFile& ini_;
    std::vector<std::string> problems_;
};

}  // namespace

void DeviceProfile::Load(const std::filesystem::path& iniPath, const std::filesystem::path& integralAddPath,
                         TReporter& reporter) {
    std::error_code ec;
    if (!iniPath.empty() && std::filesystem::is_regular_file(iniPath, ec)) {
        const TIniFile ini(iniPath);
        File = iniPath;
        TProfileReader r(ini);
        // A missing version reads as 1, so any file without Version=2 takes the legacy layout.
        if (ini.ReadInteger("Version", "Version", 1) == 2) {
            SoundCond = r.Bool("Settings", "SoundCond", SoundCond);
            UseSofits = r.Int("Settings", "UseSofits", UseSofits);
            UseAddScript = r.Bool("Settings", "UseAddScript", UseAddScript);
            Device = r.Byte("Settings", "Device", Device);
            // Device 3 switches azimuth on; nothing here switches it off.
            if (Device == 3) UseAzimuth = true;
            UseCalendar = r.Bool("Settings", "UseCalendar", UseCalendar);
            UseExtSound = r.Bool("Settings", "UseExtSound", UseExtSound);
            UseDisplay = r.Bool("Settings", "UseDisplay", UseDisplay);
            Server = r.Bool("Settings", "Server", Server);
            UseStopScript = r.Bool("Settings", "UseStopScript", UseStopScript);
            UseSpCity = r.Bool("Settings", "UseSpCity", UseSpCity);
            PreferedFont8 = r.Int("Settings", "PreferedFont8", PreferedFont8);
            PreferedFont16 = r.Int("Settings", "PreferedFont16", PreferedFont16);
            PreferedFont32 = r.Int("Settings", "PreferedFont32", PreferedFont32);
            for (int n = 0; n < kBoardCount; ++n) {
                const std::string s = "Tablo" + std::to_string(n);
                TBoardProfile& b = Boards[n];
                b.Length = r.Byte(s.c_str(), "Length", b.Length);
                b.Height = r.Byte(s.c_str(), "Height", b.Height);
                // These default to off rather than to the current value. A section without
                // NumberSofit therefore clears the number sofit the constructor gave slot 0.
                b.Color = r.Bool(s.c_str(), "Color", false);
                b.IsInner = r.Bool(s.c_str(), "IsInner", b.IsInner);
                b.Name = ini.ReadString(s, "Name", b.Name);
                b.SofitWidth = r.Byte(s.c_str(), "SofitWidth", 0);
                b.NumberSofit = r.Bool(s.c_str(), "NumberSofit", false);
                // A zero height empties the slot, whatever Length said.
                if (b.Height == 0) b.Length = 0;
                if (b.NumberSofit || UseSofits == 0) b.SofitWidth = 0;
                if (UseSofits == 0) b.NumberSofit = false;
            }
            r.Color("GridBackColor", GridBackColor);
            r.Color("GridTextColor", GridTextColor);
            r.Color("GridNoCoordBackColor", GridNoCoordBackColor);
            r.Color("GridNoCoordTextColor", GridNoCoordTextColor);
        } else {
            const char* keys[3] = {"Front", "Side", "Back"};
            for (int i = 0; i < 3; ++i) {
                // The legacy keys hold half the module count, doubled in long long. Front=100
                // gives 200. Front=128 gives 256, which is reported as "[Settings] Front=128", and
                // the old length stays.
                const long long v = ini.ReadInteger("Settings", keys[i], Boards[i].Length / 2) * 2LL;
                if (v < 0 || v > 255)
                    r.Problem(std::string("[Settings] ") + keys[i] + "=" + std::to_string(v / 2));
                else
                    Boards[i].Length = static_cast<uint8_t>(v);
            }
            Boards[3].Length = r.Byte("Settings", "Inner", Boards[3].Length);
            Boards[3].Color = r.Bool("Settings", "ClrInner", Boards[3].Color);
            SoundCond = r.Bool("Settings", "SoundCond", SoundCond);
            UseSofits = r.Int("Settings", "UseSofits", UseSofits);
            UseAddScript = r.Bool("Settings", "UseAddScript", UseAddScript);
        }
        if (!r.Problems().empty()) {
            std::string text =
                "Файл " + PathForMessage(iniPath) + ": значения вне допустимых пределов оставлены по умолчанию:";
            for (const auto& p : r.Problems()) text += "\n" + Cp1251ToUtf8(p);
            reporter.Warning(text);
        }
    }
    // Cleared first, so a missing integral.add, or one whose read raises TError, leaves no bytes
    // from an earlier Load.
    IntegralAddText.clear();
    if (!integralAddPath.empty() && std::filesystem::is_regular_file(integralAddPath, ec)) {
        try {
            IntegralAddText = ReadFileBytes(integralAddPath);
        } catch (const TError& e) {
            reporter.Warning(e.what());
        }
    }
    UseVideo = UseDisplay;
}

DeviceProfile DeviceProfile::ForProgramDir(const std::filesystem::path& programDir,
                                           const std::filesystem::path& profileFile, TReporter& reporter) {
    DeviceProfile p;
    // integral.add always comes from the program folder, even when profileFile names another
    // profile.
    p.Load(profileFile.empty() ? programDir / "Tablo.ini" : profileFile, programDir / "integral.add", reporter);
    return p;
}

}  // namespace tablo
