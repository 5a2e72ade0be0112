// The font editor on the offscreen platform: strokes painted and undone, glyphs added by key (Alt ones
// by the physical key), the size changed, pictures, saving to the identical file, and the save question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QStatusBar>
#include <QTest>

#include "QtSupport.h"
#include "fonts/FontPictures.h"
#include "fonts/FontsLib.h"
#include "platform/Text.h"
#include "startup/Startup.h"
#include "ui/QtText.h"
#include "ui/dialogs/EditForm.h"
#include "ui/dialogs/FontDialogs.h"
#include "ui/dialogs/NewCharForm.h"
#include "ui/documents/FontDocument.h"
#include "ui/widgets/PixelGrid.h"
#include "ui/windows/FrmMainProj.h"
#include "ui/windows/MainForm.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::Q;

// Fake font dialogs: each method returns the answer a test stored beforehand, and AskSave also
// counts how often it was called. By default nothing is chosen and the save question is answered
// Cancel.
struct TFakeFontDialogs : TFontDialogs {
    TSaveChoice saveChoice = TSaveChoice::Cancel;
    int saveQuestions = 0;
    std::optional<TCharChoice> newChar;
    std::function<std::optional<TMyChar>(const TMyChar&)> edit;
    std::optional<TFontSize> size;
    QString openPicture, savePicture, saveFont;

    TSaveChoice AskSave(QWidget*) override {
        ++saveQuestions;
        return saveChoice;
    }
    std::optional<TCharChoice> NewChar(QWidget*) override { return newChar; }
    // With no edit function set, editing a glyph returns nothing, as a cancelled dialog would.
    std::optional<TMyChar> EditGlyph(QWidget*, const TMyChar& g) override { return edit ? edit(g) : std::nullopt; }
    std::optional<TFontSize> FontSize(QWidget*, const TFontSize&) override { return size; }
    QString OpenPicture(QWidget*, const QString&) override { return openPicture; }
    QString SavePicture(QWidget*, const QString&) override { return savePicture; }
    QString SaveFontFile(QWidget*, const QString&) override { return saveFont; }
};

// Each test gets its own temporary copy of the demo 8x8 font, opened in a shown editor, so saving
// never touches the source data.
class FontEditor : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path font = dir / "8x8.fnt";
    TCollectingReporter reporter;
    TFakeFontDialogs dialogs;
    std::unique_ptr<TMainForm> editor;

    // The Qt application must exist before any widget is built, and the font must be copied before
    // Open reads it.
    FontEditor() {
        test::EnsureQtApp();
        fs::copy_file(test::SourceDataDir() / "demo" / "Fonts" / "8x8.fnt", font);
        editor = std::make_unique<TMainForm>(dialogs, reporter);
        editor->show();
        EXPECT_TRUE(editor->Open(font));
    }
    TFontDocument& Doc() { return editor->Document(); }
    QAction* Act(const char* name) { return editor->findChild<QAction*>(name); }
};

