// The brightness and calendar windows through their entry points: a choice made in the window reaches
// Setup.cfg or Calendar.xml and the compiled flash disk, a cancelled window changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QUndoStack>
#include <functional>

#include "QtSupport.h"
#include "core/Setup.h"
#include "routedata/Project.h"
#include "startup/Jobs.h"
#include "startup/Startup.h"
#include "ui/SimplePlayer.h"
#include "ui/dialogs/Brightness.h"
#include "ui/dialogs/CalendarDialog.h"
#include "ui/models/PlaylistModel.h"
#include "ui/widgets/PlayListEditor.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;

// Answers the modal window that the call opens: does what the user does, then presses the button.
template <class Dialog>
bool Answer(const std::function<bool()>& run, const std::function<void(Dialog&)>& act, const char* button) {
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        act(*dialog);
        dialog->template findChild<QPushButton*>(button)->click();
    });
    return run();
}

// The file of that name anywhere in the folder, empty when there is none.
fs::path Find(const fs::path& folder, const std::string& name) {
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename() == name) return e.path();
    return {};
}

void Compile(test::TEditorFixture& f, const DeviceProfile& profile, const fs::path& out) {
    TProject project;
    project.Load(f.prj, f.app->Setup(), f.reporter);
    const TCompileJob base = CompileJobFor(*f.app, f.reporter, project, out);
    TCompileJob job{.profile = profile,
                    .setup = base.setup,
                    .stops = base.stops,
                    .messages = base.messages,
                    .fonts = base.fonts,
                    .effectSpeeds = base.effectSpeeds,
                    .reporter = base.reporter,
                    .project = project,
                    .outputFolder = out};
    EXPECT_FALSE(CompileProject(job).cancelled);
}

TEST(BrightnessWindow, ChosenLevelReachesSettingsAndFlashDisk) {
    test::TEditorFixture f;
    TSetup& setup = f.app->Setup();
    setup.BrightnessTab.Light[0] = 5;    // not a level of the lists: opens as "5%"
    setup.BrightnessTab.Control[4] = 1;  // a board the demo does not have
    const bool saved = Answer<TfrmBrightness>([&] { return RunBrightness(nullptr, *f.app, f.reporter); },
                                              [](TfrmBrightness& w) {
                                                  auto* cbl0 = w.findChild<QComboBox*>("cbl0");
                                                  EXPECT_EQ(cbl0->currentText(), "5%");
                                                  EXPECT_TRUE(w.findChild<QComboBox*>("cbbc4")->isHidden());
                                                  EXPECT_TRUE(w.findChild<QLabel*>("lblTab4")->isHidden());
                                                  EXPECT_FALSE(w.findChild<QComboBox*>("cbbc0")->isHidden());
                                                  w.findChild<QComboBox*>("cbc3")->setCurrentIndex(0);
                                                  cbl0->setCurrentIndex(11);
                                                  EXPECT_EQ(cbl0->currentText(), "60%");
                                                  w.Undo().undo();
                                                  EXPECT_EQ(cbl0->currentText(), "5%");
                                                  w.Undo().redo();
                                              },
                                              "btnOk");
    ASSERT_TRUE(saved);
    EXPECT_EQ(setup.BrightnessTab.Light[0], 38);
    EXPECT_EQ(setup.BrightnessTab.Clock[3], 4);
    EXPECT_EQ(setup.BrightnessTab.Control[4], 0);
    TSetup reread(f.app->Profile(), setup.ProgramDir, f.reporter);
    reread.WorkDir = setup.WorkDir;
    reread.Load();
    EXPECT_EQ(reread.BrightnessTab.Light[0], 38);

    // Brigh.dat: two bytes of length, 16 light levels first, 48 bytes in all, two bytes of check.
    Compile(f, f.app->Profile(), f.dir / "out");
    const std::string brigh = test::ReadFile(Find(f.dir / "out", "Brigh.dat"));
    ASSERT_EQ(brigh.size(), 52u);
    EXPECT_EQ(static_cast<uint8_t>(brigh[2]), 38);

    // Cancelled: the settings stay as they are, and the next opening shows them.
    const TBrightnessTab before = setup.BrightnessTab;
    EXPECT_FALSE(Answer<TfrmBrightness>([&] { return RunBrightness(nullptr, *f.app, f.reporter); },
                                        [](TfrmBrightness& w) { w.findChild<QComboBox*>("cbl0")->setCurrentIndex(0); },
                                        "btnCancel"));
    EXPECT_EQ(setup.BrightnessTab, before);
    Answer<TfrmBrightness>([&] { return RunBrightness(nullptr, *f.app, f.reporter); },
                           [](TfrmBrightness& w) { EXPECT_EQ(w.findChild<QComboBox*>("cbl0")->currentText(), "60%"); },
                           "btnCancel");
}

