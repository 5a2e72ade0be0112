#pragma once
// The command bytes of a board program, shared by the encoder that writes programs and the player that
// shows them.
#include <cstdint>

namespace tablo {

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
// Glyph numbers from 250 on would read as command bytes.
constexpr int kMaxProgramGlyph = 249;

}  // namespace tablo
