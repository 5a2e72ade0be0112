// The template dialog and the language text template dialog: the templates changed through their controls,
// stored and saved with "Ок" and seen in generated routes, left alone with "Отмена".
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "QtSupport.h"
#include "platform/Text.h"
#include "routedata/Route.h"
#include "routedata/SoundTemplate.h"
#include "scripts/Generation.h"
#include "startup/Startup.h"
#include "ui/QtText.h"
#include "ui/dialogs/LanguagesTemplates.h"
#include "ui/dialogs/TemplateConfig.h"
#include "ui/widgets/AltLineEdit.h"
#include "ui/widgets/InnerTabloTempl.h"
#include "ui/widgets/PlayListEditor.h"
#include "ui/widgets/TabloTempl.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::Q;

constexpr int kRear = 2, kInterior = 3;  // the demo's rear and interior boards
const char* const kGong = "%0.\\Sounds\\service\\gong.mp3";

// The scripts of every stop of Route1 and the event playlists of its stops, generated with setup.
struct TGenerated {
    std::vector<std::string> scripts, stopSounds;
    bool operator==(const TGenerated&) const = default;
};

TGenerated Generate(test::TEditorFixture& f, const TSetup& setup) {
    TRoute route;
    EXPECT_EQ(route.Load(f.work / "Route1.bus", &f.app->Stops(), f.reporter), TRouteLoad::Ok);
    TScriptGenerator gen(f.app->Profile(), setup, f.app->Fonts(), f.app->EffectSpeeds(), f.reporter);
    gen.GenerateRouteScripts(route);
    ApplySoundTemplates(route, setup);
    TGenerated out;
    for (int k = 0; k < route.Passage(0).Count(); ++k) {
        out.scripts.push_back(route.Stop(0, k).Script);
        for (const std::string& s : route.EventPlayList(0, k, 2).StoredTexts()) out.stopSounds.push_back(s);
    }
    return out;
}

// Edits every kind of template through the controls: a gong at the end of "Остановка", the rear board
// to the end stop, one interior line, the language fields.
void EditEverything(test::TEditorFixture& f, TfrmTemplateConfig& dialog) {
    dialog.SoundPanel(2)->ChooseSounds = [&](bool current, bool next, bool) {
        EXPECT_TRUE(current && next);  // the stop event may name both stops' sounds
        return QStringList{Q(f.work / "Sounds" / "service" / "gong.mp3")};
    };
    dialog.SoundPanel(2)->Add();
    dialog.BoardPanel(kRear)->Layout(2)->click();
    dialog.EditTexts = [](int board, int event, TEventTexts& texts) {
        EXPECT_EQ(board, kInterior);
        EXPECT_EQ(event, 2);
        texts[0][0] = {"%stop%!", 25};
        return true;
    };
    dialog.InnerPanel(kInterior)->EventButton(2)->click();
    dialog.MaxLangsField()->setValue(2);
    dialog.LangPauseField()->setValue(4);
}

TEST(TemplateConfig, OkStoresSavesAndGenerationFollows) {
    test::TEditorFixture f;
    TSetup& setup = f.app->Setup();
    const TGenerated before = Generate(f, setup);
    // What a generation gives with the edits made by hand.
    TSetup expected(f.app->Profile(), setup.ProgramDir, f.reporter);
    expected.Load();
    expected.SoundTemplates[2].push_back(kGong);
    expected.ScriptTemplates[kRear].Type = 2;
    expected.ScriptTemplates[kInterior].StrTemplates[2][0][0] = {"%stop%!", 25};
    expected.MaxLangs = 2;
    expected.LangPause = 4;

    TfrmTemplateConfig dialog(*f.app);
    EXPECT_EQ(dialog.Boards()->count(), 4);  // the demo's four boards; the empty slots get no tab
    EditEverything(f, dialog);
    EXPECT_EQ(setup.ScriptTemplates[kRear].Type, 3);  // nothing reaches the settings before "Ок"
    ASSERT_TRUE(dialog.Apply(f.reporter));

    EXPECT_EQ(setup.SoundTemplates[2].back(), kGong);
    EXPECT_EQ(setup.ScriptTemplates[kRear].Type, 2);
    EXPECT_EQ(setup.ScriptTemplates[kRear].Options, 0);
    EXPECT_EQ(setup.ScriptTemplates[kInterior].Type, 5);
    EXPECT_EQ(setup.ScriptTemplates[5].Type, 0);
    EXPECT_EQ(setup.MaxLangs, 2);
    EXPECT_EQ(setup.LangPause, 4);
    const TGenerated after = Generate(f, setup);
    EXPECT_NE(after.scripts, before.scripts);
    EXPECT_EQ(after, Generate(f, expected));
    EXPECT_NE(std::find(after.stopSounds.begin(), after.stopSounds.end(), kGong), after.stopSounds.end());

    TStartupOptions options;
    options.programDir = f.program;
    TStartup again(options, f.reporter);  // Setup.cfg holds the same
    EXPECT_EQ(again.Setup().SoundTemplates, setup.SoundTemplates);
    EXPECT_EQ(again.Setup().ScriptTemplates[kInterior].StrTemplates, setup.ScriptTemplates[kInterior].StrTemplates);
    EXPECT_EQ(again.Setup().ScriptTemplates[kRear].Type, 2);
    EXPECT_EQ(again.Setup().LangPause, 4);
}