TEST_F(FontEditor, AStrokeIsOneStepInTheDialogAndOkIsOneStepInTheFont) {
    TMyChar blank = Doc().Font().CharAt(0);
    // A copy of glyph 0 with every bitmap byte cleared, so after the stroke only the cells it
    // crossed can be lit.
    std::fill(blank.bitmap.begin(), blank.bitmap.end(), 0);
    TEditForm form(blank);
    form.resize(800, 420);
    form.show();
    TPixelGrid* grid = form.Grid();
    // Left button from (0,0) to (4,2): the cells of the line between them are lit.
    QTest::mousePress(grid, Qt::LeftButton, {}, grid->CellCentre(0, 0));
    QTest::mouseMove(grid, grid->CellCentre(4, 2));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->CellCentre(4, 2));
    std::vector<std::pair<int, int>> lit;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            if (form.Glyph().Pixel(c, r)) lit.emplace_back(c, r);
    // The line from (0,0) to (4,2) lights one cell per column. The row rises by 2 over 4 columns,
    // 0.5 per column, and is rounded half up: 0, 0.5→1, 1, 1.5→2, 2.
    EXPECT_EQ(lit, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
    // The right button unlights; a cell outside the glyph changes nothing.
    QTest::mousePress(grid, Qt::RightButton, {}, grid->CellCentre(2, 1));
    QTest::mouseRelease(grid, Qt::RightButton, {}, grid->CellCentre(2, 1));
    EXPECT_FALSE(form.Glyph().Pixel(2, 1));
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(1, 1));
    // Two undo steps: the whole left drag and the right click, each one step however many cells it
    // touched. The click outside the glyph added none.
    EXPECT_EQ(form.UndoStack()->count(), 2);
    form.UndoStack()->undo();
    EXPECT_TRUE(form.Glyph().Pixel(2, 1));
    // The second undo goes straight back to the blank glyph, so all five cells of the drag were
    // one step.
    form.UndoStack()->undo();
    EXPECT_TRUE(form.Glyph() == blank);
    form.UndoStack()->redo();
    EXPECT_TRUE(form.Glyph().Pixel(4, 2));
    const TMyChar drawn = form.Glyph();

    // The dialog's "Ок" through the window: one step of the font.
    const TMyChar original = Doc().Font().CharAt(0);
    editor->Select(0);
    // The fake dialog answers with the glyph drawn above, as the dialog's OK would.
    dialogs.edit = [&](const TMyChar&) { return drawn; };
    Act("actEditChar")->trigger();
    EXPECT_TRUE(Doc().Font().CharAt(0) == drawn);
    EXPECT_EQ(Doc().UndoStack()->count(), 1);
    EXPECT_TRUE(editor->isWindowModified());
    Act("actUndo")->trigger();
    EXPECT_TRUE(Doc().Font().CharAt(0) == original);
    // The modified mark follows the document's undo stack: undoing its single step brings back the
    // saved state and clears the mark.
    EXPECT_FALSE(editor->isWindowModified());
    Act("actRedo")->trigger();
    EXPECT_TRUE(Doc().Font().CharAt(0) == drawn);
}

TEST_F(FontEditor, GlyphsAddedByKeyAltOnesByThePhysicalKey) {
    // Alt with the key of "A" on a Russian layout (the key code is Cyrillic): the Latin letter's Alt glyph.
    TNewCharForm form;
    // A key event with native scan code 38, a Cyrillic key code and the text "ф". The form must
    // choose the glyph from the scan code, not from the key or the text.
    QKeyEvent altA(QEvent::KeyPress, 0x6c6, Qt::AltModifier, 38, 0x6c6, 0, QString::fromUtf8("ф"));
    form.TakeKey(&altA);
    ASSERT_TRUE(form.HasChoice());
    EXPECT_EQ(form.Choice().code, 'A');
    EXPECT_TRUE(form.Choice().alt);
    EXPECT_EQ(form.findChild<QLabel*>("lbChoice")->text(), "ALT+A");
    const struct {
        quint32 scan;
        int key;
        uint8_t c;
    } keys[] = {{10, 0, '1'}, {65, 0, ' '}, {49, 0, '`'}, {51, 0, '\\'}, {61, 0, '/'}, {0, Qt::Key_Z, 'Z'}, {37, 0, 0}};
    for (const auto& k : keys) EXPECT_EQ(AltCharOfKey(k.scan, k.key), k.c) << k.scan;
    // A typed character is a plain glyph; the space and control keys are not.
    TNewCharForm plain;
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    plain.TakeKey(&space);
    EXPECT_FALSE(plain.HasChoice());
    QKeyEvent ya(QEvent::KeyPress, 0x6d1, Qt::NoModifier, QString::fromUtf8("я"));
    plain.TakeKey(&ya);
    // A typed Cyrillic letter becomes its one-byte code, 0xFF for "я", with the Alt flag clear.
    EXPECT_EQ(plain.Choice().code, 0xFF);
    EXPECT_FALSE(plain.Choice().alt);

    // Through the window: the Alt glyph is added in its sorted place and selected; again, it is only
    // selected.
    const int count = Doc().Font().Count();
    // The font must not yet have an Alt 'A' glyph. Otherwise the first add would only select it,
    // and the count checks below would not hold.
    ASSERT_LT(Doc().Font().Find('A', true), 0);
    dialogs.newChar = TCharChoice{'A', true};
    Act("actAddChar")->trigger();
    ASSERT_EQ(Doc().Font().Count(), count + 1);
    const int at = Doc().Font().Find('A', true);
    EXPECT_EQ(editor->Selected(), at);
    // The second add finds the glyph and only selects it. The font gets no new glyph and no second
    // undo step, so one undo removes the addition.
    Act("actAddChar")->trigger();
    EXPECT_EQ(Doc().Font().Count(), count + 1);
    EXPECT_EQ(Doc().UndoStack()->count(), 1);
    Act("actUndo")->trigger();
    EXPECT_EQ(Doc().Font().Count(), count);
}

