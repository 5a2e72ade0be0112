#pragma once
// Small fonts and profiles for the encoder and generation tests, made in memory.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/DeviceProfile.h"
#include "fonts/FontsLib.h"
#include "fonts/MyFont.h"
#include "platform/Text.h"

namespace tablo::test {

// A font whose glyphs are the characters of chars in that order (glyph number = position + 1), then
// the Alt glyphs of altKeys. Bitmaps are clear.
inline TMyFont MakeFont(std::string_view name, int width, int height, std::string_view chars,
                        std::string_view altKeys = {}) {
    TMyFont f(width, height);
    f.SetName(name);
    for (unsigned char c : chars) f.AddChar(c, false);
    for (unsigned char c : altKeys) f.AddChar(c, true);
    return f;
}

// Bytes as a string, for comparing programs.
inline std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(static_cast<unsigned char>(b)));
    return s;
}

inline TBoardProfile Board(int length, int height, std::string_view name = "T") {
    TBoardProfile b;
    b.Length = static_cast<uint8_t>(length);
    b.Height = static_cast<uint8_t>(height);
    b.Name = std::string(name);
    return b;
}

}  // namespace tablo::test
