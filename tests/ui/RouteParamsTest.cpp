// The route parameter dialog and the colour dialog: the name limit of an edit, the passage names written
// back (the backward passage swapped), the section lists with and without route-number sections, the
// colour choosers of a board colour value, the boards that get a tab, and the palette of the colour codes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "QtSupport.h"
#include "fonts/FontsLib.h"
#include "platform/Text.h"
#include "routedata/Route.h"
#include "ui/QtText.h"
#include "ui/dialogs/BusNum.h"
#include "ui/dialogs/ColorConfig.h"
#include "ui/widgets/AltLineEdit.h"
#include "ui/widgets/ColorsPreview.h"
#include "ui/widgets/TabloColors.h"

namespace tablo {
namespace {

// Looks up a line edit among the dialog's children by its object name; Qt's findChild gives null
// when no child has that name, so a misspelt name fails at the call that uses the result.
QLineEdit* Field(QWidget& w, const char* name) { return w.findChild<QLineEdit*>(name); }

// A front board with colours, a one-row interior board with colours (no tab) and a two-row one (a tab).
DeviceProfile ColourProfile(int useSofits) {
    DeviceProfile profile;
    // The front board's last field is set only when useSofits is positive, so it switches together
    // with the profile's UseSofits; slots 0, 3 and 4 are filled and the other boards keep their
    // defaults.
    profile.UseSofits = useSofits;
    profile.Boards[0] = {20, 2, true, false, Cp("Лобовое табло"), 0, useSofits > 0};
    profile.Boards[3] = {16, 1, true, true, Cp("Салонное табло"), 0, false};
    profile.Boards[4] = {8, 2, true, true, Cp("Дополнительное табло 1"), 0, false};
    return profile;
}

// Each test builds its dialog on the Qt application made in SetUp, and the empty font library here
// lives as long as the test.
struct RouteParams : ::testing::Test {
    void SetUp() override { test::EnsureQtApp(); }
    TFontsLib fonts;
};

TEST_F(RouteParams, AnEditCutsTheNameToNineteenLessTheNumberAStoredNameStaysWhole) {
    TRouteParams params;
    params.number = "25";
    params.name = Cp("Проспект Ветеранов 1");  // 20 characters, more than 19 - 2
    const DeviceProfile profile;
    // The 16 passed here is the count the label reports; the 20-character name exceeds it by 4,
    // which the label shows.
    TfrmBusNum dialog(params, profile, fonts, 16, nullptr);
    // A name that comes with the parameters is shown whole on opening, although it is longer than
    // the edit limit.
    EXPECT_EQ(Field(dialog, "edName")->text(), "Проспект Ветеранов 1");
    EXPECT_EQ(dialog.findChild<QLabel*>("lbNameLimit")->text(), "на табло: 16 символов, лишних символов: 4");
    Field(dialog, "edFirst0")->setText("Купчино");
    // An edit to another field leaves the stored name uncut.
    EXPECT_EQ(dialog.Params().name, params.name);

    struct Step {
        const char* field;
        QString text;
        QString name;
        int limit;
    };
    // The limit is 19 less the number's length: "1234" gives 15 and cuts the name to its first 15
    // characters; "12" gives 17 but does not restore the cut characters; the full name typed again
    // is cut to 17.
    const Step steps[] = {
        {"edNumber", "1234", "Проспект Ветера", 15},
        {"edNumber", "12", "Проспект Ветера", 17},
        {"edName", "Проспект Ветеранов 1", "Проспект Ветерано", 17},
        // An Alt pair (marker and letter) is not split: a cut between them drops the marker too.
        {"edName", QString("Проспект Ветер") + QChar(0x2022) + "Nа", QString("Проспект Ветер") + QChar(0x2022) + "Nа",
         17},
        {"edNumber", "1234", "Проспект Ветер", 15},
    };
    // Each step sets one field as a user types it, then checks the name as the edit now holds it
    // and the limit that follows from the number.
    for (const Step& s : steps) {
        Field(dialog, s.field)->setText(s.text);
        EXPECT_EQ(Field(dialog, "edName")->text(), s.name) << s.field << " " << s.text.toStdString();
        EXPECT_EQ(dialog.NameLimit(), s.limit);
    }
    // The parameters take the name as last cut: 14 characters, the marker dropped with the letter
    // it belongs to.
    EXPECT_EQ(dialog.Params().name, Cp("Проспект Ветер"));
    // When the name fits within the 16 board characters, the excess part of the label is left off.
    EXPECT_EQ(dialog.findChild<QLabel*>("lbNameLimit")->text(), "на табло: 16 символов");
}

TEST_F(RouteParams, TheBackwardPassageTakesTheNamesSwappedAndOnlyAChangeMarksTheRoute) {
    TRoute route;
    const DeviceProfile profile;
    // A board length of 0 hides the limit label, so there is no label to keep up to date.
    TfrmBusNum dialog(TRouteParams::Of(route), profile, fonts, 0, nullptr);
    EXPECT_TRUE(dialog.findChild<QLabel*>("lbNameLimit")->isHidden());
    Field(dialog, "edNumber")->setText("27");
    Field(dialog, "edFirst0")->setText("Купчино");
    Field(dialog, "edLast0")->setText("Рыбацкое");
    // The third language entry of the last stop, left empty in the first stop.
    Field(dialog, "edLast2")->setText("Rybatskoe");
    // The name picture shows the name field that last took the focus.
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(Field(dialog, "edLast2"), &focus);
    EXPECT_EQ(dialog.ShownNameField(), dialog.findChild<TAltLineEdit*>("edLast2"));
    // Cleared first so that the check after ApplyTo shows that this apply set the flag.
    route.SetModified(false);
    dialog.Params().ApplyTo(route, profile);
    EXPECT_TRUE(route.Modified());
    EXPECT_EQ(route.Number(), "27");
    EXPECT_EQ(route.Passage(0).First, TLangStrings({Cp("Купчино"), "", ""}));
    EXPECT_EQ(route.Passage(0).Last, TLangStrings({Cp("Рыбацкое"), "", "Rybatskoe"}));
    // The backward passage gets the forward names swapped: its first stop is the forward last
    // stop, every language entry included.
    EXPECT_EQ(route.Passage(1).First, TLangStrings({Cp("Рыбацкое"), "", "Rybatskoe"}));
    EXPECT_EQ(route.Passage(1).Last, TLangStrings({Cp("Купчино"), "", ""}));

    // Parameters read from the route itself and applied back change nothing, so the route stays
    // unmodified.
    route.SetModified(false);
    TRouteParams::Of(route).ApplyTo(route, profile);
    EXPECT_FALSE(route.Modified());
}

TEST_F(RouteParams, SectionListsOnlyWithRouteNumberSectionsOtherwiseColorsStay) {
    // Runs once without route-number sections and once with them, on the same route colours 3 and
    // 4.
    for (const int useSofits : {0, 1}) {
        SCOPED_TRACE(useSofits);
        const DeviceProfile profile = ColourProfile(useSofits);
        TRoute route;
        route.SetColor0(3);
        route.SetColor1(4);
        TfrmBusNum dialog(TRouteParams::Of(route), profile, fonts, 0, nullptr);
        auto* left = dialog.findChild<QComboBox*>("cbColor0");
        auto* right = dialog.findChild<QComboBox*>("cbColor1");
        // The left chooser is hidden when the profile has no sections, and the right one still
        // shows the route's colour 4 by name.
        EXPECT_EQ(left->isHidden(), useSofits == 0);
        EXPECT_EQ(right->currentText(), "Зеленый");
        EXPECT_TRUE(Field(dialog, "edSpCity")->isHidden());
        // The choosers are moved in both cases, but the route takes their values only with
        // sections; without them it keeps 3 and 4.
        left->setCurrentIndex(1);
        right->setCurrentIndex(5);
        dialog.Params().ApplyTo(route, profile);
        EXPECT_EQ(route.Color0(), useSofits ? 1 : 3);
        EXPECT_EQ(route.Color1(), useSofits ? 5 : 4);
        // The sample: the front board, its number on the sections in the section colours.
        EXPECT_EQ(dialog.SampleSlot(), 0);
        EXPECT_EQ(dialog.Sample()->SofitKind(),
                  useSofits ? TColorsPreview::TSofitKind::Number : TColorsPreview::TSofitKind::None);
        // With sections the left colour is the chooser's colour 1, blue as SectionColor(1) gives;
        // without them it is the route's colour 3, red.
        EXPECT_EQ(dialog.Sample()->LeftColor(), useSofits ? QColor(0, 0, 255) : SectionColor(3));
    }
}

TEST_F(RouteParams, TheChoosersShowTheFourCodesAndOkComposesThemBack) {
    const DeviceProfile profile = ColourProfile(1);
    TRoute route;
    // The front board value splits byte by byte, highest first, into the codes 0x3D = 61, 0, 0x0C
    // = 12 and 0.
    route.SetBoardColor(0, 0x3D000C00);
    route.SetBoardColor(3, 0x01020304);
    TfrmBusNum dialog(TRouteParams::Of(route), profile, fonts, 0, nullptr);
    // Code 61 is binary 111101: red 01 gives 76, green 11 and blue 11 give 255 each.
    EXPECT_EQ(dialog.Sample()->NumberColor(), QColor(76, 255, 255));
    int tabs = -1;
    // The hook gets the built colour dialog in place of showing it; it returns true, and the board
    // colours checked after ChooseColors are the ones it leaves.
    dialog.RunColorConfig = [&](TfrmColorConfig& colors) {
        tabs = colors.Tabs()->count();
        EXPECT_EQ(colors.Tabs()->tabText(0), "Лобовое табло");
        EXPECT_EQ(colors.Tabs()->tabText(1), "Дополнительное табло 1");
        // A board with one row gets no panel and no tab, so of the three boards only the front and
        // the two-row additional board are counted.
        EXPECT_EQ(colors.Panel(3), nullptr);  // interior, one row
        TTabloColors* front = colors.Panel(0);
        EXPECT_EQ(front->Codes(), (std::array<int, 4>{61, 0, 12, 0}));
        // Accepting with no change composes the same value back.
        colors.accept();
        EXPECT_EQ(colors.Colors()[0], 0x3D000C00u);
        // Index 5 goes into the lowest byte and index 48 (0x30) into the second highest, giving
        // 0x3D300C05 below.
        front->Chooser(TTabloColors::TextBack)->setCurrentIndex(5);
        front->Chooser(TTabloColors::NumberBack)->setCurrentIndex(48);
        colors.accept();
        return true;
    };
    dialog.ChooseColors();
    EXPECT_EQ(tabs, 2);
    const TRouteParams params = dialog.Params();
    EXPECT_EQ(params.boardColors[0], 0x3D300C05u);
    // A board without a tab keeps its value untouched.
    EXPECT_EQ(params.boardColors[3], 0x01020304u);
    // Code 5 is binary 000101: red 01 and green 01 give 76 each, blue 00 gives 0.
    EXPECT_EQ(dialog.Sample()->TextBackColor(), QColor(76, 76, 0));
    // The highest byte stays 0x3D, so the number colour does not change.
    EXPECT_EQ(dialog.Sample()->NumberColor(), QColor(76, 255, 255));
}

TEST(RouteColors, PaletteAndSectionColours) {
    struct Case {
        int code;
        QColor color;
    };
    // Two bits a channel, red lowest: 0.3 of 255 is 76, 0.7 is 178.
    const Case codes[] = {{0, {0, 0, 0}},      {1, {76, 0, 0}},      {7, {255, 76, 0}},    {12, {0, 255, 0}},
                          {34, {178, 0, 178}}, {61, {76, 255, 255}}, {63, {255, 255, 255}}};
    // Code 34 is binary 100010: red 10 gives 178, green 00 gives 0, blue 10 gives 178; code 7
    // gives red 11, 255, and green 01, 76.
    for (const Case& c : codes) EXPECT_EQ(ColorOfCode(c.code), c.color) << c.code;
    // Section colours are a fixed list for codes 1 to 5, apart from the two-bit palette.
    const Case sections[] = {
        {1, {0, 0, 255}}, {2, {255, 255, 0}}, {3, {255, 0, 0}}, {4, {0, 255, 0}}, {5, {255, 255, 255}}};
    for (const Case& c : sections) EXPECT_EQ(SectionColor(c.code), c.color) << c.code;
    // Code 0 stands for no section colour and gives an invalid QColor.
    EXPECT_FALSE(SectionColor(0).isValid());
}

}  // namespace
}  // namespace tablo
