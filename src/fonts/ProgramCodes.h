#pragma once
// The vocabulary of board programs, shared by the script tools that write them and the player that shows
// them: command bytes, effect codes and the effect list, speed indexes, font selector bits and glyph
// limits.
#include <array>
#include <cstdint>

#include "platform/EffectSpeeds.h"

namespace tablo {

// ---- Command bytes ----
constexpr uint8_t kPrgBlock = 'B';
constexpr uint8_t kPrgBlockEnd = 'C';
constexpr uint8_t kPrgEnd = 250;
constexpr uint8_t kPrgFont = 251;
constexpr uint8_t kPrgColour = 252;
constexpr uint8_t kPrgWindow = 253;
constexpr uint8_t kPrgField = 254;
constexpr uint8_t kPrgTextEnd = 255;
constexpr uint8_t kPrgCommand = 0;  // 0 followed by 1 (text start), 3 (pause) or an effect code
constexpr uint8_t kPrgTextStart = 1;
constexpr uint8_t kPrgPause = 3;

// Data fields (254 n ...) drawn as one numbered glyph rather than as digits.
constexpr int kFieldWeekdayName = 64;  // glyph 1..7, Monday first
constexpr int kFieldMonthName = 65;    // glyph 1..12

// ---- Effect codes (the byte after 0) ----
constexpr uint8_t kEffectInstant = 4;         // "Мгновенно"
constexpr uint8_t kEffectRunning = 5;         // "Бегущая строка"
constexpr uint8_t kEffectRunningStop = 51;    // "Бегущая строка с остановкой"
constexpr uint8_t kEffectSlideRight = 6;      // "Выезд справа"; 6..13: slides and curtains
constexpr uint8_t kEffectSlideLeft = 7;       // "Выезд слева"
constexpr uint8_t kEffectSlideTop = 8;        // "Выезд сверху"
constexpr uint8_t kEffectSlideBottom = 9;     // "Выезд снизу"
constexpr uint8_t kEffectCurtainLeft = 10;    // "Шторка слева"
constexpr uint8_t kEffectCurtainRight = 11;   // "Шторка справа"
constexpr uint8_t kEffectCurtainTop = 12;     // "Шторка сверху"
constexpr uint8_t kEffectCurtainBottom = 13;  // "Шторка снизу"
constexpr uint8_t kEffectScrolling = 41;      // "Скроллинг"
constexpr uint8_t kEffectFix = 40;            // "Зафиксировать текст"
constexpr uint8_t kEffectUnfix = 39;          // "Снять фиксацию"

constexpr bool IsTransitionEffect(int code) { return code >= kEffectSlideRight && code <= kEffectCurtainBottom; }

// One entry of the effect list that the script editor offers, in list order.
struct TEffectInfo {
    const char* nameUtf8;  // "Бегущая строка", ...
    uint8_t code;
    bool onColourBoards;  // offered on colour boards
};
constexpr int kEffectCount = 14;
inline constexpr std::array<TEffectInfo, kEffectCount> kEffects = {{
    {"Бегущая строка", kEffectRunning, true},
    {"Бегущая строка с остановкой", kEffectRunningStop, true},
    {"Мгновенно", kEffectInstant, true},
    {"Выезд справа", kEffectSlideRight, true},
    {"Выезд слева", kEffectSlideLeft, true},
    {"Выезд сверху", kEffectSlideTop, false},
    {"Выезд снизу", kEffectSlideBottom, false},
    {"Шторка слева", kEffectCurtainLeft, true},
    {"Шторка справа", kEffectCurtainRight, true},
    {"Шторка сверху", kEffectCurtainTop, false},
    {"Шторка снизу", kEffectCurtainBottom, false},
    {"Скроллинг", kEffectScrolling, false},
    {"Зафиксировать текст", kEffectFix, true},
    {"Снять фиксацию", kEffectUnfix, true},
}};

// List index of an effect code; -1 for a code that is not in the list.
constexpr int EffectIndexOf(int code) {
    for (int i = 0; i < kEffectCount; ++i)
        if (kEffects[static_cast<size_t>(i)].code == code) return i;
    return -1;
}

// The frame-delay store keeps a default for every effect of the list, in the same order.
constexpr bool SameEffectsAsDelayStore() {
    if (kEffectDelays.size() != kEffects.size()) return false;
    for (size_t i = 0; i < kEffects.size(); ++i)
        if (kEffectDelays[i].code != kEffects[i].code) return false;
    return true;
}
static_assert(SameEffectsAsDelayStore(), "the effect list and the frame-delay defaults differ");

// ---- Speed indexes of a text (TEffectSpeeds::FrameDelay scales the delay by them) ----
constexpr int kSpeedVerySlow = 0;  // "Очень медленно"
constexpr int kSpeedSlow = 1;      // "Медленно"
constexpr int kSpeedNormal = 2;    // "Нормально"
constexpr int kSpeedFast = 3;      // "Быстро"
constexpr int kSpeedVeryFast = 4;  // "Очень быстро"

// ---- Font selector of board programs and board texts ----
using TFontSelector = uint16_t;
constexpr TFontSelector kFontNumberMask = 0x3F;     // bits 0..5: font number in the library
constexpr TFontSelector kFontVariableWidth = 0x40;  // bit 6: a glyph byte 0xAA ends the glyph
constexpr TFontSelector kFontLowerLine = 0x80;      // bit 7: with bit 8, the lower of two lines
constexpr TFontSelector kFontTwoLine = 0x100;       // bit 8: two-line placement (drawing only)
constexpr uint8_t kVariableWidthEnd = 0xAA;         // end-of-glyph column of variable-width glyphs
// Fonts the selector reaches: the library loads no more, scripts map no more.
constexpr int kMaxLibraryFonts = kFontNumberMask + 1;

constexpr int FontNumberOf(TFontSelector selector) { return selector & kFontNumberMask; }

// ---- Glyph limits ----
constexpr int kMaxGlyphs = 255;  // glyphs a font holds
// Glyph numbers from 250 on would read as command bytes: a program holds glyphs 1..249, and the font
// editor and importer warn about fonts with more.
constexpr int kMaxProgramGlyph = kPrgEnd - 1;

}  // namespace tablo
