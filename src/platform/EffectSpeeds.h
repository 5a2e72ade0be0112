#pragma once
// The effects of board scripts and their frame-delay table: the milliseconds a board waits between two
// frames of an effect, one byte per effect code. The table is one store for the installation, the file
// "effects.ini" in the program folder (section [Effects], one key per effect code in decimal); keys the
// file lacks keep the built-in defaults. The encoder scales a table value by the speed of a text
// (FrameDelay) when it writes a board program.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tablo {

// The default frame delay (ms) of every effect code of board programs, in the order of the script
// editor's effect list (which fonts/ProgramCodes.h keeps, with the names; it checks that the two agree).
struct TEffectDelay {
    uint8_t code;
    uint8_t defaultDelay;
};
inline constexpr std::array<TEffectDelay, 14> kEffectDelays = {{
    {5, 20},
    {51, 20},
    {4, 0},
    {6, 11},
    {7, 11},
    {8, 70},
    {9, 70},
    {10, 11},
    {11, 11},
    {12, 70},
    {13, 70},
    {41, 90},
    {40, 0},
    {39, 0},
}};

constexpr const char* kEffectSpeedsFile = "effects.ini";
constexpr const char* kEffectSpeedsSection = "Effects";

class TEffectSpeeds {
public:
    // The built-in defaults.
    TEffectSpeeds();

    // Reads the file over the defaults; a missing file keeps them all. A value that is not a number in
    // 0..255 keeps its default. Returns the problems found (UTF-8 texts naming the file), empty when
    // none; a file that cannot be read is one such problem.
    std::vector<std::string> Load(const std::filesystem::path& file);
    // Writes the fourteen values into the file (other sections and keys of it survive), atomically;
    // raises TError naming the file on failure.
    void Save(const std::filesystem::path& file) const;

    // The table value of an effect code (0 for codes outside the effect list).
    uint8_t Delay(int code) const { return code >= 0 && code < 256 ? table_[static_cast<size_t>(code)] : 0; }
    // Sets the value of a code of the effect list (others are ignored); clamped to 0..255.
    void SetDelay(int code, int value);

    // The frame delay a program gets for an effect at a speed index: 0 "Очень медленно" x 3/2,
    // 1 "Медленно" x 5/4, 2 "Нормально" x 1, 3 "Быстро" x 3/4, 4 "Очень быстро" x 1/2 (integer
    // division; another index leaves the value as it is); then 0 becomes 1 and above 255 becomes 255.
    uint8_t FrameDelay(int code, int speed) const;

    friend bool operator==(const TEffectSpeeds&, const TEffectSpeeds&) = default;

private:
    std::array<uint8_t, 256> table_{};
};

}  // namespace tablo
