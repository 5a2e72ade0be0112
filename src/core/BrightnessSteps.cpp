/*
 * Turns brightness list items into percent labels and stored device levels.
 */
#include "core/BrightnessSteps.h"

#include "core/Setup.h"

namespace tablo {

// Item 3 gives "20%".
std::string BrightnessStepText(int step) { return std::to_string((step + 1) * 5) + "%"; }

uint8_t BrightnessLevelOfChoice(int step) {
    if (step < 0 || step >= kBrightnessSteps) return 70;
    return BrightnessLevels[step];
}

}  // namespace tablo