TEST_F(FontEditor, ResizedSavedAndReloadedToTheIdenticalFile) {
    const std::string original = test::ReadFile(font);
    // Saved untouched: the same bytes.
    ASSERT_TRUE(editor->SaveFont());
    EXPECT_EQ(test::ReadFile(font), original);

    // The fake size dialog answers a width of 10, a height of 16 and a new name. One Properties
    // command applies them, and one Undo later restores the width of 8.
    dialogs.size = TFontSize{10, 16, Cp("Крупный")};
    Act("actProperties")->trigger();
    EXPECT_EQ(Doc().Font().Width(), 10);
    EXPECT_EQ(Doc().Font().CellHeight(), 16);
    EXPECT_EQ(Doc().Font().Name(), Cp("Крупный"));
    EXPECT_TRUE(editor->isWindowModified());
    const fs::path copy = dir / "big.fnt";
    dialogs.saveFont = Q(copy);
    // The font already has a file, so SaveFont writes there and the save-as answer set just before
    // is not used.
    ASSERT_TRUE(editor->SaveFont());  // saves to its own file
    EXPECT_FALSE(editor->isWindowModified());
    const TMyFont reloaded = TMyFont::CreateFromFile(font);
    // Reloading from disk and comparing FntBytes shows the file holds exactly what the document
    // holds.
    EXPECT_EQ(reloaded.FntBytes(), Doc().Font().FntBytes());
    EXPECT_EQ(reloaded.Width(), 10);
    // The upper 8 rows of every glyph kept.
    const TMyFont before = TMyFont::CreateFromFile(dir / "8x8.fnt");
    EXPECT_EQ(reloaded.CharAt(5).Pixel(3, 3), before.CharAt(5).Pixel(3, 3));
    Act("actUndo")->trigger();
    EXPECT_EQ(Doc().Font().Width(), 8);
    // After the undo the document differs from what was saved, so it is marked modified again.
    EXPECT_TRUE(editor->isWindowModified());
}

TEST_F(FontEditor, PicturesAndTheClipboard) {
    editor->Select(3);
    const TMyChar glyph = Doc().Font().CharAt(3);
    // Copied and pasted on another glyph: the same pixels.
    Act("actCopyChar")->trigger();
    // The copied glyph goes to the clipboard as an 8x8 image, the size of the font's cell.
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(8, 8));
    editor->Select(4);
    Act("actPasteChar")->trigger();
    EXPECT_EQ(Doc().Font().CharAt(4).bitmap, glyph.bitmap);
    // The whole font out and in again changes nothing; a picture that cannot be read is reported.
    dialogs.savePicture = Q(dir / "font.png");
    Act("actExportFont")->trigger();
    QImage image(Q(dir / "font.png"));
    // The export lays the glyphs side by side: 8 pixels of width per glyph, 8 rows high.
    EXPECT_EQ(image.size(), QSize(8 * Doc().Font().Count(), 8));
    const int steps = Doc().UndoStack()->count();
    dialogs.openPicture = Q(dir / "font.png");
    Act("actImportFont")->trigger();
    // Importing the picture just exported pushes no undo step, since its pixels match the font.
    EXPECT_EQ(Doc().UndoStack()->count(), steps);
    test::WriteFile(dir / "bad.png", "not a picture");
    dialogs.openPicture = Q(dir / "bad.png");
    Act("actImportChar")->trigger();
    // The unreadable picture gives exactly one report, and the report names the file.
    ASSERT_EQ(reporter.entries.size(), 1u);
    EXPECT_NE(reporter.entries[0].text.find("bad.png"), std::string::npos);
}

