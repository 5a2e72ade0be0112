// The service sounds dialog and the external speakers dialog: their fields as a user fills them, and the
// settings round trip of the service sounds through the project window.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "QtSupport.h"
#include "core/Setup.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/Route.h"
#include "startup/Startup.h"
#include "ui/EditorSettings.h"
#include "ui/QtText.h"
#include "ui/SimplePlayer.h"
#include "ui/dialogs/ExtSound.h"
#include "ui/dialogs/SoundFiles.h"
#include "ui/models/PlaylistModel.h"
#include "ui/widgets/PlayListEditor.h"
#include "ui/windows/FrmMainProj.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::Q;

TEST(SoundDialogs, ServiceSoundsChosenCancelledAndStoredInTheSettings) {
    test::TEditorFixture f;
    // A vehicle with sound conditions keeps service sounds in its settings.
    std::string ini = test::ReadFile(f.program / "Tablo.ini");
    // 10 is the length of "[Settings]", so the new key goes on its own line right after the
    // section header.
    ini.insert(ini.find("[Settings]") + 10, "\r\nSoundCond=1");
    test::WriteFile(f.program / "cond.ini", ini);
    TStartupOptions options;
    options.programDir = f.program;
    options.profileFile = f.program / "cond.ini";
    // A new start on the changed profile, so the dialogs below see SoundCond set.
    f.app = std::make_unique<TStartup>(options, f.reporter);
    ASSERT_TRUE(f.app->Profile().SoundCond);
    // The path is kept in its stored form; the dialog field shows the native path.
    const std::string gong = StoredPath(f.work / "Sounds" / "service" / "gong.mp3");

    TSimplePlayer player;
    TfrmSoundFiles dialog({gong, "", ""}, f.app->Setup(), &player);
    EXPECT_EQ(dialog.Field(0)->text(), Q(f.work / "Sounds" / "service" / "gong.mp3"));  // shown natively
    dialog.ChooseSound = [&](const QString&) { return Q(f.work / "Sounds" / "service" / "doors.mp3"); };
    // Choosing for field 1 takes the path that the ChooseSound hook returns.
    dialog.Choose(1);
    dialog.ChooseSound = [](const QString&) { return QString(); };
    // A chooser that returns an empty string empties the field instead of keeping the old path.
    dialog.Choose(0);  // cancelled: the field is emptied
    const auto sounds = dialog.Sounds();
    EXPECT_EQ(sounds[0], "");
    EXPECT_EQ(sounds[1], StoredPath(f.work / "Sounds" / "service" / "doors.mp3"));

    // Through the project window into Setup.cfg, and read back by a new start.
    struct TDialogs : test::TFakeProjDialogs {
        std::array<std::string, 3> chosen;
        std::optional<std::array<std::string, 3>> ServiceSounds(QWidget*, const std::array<std::string, 3>&,
                                                                const TSetup&) override {
            return chosen;
        }
    } dialogs;
    dialogs.chosen = {gong, sounds[1], ""};
    TfrmMainProj window(*f.app, f.reporter, dialogs, *f.settings);
    // The action is visible because the profile has SoundCond set.
    EXPECT_TRUE(window.findChild<QAction*>("actSoundFiles")->isVisible());
    window.findChild<QAction*>("actSoundFiles")->trigger();
    // A second start reads the setup written by the action, so the sounds survive into a new
    // start.
    TStartup again(options, f.reporter);
    EXPECT_EQ(again.Setup().ServiceSounds, dialogs.chosen);
}

TEST(SoundDialogs, ExternalSpeakersEditCopiesOfBothPassages) {
    test::TEditorFixture f;
    TPlayList forward, backward;
    // The playlist holds the stored form of the path, which Add produces from the chosen native
    // path.
    forward.Add("%0.\\Sounds\\service\\gong.mp3");
    TSimplePlayer player;
    TfrmExtSound dialog(forward, backward, f.app->Setup(), player);
    // Panel 1 edits the backward passage; its hook hands back one file, as a user would choose it.
    dialog.Panel(1)->ChooseSounds = [&](bool, bool, bool) {
        return QStringList{Q(f.work / "Sounds" / "service" / "doors.mp3")};
    };
    dialog.Panel(1)->Add();
    EXPECT_EQ(dialog.Backward().StoredTexts(), std::vector<std::string>{"%0.\\Sounds\\service\\doors.mp3"});
    EXPECT_EQ(dialog.Forward().StoredTexts(), forward.StoredTexts());
    // The added sound is only in the dialog's copy, and the forward copy equals the original.
    EXPECT_TRUE(backward.Empty());  // the caller's playlists are untouched until it takes the copies
}

TEST(SoundDialogs, ExternalSpeakersOfADemoRouteSavedAndReadBack) {
    test::TEditorFixture f;
    const fs::path file = f.work / "Route1.bus";
    TRoute route;
    ASSERT_EQ(route.Load(file, &f.app->Stops(), f.reporter), TRouteLoad::Ok);
    TSimplePlayer player;
    // The dialog works on copies of the loaded route's passages; they reach the route only through
    // the assignments after the loop.
    TfrmExtSound dialog(route.Passage(0).ExtSounds, route.Passage(1).ExtSounds, f.app->Setup(), player);
    for (int p = 0; p < 2; ++p) {
        dialog.Panel(p)->ChooseSounds = [&](bool, bool, bool) {
            return QStringList{Q(f.work / "Sounds" / "service" / "gong.mp3")};
        };
        dialog.Panel(p)->Add();
    }
    route.Passage(0).ExtSounds = dialog.Forward();
    route.Passage(1).ExtSounds = dialog.Backward();
    // Saves over the work copy of the demo route, which the reload reads back.
    route.Save(file);
    TRoute again;
    ASSERT_EQ(again.Load(file, &f.app->Stops(), f.reporter), TRouteLoad::Ok);
    // Each passage ends with the added sound, stored in the same form as when chosen.
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(again.Passage(p).ExtSounds.StoredTexts().back(), "%0.\\Sounds\\service\\gong.mp3") << p;
}

}  // namespace
}  // namespace tablo
