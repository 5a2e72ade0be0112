/*
 * These tests map between the brightness levels stored in the setup and the percent steps of a
 * choice list, in both directions.
 */
#include <gtest/gtest.h>

#include "core/BrightnessSteps.h"
#include "core/Setup.h"

using namespace tablo;

namespace {

// A stored level opens as its list item and is saved back as that item's level.
TEST(BrightnessSteps, StoredLevelOpensAsItemAndSavesBack) {
    struct Case {
        int stored;
        const char* shown;
        int saved;
    };
    // Levels between steps open at a step and save back as that step's level. Both 5 and 0 open as
    // "5%" and save as 4.
    for (const Case& c : {Case{38, "60%", 38}, Case{5, "5%", 4}, Case{4, "5%", 4}, Case{70, "100%", 70},
                          Case{65, "95%", 65}, Case{0, "5%", 4}}) {
        const int step = BrightnessStepOfLevel(static_cast<uint8_t>(c.stored));
        EXPECT_EQ(BrightnessStepText(step), c.shown) << c.stored;
        EXPECT_EQ(BrightnessLevelOfChoice(step), c.saved) << c.stored;
    }
}

// No selection (-1) and step 20, past the last step 19, both save full level 70.
TEST(BrightnessSteps, NoSelectionSavesFullBrightness) {
    EXPECT_EQ(BrightnessLevelOfChoice(-1), 70);
    EXPECT_EQ(BrightnessLevelOfChoice(20), 70);
    EXPECT_EQ(BrightnessLevelOfChoice(0), 4);
}

}  // namespace