TEST(CalendarWindow, MarkedDaysReachCalendarAndFlashDisk) {
    test::TEditorFixture f;
    const fs::path xml = f.work / "Calendar.xml";
    ASSERT_FALSE(fs::exists(xml));
    const std::string sound = ".\\Sounds\\ru\\pl_kolasa.mp3";
    const bool saved = Answer<TfrmCalendar>(
        [&] { return RunCalendar(nullptr, *f.app, f.reporter); },
        [&](TfrmCalendar& w) {
            w.Grid()->Drag(3, 1, 3, 2, false);
            w.Panel()->Model().Change("x", [&](TPlayList& l) { l.Add("%0" + sound); });
            w.Grid()->Drag(2, 31, 2, 29, true);  // Ctrl: 29 February joins, 30 and 31 do not exist
            EXPECT_TRUE(w.Grid()->Marks()[1][28]);
            EXPECT_FALSE(w.Grid()->Marks()[1][29]);
            EXPECT_EQ(w.Panel()->Model().rowCount(), 1);  // the files of 1 March, the first with files
            w.Grid()->Drag(6, 10, 6, 10, false);          // a fresh mark without files: the panel empties
            EXPECT_EQ(w.Panel()->Model().rowCount(), 0);
            w.findChild<QSpinBox*>("seSkip")->setValue(3);
            w.Undo().undo();
            EXPECT_EQ(w.findChild<QSpinBox*>("seSkip")->value(), 0);
            w.Undo().redo();
        },
        "btnSaveAndExit");
    ASSERT_TRUE(saved);
    EXPECT_EQ(f.app->Setup().Skip, 3);
    TCalendar calendar;
    calendar.Load(xml, f.app->Setup());
    EXPECT_EQ(calendar.DaysWithFiles(), 2);
    EXPECT_EQ(calendar.PlayList(3, 2)->Count(), 1);

    // Compiled with a calendar: one sound per marked day, named day and month.
    DeviceProfile profile = f.app->Profile();
    profile.UseCalendar = true;
    Compile(f, profile, f.dir / "out");
    EXPECT_FALSE(Find(f.dir / "out", "0103").empty());
    EXPECT_FALSE(Find(f.dir / "out", "0203").empty());
    EXPECT_TRUE(Find(f.dir / "out", "0403").empty());

    // Left without saving: Calendar.xml and the settings stay as they were.
    const std::string text = test::ReadFile(xml);
    EXPECT_FALSE(Answer<TfrmCalendar>([&] { return RunCalendar(nullptr, *f.app, f.reporter); },
                                      [&](TfrmCalendar& w) {
                                          EXPECT_EQ(w.findChild<QSpinBox*>("seSkip")->value(), 3);
                                          w.Grid()->Drag(4, 1, 4, 5, false);
                                          w.Panel()->Model().Change("x", [&](TPlayList& l) { l.Add("%0" + sound); });
                                          w.findChild<QSpinBox*>("seSkip")->setValue(7);
                                      },
                                      "btnExit"));
    EXPECT_EQ(test::ReadFile(xml), text);
    EXPECT_EQ(f.app->Setup().Skip, 3);
}

// The mouse: a press on one day, a move and a release on another mark the rectangle between them.
TEST(CalendarWindow, MouseDragMarksTheRectangle) {
    test::TEditorFixture f;
    TSimplePlayer player;
    TfrmCalendar w(TCalendar(), 0, f.app->Setup(), player);
    TCalendarGrid* grid = w.Grid();
    auto centre = [&](int month, int day) {
        // The day columns end one pixel (the last border) before the grid's width.
        QPoint p(grid->sizeHint().width() - 1 - (32 - day) * TCalendarGrid::kCellWidth + TCalendarGrid::kCellWidth / 2,
                 month * TCalendarGrid::kCellHeight + TCalendarGrid::kCellHeight / 2);
        EXPECT_EQ(grid->CellAt(p), std::make_pair(month, day));
        return QPointF(p);
    };
    auto send = [&](QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, grid->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &event);
    };
    send(QEvent::MouseButtonPress, centre(4, 30));
    send(QEvent::MouseMove, centre(3, 31));
    send(QEvent::MouseButtonRelease, centre(3, 31));
    EXPECT_TRUE(grid->Marks()[2][29] && grid->Marks()[2][30] && grid->Marks()[3][29]);
    EXPECT_FALSE(grid->Marks()[3][30]);  // 31 April
    EXPECT_FALSE(grid->Marks()[2][28]);
}

}  // namespace
}  // namespace tablo
