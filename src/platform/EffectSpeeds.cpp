/*
 * Holds one delay per effect code in table_, starting from the defaults in kEffectDelays. Load
 * overrides these delays from an INI section and reports bad values without stopping. Save writes
 * every delay back into the same file. FrameDelay scales a delay by a speed step.
 */
#include "platform/EffectSpeeds.h"

#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"

namespace tablo {

namespace {

bool InEffectList(int code) {
    for (const auto& e : kEffectDelays)
        if (e.code == code) return true;
    return false;
}

}  // namespace

TEffectSpeeds::TEffectSpeeds() {
    for (const auto& e : kEffectDelays) table_[e.code] = e.defaultDelay;
}

std::vector<std::string> TEffectSpeeds::Load(const std::filesystem::path& file) {
    std::vector<std::string> problems;
    TIniFile ini;
    try {
        ini = TIniFile(file);
    } catch (const std::exception& e) {
        problems.push_back(e.what());
        return problems;
    }
    for (const auto& e : kEffectDelays) {
        const std::string key = std::to_string(e.code);
        const auto text = ini.Read(kEffectSpeedsSection, key);
        // A missing key keeps the current delay for that code.
        if (!text) continue;
        const auto value = ParseInt(*text);
        // Values outside 0 to 255 do not fit the byte-wide table, so they are reported and the
        // entry keeps its present value.
        if (!value || *value < 0 || *value > 255) {
            problems.push_back("Файл " + PathForMessage(file) + ": задержка эффекта " + key +
                               " не число от 0 до 255; взято значение по умолчанию " + std::to_string(e.defaultDelay));
            continue;
        }
        table_[e.code] = static_cast<uint8_t>(*value);
    }
    return problems;
}

void TEffectSpeeds::Save(const std::filesystem::path& file) const {
    TIniFile ini(file);  // what is there already, so that foreign sections and keys survive
    for (const auto& e : kEffectDelays) ini.WriteInteger(kEffectSpeedsSection, std::to_string(e.code), table_[e.code]);
    ini.Save();
}

void TEffectSpeeds::SetDelay(int code, int value) {
    // Codes not in kEffectDelays are ignored. Values are clamped, so 300 is stored as 255 and -5
    // as 0.
    if (!InEffectList(code)) return;
    table_[static_cast<size_t>(code)] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

uint8_t TEffectSpeeds::FrameDelay(int code, int speed) const {
    const int v = Delay(code);
    int r = v;
    switch (speed) {
        // Speeds 0 to 4 run from the longest delay to the shortest: for a delay of 40 they give
        // 60, 50, 40, 30 and 20. Any other speed keeps the delay as it is.
        case 0: r = v * 3 / 2; break;
        case 1: r = v * 5 / 4; break;
        case 2: r = v; break;
        case 3: r = v * 3 / 4; break;
        case 4: r = v / 2; break;
        default: break;
    }
    // A result of 0, as for delay 1 at speed 4 (1/2 = 0), is raised to 1. A result over 255, as
    // for delay 200 at speed 0 (300), is cut to 255.
    if (r <= 0) r = 1;
    if (r > 255) r = 255;
    return static_cast<uint8_t>(r);
}

}  // namespace tablo