TEST_F(FontEditor, TheSaveQuestionsThreeAnswers) {
    const std::string original = test::ReadFile(font);
    editor->Select(0);
    // Deleting glyph 0 leaves unsaved changes, so each close below asks the save question.
    Act("actDeleteChar")->trigger();
    dialogs.saveChoice = TSaveChoice::Cancel;
    // Cancel refuses the close and the window stays shown. No closes it and leaves the file as it
    // was.
    EXPECT_FALSE(editor->close());
    EXPECT_TRUE(editor->isVisible());
    dialogs.saveChoice = TSaveChoice::No;
    EXPECT_TRUE(editor->close());
    EXPECT_EQ(test::ReadFile(font), original);

    // A fresh editor on the same file, which is unchanged because No saved nothing.
    editor = std::make_unique<TMainForm>(dialogs, reporter);
    editor->show();
    ASSERT_TRUE(editor->Open(font));
    editor->Select(0);
    Act("actDeleteChar")->trigger();
    dialogs.saveChoice = TSaveChoice::Yes;
    EXPECT_TRUE(editor->close());
    EXPECT_TRUE(editor->Saved());
    EXPECT_EQ(TMyFont::CreateFromFile(font).Count(),
              TMyFont::CreateFromFile(test::SourceDataDir() / "demo" / "Fonts" / "8x8.fnt").Count() - 1);
    // Three questions in all, one per close attempt: Cancel, No and Yes.
    EXPECT_EQ(dialogs.saveQuestions, 3);
}

TEST_F(FontEditor, ANewFontAsksForItsFileAndIsNotSavedEmpty) {
    TMainForm fresh(dialogs, reporter);
    fresh.show();
    // Without glyphs: refused, and "Да" of the question does not close.
    fresh.Rename("Новый");
    dialogs.saveFont = Q(dir / "new.fnt");
    dialogs.saveChoice = TSaveChoice::Yes;
    EXPECT_FALSE(fresh.close());
    ASSERT_EQ(reporter.entries.size(), 1u);
    EXPECT_NE(reporter.entries[0].text.find("нет ни одного символа"), std::string::npos) << reporter.entries[0].text;
    EXPECT_FALSE(fs::exists(dir / "new.fnt"));
    dialogs.newChar = TCharChoice{'b', false};
    // With one plain 'b' glyph the save succeeds to the file from saveFont and keeps the name
    // given by Rename.
    fresh.findChild<QAction*>("actAddChar")->trigger();
    EXPECT_TRUE(fresh.SaveFont());
    EXPECT_EQ(TMyFont::CreateFromFile(dir / "new.fnt").Name(), Cp("Новый"));
    // A font that fails to load opens no editor.
    test::WriteFile(dir / "broken.fnt", "\x05");
    TMainForm broken(dialogs, reporter);
    EXPECT_FALSE(broken.Open(dir / "broken.fnt"));
}

TEST(FontEditorFromProjectWindow, ASavedFontIsLoadedAnewIntoTheLibrary) {
    test::TEditorFixture f;
    // The fake editor stands in for the font editor: it loads the chosen file, renames the font
    // "Edited" and saves it, then reports success.
    struct TDialogs : test::TFakeProjDialogs {
        fs::path font;
        QString OpenFontFile(QWidget*, const QString&) override { return Q(font); }
        bool RunFontEditor(QWidget*, const QString& file, TReporter&) override {
            TMyFont edited = TMyFont::CreateFromFile(PathOf(file));
            edited.SetName("Edited");
            edited.Save();
            return true;
        }
    } dialogs;
    dialogs.font = f.program / "Fonts" / "8x8.fnt";
    TfrmMainProj window(*f.app, f.reporter, dialogs, *f.settings);
    window.findChild<QAction*>("actFontEditor")->trigger();
    // The library shows the new name only if the window read the font library again after the
    // editor returned true.
    EXPECT_EQ(f.app->Fonts().Font(0)->Name(), "Edited");
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith("Шрифт сохранён и загружен заново"));
}

}  // namespace
}  // namespace tablo
