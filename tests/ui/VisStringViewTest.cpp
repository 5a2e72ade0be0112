// The preview control on the offscreen platform: size, LED picture, messages and the snapshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>

#include "QtSupport.h"
#include "TestSupport.h"
#include "fonts/FontsLib.h"
#include "ui/widgets/VisStringView.h"

namespace tablo {
namespace {

// Builds a one-font library and a preview wired to collect its messages; each test then drives the
// view through Play.
class VisStringViewTest : public ::testing::Test {
protected:
    VisStringViewTest() {
        test::EnsureQtApp();
        TMyFont f(3, 8);
        f.AddChar('a', false);
        f.CharAt(0).bitmap = {0x01, 0x80, 0x05};
        lib.AddFont(std::move(f));
        view = std::make_unique<TVisStringView>();
        view->Vis().SetFontsLib(&lib);
        view->Vis().SetStopAtEnd(true);
        // The sleep hook does nothing but return true, so playback never waits between steps.
        view->Vis().SetSleep([](int) { return true; });
        // Every message the view emits is kept in order in messages for the tests to compare.
        QObject::connect(view.get(), &TVisStringView::message,
                         [this](const QString& text) { messages.push_back(text.toStdString()); });
    }

    void Play(std::string prog) {
        view->Vis().SetProg(std::move(prog));
        view->Start();
        // WaitHalted blocks until playback has stopped, so the event pump below starts only after
        // the last frame is made.
        view->Vis().WaitHalted();
        // Let the control's timer pass the frame and the messages on.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 100) QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    TFontsLib lib;
    std::unique_ptr<TVisStringView> view;
    std::vector<std::string> messages;
};

TEST_F(VisStringViewTest, TakesTheSizeOfTheBoard) {
    view->SetSymbWidth(2);
    // Each module is 16 pixels plus 6 for the frame: two modules give 2 * 16 + 6 = 38 by 16 + 6 =
    // 22.
    EXPECT_EQ(view->size(), QSize(2 * 16 + 6, 16 + 6));
    // A large display doubles the module to 32 pixels, so two by two modules give 2 * 32 + 6 = 70
    // on each side.
    view->SetLargeDisplay(true);
    view->SetSymbHeight(2);
    EXPECT_EQ(view->size(), QSize(2 * 32 + 6, 2 * 32 + 6));
    view->SetSymbWidth(0);  // counts as one module
    EXPECT_EQ(view->size(), QSize(32 + 6, 2 * 32 + 6));
}

TEST_F(VisStringViewTest, PaintsLitLedsInTheirColoursAndDarkOnesAsDots) {
    view->SetSymbWidth(1);
    view->SetLargeDisplay(true);
    Play(std::string("\x00\x01\xFC\x02\x01\xFF\x00\x04\xFA", 9));  // the glyph in green
    EXPECT_TRUE(messages.empty());
    const QImage picture = view->Picture();
    // One large module of 32 pixels holds 8 LEDs at a pitch of 4, so LED (1, 7) covers x 4 to 6
    // and y 28 to 30, and (5, 29) falls inside it.
    ASSERT_EQ(picture.size(), QSize(32, 32));
    // LED (0, 0) lit green: its 3 x 3 square, then the gap of the pitch.
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0x00, 0xFC, 0x00));
    EXPECT_EQ(picture.pixel(2, 2), qRgb(0x00, 0xFC, 0x00));
    EXPECT_EQ(picture.pixel(3, 3), qRgb(0, 0, 0));
    // LED (1, 0) dark: a dim dot.
    EXPECT_EQ(picture.pixel(4, 0), qRgb(0x30, 0x30, 0x30));
    // LED (1, 7) and LED (2, 2) lit.
    EXPECT_EQ(picture.pixel(5, 29), qRgb(0x00, 0xFC, 0x00));
    EXPECT_EQ(picture.pixel(9, 9), qRgb(0x00, 0xFC, 0x00));

    // The control itself draws the frame around the same picture.
    QImage shown(view->size(), QImage::Format_RGB32);
    view->render(&shown);
    // The frame is 3 pixels wide on each side, so picture pixel (0, 0) appears at (3, 3), and 3 +
    // 32 + 3 gives the 38 of the size.
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0xF8, 0xFC, 0x00));
    EXPECT_EQ(shown.pixel(3, 3), qRgb(0x00, 0xFC, 0x00));
}

TEST_F(VisStringViewTest, PlaybackMessagesReachTheHost) {
    Play(std::string("\xFF", 1));
    EXPECT_EQ(messages, std::vector<std::string>{"Программа составленна неверно"});
}

TEST_F(VisStringViewTest, SnapshotGoesToSnapShotBmpAndTheClipboard) {
    view->SetSymbWidth(1);
    Play(std::string("\x00\x01\x01\xFF\x00\x04\xFA", 7));
    test::TempDir dir;
    const QString old = QDir::currentPath();
    // The snapshot is written to the current directory, so it is pointed at the temporary folder
    // and set back before any check can return early.
    QDir::setCurrent(QString::fromStdString(dir.path().string()));
    EXPECT_TRUE(view->Snapshot());
    QDir::setCurrent(old);
    const QImage saved(QString::fromStdString((dir / "SnapShot.bmp").string()));
    ASSERT_FALSE(saved.isNull());
    // 16 by 16 is one ordinary module without the 6-pixel frame.
    EXPECT_EQ(saved.size(), QSize(16, 16));
    EXPECT_EQ(saved.pixel(0, 0), qRgb(0xF8, 0, 0));
    EXPECT_EQ(saved.pixel(1, 0), qRgb(0xF8, 0, 0));
    EXPECT_EQ(saved.pixel(2, 0), qRgb(0x30, 0x30, 0x30));
    const QImage clip = QApplication::clipboard()->image();
    ASSERT_FALSE(clip.isNull());
    // Both images are converted to RGB32 so only their pixels are compared, not their storage
    // formats.
    EXPECT_EQ(clip.convertToFormat(QImage::Format_RGB32), saved.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace tablo
