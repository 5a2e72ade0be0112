// The script editor's dialogs on their own: the block parameters, the scrolling lines and the effect
// speeds, their controls set as a user sets them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "QtSupport.h"
#include "fonts/FontsLib.h"
#include "ui/dialogs/BlockParams.h"
#include "ui/dialogs/Config.h"
#include "ui/dialogs/Scrolling.h"

namespace tablo {
namespace {

// The pause word of 2 seconds and 40 hundredths opens as those two values in the spin boxes.
TEST(ScriptDialogs, BlockParametersClampTheirEntries) {
    test::EnsureQtApp();
    TfrmBlockParams dialog({kSpeedSlow, PauseWord(2, 40)});
    EXPECT_EQ(dialog.findChild<QSpinBox*>("seSec")->value(), 2);
    EXPECT_EQ(dialog.findChild<QSpinBox*>("seHund")->value(), 40);
    dialog.findChild<QComboBox*>("cbSpeed")->setCurrentIndex(kSpeedVeryFast);
    // Values beyond the boxes' ranges are clamped, 300 to 255 seconds and 150 to 99 hundredths, so
    // the pause is 255 × 256 + 99 = 65379.
    dialog.findChild<QSpinBox*>("seSec")->setValue(300);
    dialog.findChild<QSpinBox*>("seHund")->setValue(150);
    EXPECT_EQ(dialog.Params().speed, kSpeedVeryFast);
    EXPECT_EQ(dialog.Params().pause, 255 * 256 + 99);
}

TEST(ScriptDialogs, ScrollingKeepsTheLinesAsBoardTextsAndRefusesFontsTallerThanTheBoard) {
    test::EnsureQtApp();
    TFontsLib fonts;
    // Fonts 8, 16 and 32 high against a board 16 high.
    for (int h : {8, 16, 32}) {
        TMyFont font(8, h);
        font.SetName(std::to_string(h));
        font.AddChar('A', false);
        fonts.AddFont(std::move(font));
    }
    TfrmScrolling dialog({{"/EAB", "", "C"}, 1, kSpeedFast}, fonts, 16);
    auto* list = dialog.findChild<QListWidget*>("lbFonts");
    // A font as high as the board can be chosen; only a taller one is disabled.
    EXPECT_TRUE(list->item(1)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(list->item(2)->flags() & Qt::ItemIsEnabled);
    // Accepted unchanged: the same lines, font and speed.
    const TScrolling same = dialog.Scrolling();
    EXPECT_EQ(same.lines, (std::vector<std::string>{"/EAB", "", "C"}));
    EXPECT_EQ(same.font, 1);
    EXPECT_EQ(same.speed, kSpeedFast);
    // Two typed lines become two board texts, and choosing row 0 sets font 0.
    dialog.findChild<QPlainTextEdit*>("meLines")->setPlainText("Один\nДва");
    list->setCurrentRow(0);
    EXPECT_EQ(dialog.Scrolling().lines.size(), 2u);
    EXPECT_EQ(dialog.Scrolling().font, 0);
}

TEST(ScriptDialogs, EffectSpeedsAreEnteredWithinOneTo255) {
    test::EnsureQtApp();
    TEffectSpeeds speeds;
    TfrmConfig dialog(speeds);
    auto* list = dialog.findChild<QListWidget*>("lbEffects");
    auto* field = dialog.findChild<QLineEdit*>("edDelay");
    ASSERT_EQ(list->count(), kEffectCount);
    list->setCurrentRow(1);
    // The effect code is read from the item's data, not taken from the row number.
    const int code = list->item(1)->data(Qt::UserRole).toInt();
    // A number above 255 is stored as 255, and 0 or text that is not a number as 1; the field is
    // rewritten with the value stored.
    for (const auto& [typed, stored] :
         std::vector<std::pair<QString, int>>{{"300", 255}, {"0", 1}, {"abc", 1}, {"17", 17}}) {
        field->setText(typed);
        dialog.ApplyEntry();
        EXPECT_EQ(dialog.Speeds().Delay(code), stored) << typed.toStdString();
        EXPECT_EQ(field->text(), QString::number(stored));
    }
    // The dialog edits its own copy of the speeds.
    EXPECT_EQ(speeds.Delay(code), TEffectSpeeds().Delay(code));  // the caller's table is untouched
}

}  // namespace
}  // namespace tablo
