#pragma once
// The installation the program prepares files for: the eight board slots and the controller's optional
// features. Read once at start-up from Tablo.ini and integral.add in the program folder; never written.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tablo {

class TReporter;

constexpr int kBoardCount = 8;

struct TColor {
    uint8_t r = 0, g = 0, b = 0;
    std::string ToHex() const;  // "#RRGGBB"
    friend bool operator==(const TColor&, const TColor&) = default;
};

struct TBoardProfile {
    uint8_t Length = 0;  // width in 8-pixel modules; 0 = no board in this slot
    uint8_t Height = 1;  // height in 8-pixel modules
    bool Color = false;
    bool IsInner = false;
    std::string Name;        // Windows-1251
    uint8_t SofitWidth = 0;  // route-number section width, 2-pixel units
    bool NumberSofit = false;

    bool Active() const { return Length > 0; }
    // Text width of the script editor in pixels.
    int TextWidth() const { return Length * 8 - SofitWidth * 2; }
};

class DeviceProfile {
public:
    DeviceProfile();  // the built-in profile: no active board, every feature off

    // Reads iniPath (when it exists) over the defaults, then integral.add of integralDir. Problems of
    // the file (byte fields out of range) are reported once as a warning; their fields keep defaults.
    void Load(const std::filesystem::path& iniPath, const std::filesystem::path& integralAddPath, TReporter& reporter);
    // The profile of a program folder: its Tablo.ini, or profileFile when given.
    static DeviceProfile ForProgramDir(const std::filesystem::path& programDir,
                                       const std::filesystem::path& profileFile, TReporter& reporter);

    std::array<TBoardProfile, kBoardCount> Boards;

    uint8_t Device = 2;
    bool UseAzimuth = false;
    bool SoundCond = false;
    int UseSofits = 0;
    bool UseAddScript = false;
    bool UseCalendar = false;
    bool UseExtSound = false;
    bool UseDisplay = false;
    bool UseVideo = false;
    bool Server = false;
    bool UseStopScript = false;
    bool UseSpCity = false;
    int PreferedFont8 = -1;
    int PreferedFont16 = -1;
    int PreferedFont32 = -1;
    TColor GridBackColor{0xFF, 0xFF, 0x80};
    TColor GridTextColor{0, 0, 0};
    TColor GridNoCoordBackColor{0xFF, 0xFF, 0x80};
    TColor GridNoCoordTextColor{0x80, 0, 0};
    std::string IntegralAddText;  // raw bytes of integral.add
    std::filesystem::path File;   // the profile file read; empty when none was (the built-in values)
};

}  // namespace tablo