TEST(TemplateConfig, CancelAndUndoLeaveEverythingAsItWas) {
    test::TEditorFixture f;
    const fs::path cfg = f.work / "Setup.cfg";
    const std::string bytes = test::ReadFile(cfg);
    const TSetupConfig old = f.app->Setup();
    TfrmTemplateConfig dialog(*f.app);
    EditEverything(f, dialog);
    EXPECT_EQ(dialog.Result().ScriptTemplates[kRear].Type, 2);
    dialog.Undo().setIndex(0);  // every step undone in the dialog
    EXPECT_EQ(dialog.Result().ScriptTemplates[kRear].Type, 3);
    EXPECT_TRUE(dialog.Result().ScriptTemplates[kInterior].StrTemplates == old.ScriptTemplates[kInterior].StrTemplates);
    EXPECT_EQ(dialog.Sounds().PlayList(2).StoredTexts(), old.SoundTemplates[2]);
    dialog.Undo().setIndex(dialog.Undo().count());
    EXPECT_EQ(dialog.Result().ScriptTemplates[kInterior].StrTemplates[2][0][0].string, "%stop%!");
    EXPECT_TRUE(dialog.BoardPanel(kRear)->Layout(2)->isChecked());
    dialog.reject();

    const TSetupConfig& now = f.app->Setup();
    EXPECT_EQ(now.SoundTemplates, old.SoundTemplates);
    EXPECT_TRUE(now.ScriptTemplates[kInterior].StrTemplates == old.ScriptTemplates[kInterior].StrTemplates);
    EXPECT_EQ(now.ScriptTemplates[kRear].Type, 3);
    EXPECT_EQ(now.LangPause, old.LangPause);
    EXPECT_EQ(test::ReadFile(cfg), bytes);
}

TEST(TemplateConfig, LayoutChoicesEnableTheirOptions) {
    test::EnsureQtApp();
    TfTabloTempl panel;
    panel.SetTemplate(4, 0x1F);
    EXPECT_EQ(panel.Options(), 0x1F);
    auto enabled = [&](const char* name) { return panel.findChild<QWidget*>(name)->isEnabled(); };
    const struct {
        uint8_t type;
        const char* list;  // the list style clicked after the layout, or none
        bool list_, end, listType, time;
    } cases[] = {
        {4, "rbListRunning", true, true, true, true},
        {4, "rbListScroll", true, false, true, true},
        {3, nullptr, false, false, false, false},
        {1, nullptr, false, false, false, false},
    };
    for (const auto& c : cases) {
        panel.Layout(c.type)->click();
        if (c.list) panel.findChild<QRadioButton*>(c.list)->click();
        SCOPED_TRACE(c.type);
        EXPECT_EQ(panel.Type(), c.type);
        EXPECT_EQ(enabled("gbList"), c.list_);
        EXPECT_EQ(enabled("gbEnd"), c.end);
        EXPECT_EQ(enabled("gbListType"), c.listType);
        EXPECT_EQ(enabled("cbTimeDate"), c.time);
    }
    // The route number only keeps the option bits the controls hold.
    EXPECT_EQ(panel.Options(), 0x1F);
    TfTabloTempl fresh;
    EXPECT_EQ(fresh.Type(), 3);
}

TEST(LanguagesTemplates, LinesPerLanguagePreviewAndUndo) {
    test::TEditorFixture f;
    TEventTexts texts{};
    texts[1][0] = {"second", 7};
    TfrmLanguagesTemplates dialog(texts, f.app->Fonts());
    EXPECT_TRUE(dialog.findChild<QPlainTextEdit*>("meHint")->toPlainText().startsWith(
        "В текстовых шаблонах могут быть использованы следующие переменные:\n\n%% - знак процента\n"));
    dialog.LineField(0)->setFocus();
    dialog.LineField(0)->setText("%stop% %t_out%");
    emit dialog.LineField(0)->textEdited(dialog.LineField(0)->text());
    dialog.TimeField(0)->setValue(40);
    EXPECT_EQ(dialog.Preview()->Line(), "%stop% %t_out%");
    dialog.Preview()->resize(400, 64);  // a picture of 200 x 32: 33 characters a line
    const QImage picture = dialog.Preview()->Picture();
    ASSERT_EQ(picture.size(), QSize(200, 32));
    int lit = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 200; ++x) lit += picture.pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_GT(lit, 20);
    dialog.ShowLanguage(1);
    EXPECT_EQ(dialog.LineField(0)->text(), "second");
    EXPECT_EQ(dialog.TimeField(0)->value(), 7);
    QTest::mouseClick(dialog.LineField(0), Qt::LeftButton);  // a click shows the line clicked
    EXPECT_EQ(dialog.Preview()->Line(), "second");
    EXPECT_EQ(dialog.Texts()[0][0], (TTemplateStr{"%stop% %t_out%", 40}));
    dialog.Undo().undo();  // the time
    EXPECT_EQ(dialog.Texts()[0][0].time, 0);
    dialog.Undo().undo();  // the text
    EXPECT_EQ(dialog.Texts()[0][0].string, "");
}

}  // namespace
}  // namespace tablo
