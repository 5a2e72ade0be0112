#pragma once
// The brightness dialog's lists of "5%" … "100%": item i stands for the device level i of BrightnessLevels.
#include <cstdint>
#include <string>

namespace tablo {

inline constexpr int kBrightnessSteps = 20;

// "5%" for item 0 … "100%" for item 19.
std::string BrightnessStepText(int step);
// The level stored for a list's item; no selection (or an item outside the list) stores full brightness, 70.
uint8_t BrightnessLevelOfChoice(int step);

}  // namespace tablo
