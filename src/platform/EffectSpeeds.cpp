#include "platform/EffectSpeeds.h"

#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"

namespace tablo {

const std::array<TEffectInfo, kEffectCount> kEffects = {{
    {"Бегущая строка", 5, 20, true},
    {"Бегущая строка с остановкой", 51, 20, true},
    {"Мгновенно", 4, 0, true},
    {"Выезд справа", 6, 11, true},
    {"Выезд слева", 7, 11, true},
    {"Выезд сверху", 8, 70, false},
    {"Выезд снизу", 9, 70, false},
    {"Шторка слева", 10, 11, true},
    {"Шторка справа", 11, 11, true},
    {"Шторка сверху", 12, 70, false},
    {"Шторка снизу", 13, 70, false},
    {"Скроллинг", 41, 90, false},
    {"Зафиксировать текст", 40, 0, true},
    {"Снять фиксацию", 39, 0, true},
}};

int EffectIndexOf(int code) {
    for (int i = 0; i < kEffectCount; ++i)
        if (kEffects[static_cast<size_t>(i)].code == code) return i;
    return -1;
}

TEffectSpeeds::TEffectSpeeds() {
    for (const auto& e : kEffects) table_[e.code] = e.defaultDelay;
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
    for (const auto& e : kEffects) {
        const std::string key = std::to_string(e.code);
        const auto text = ini.Read(kEffectSpeedsSection, key);
        if (!text) continue;
        const auto value = ParseInt(*text);
        if (!value || *value < 0 || *value > 255) {
            problems.push_back("Файл " + PathForMessage(file) + ": задержка эффекта " + key +
                               " не число от 0 до 255; взято значение по умолчанию " +
                               std::to_string(e.defaultDelay));
            continue;
        }
        table_[e.code] = static_cast<uint8_t>(*value);
    }
    return problems;
}

void TEffectSpeeds::Save(const std::filesystem::path& file) const {
    TIniFile ini(file);  // what is there already, so that foreign sections and keys survive
    for (const auto& e : kEffects) ini.WriteInteger(kEffectSpeedsSection, std::to_string(e.code), table_[e.code]);
    ini.Save();
}

void TEffectSpeeds::SetDelay(int code, int value) {
    if (EffectIndexOf(code) < 0) return;
    table_[static_cast<size_t>(code)] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

uint8_t TEffectSpeeds::FrameDelay(int code, int speed) const {
    const int v = Delay(code);
    int r = v;
    switch (speed) {
        case 0: r = v * 3 / 2; break;
        case 1: r = v * 5 / 4; break;
        case 2: r = v; break;
        case 3: r = v * 3 / 4; break;
        case 4: r = v / 2; break;
        default: break;
    }
    if (r <= 0) r = 1;
    if (r > 255) r = 255;
    return static_cast<uint8_t>(r);
}

}  // namespace tablo
