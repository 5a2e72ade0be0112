// The board-text editor control: keys typed as a user types them (an Alt letter by its physical key, a
// font change, a data field), the clipboard in the private form and as plain text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>

#include "QtSupport.h"
#include "fonts/FontsLib.h"
#include "scripts/BoardText.h"
#include "ui/dialogs/CharPicker.h"
#include "ui/widgets/VisEdit.h"

namespace tablo {
namespace {

class VisEdit : public ::testing::Test {
protected:
    VisEdit() {
        test::EnsureQtApp();
        for (const char* name : {"8x8", "8x16"}) {
            TMyFont font(8, std::string(name) == "8x8" ? 8 : 16);
            font.SetName(name);
            for (unsigned char c : std::string("ABC12 ")) font.AddChar(c, false);
            font.AddChar('A', true);
            fonts.AddFont(std::move(font));
        }
        edit = std::make_unique<TVisEdit>(fonts);
        edit->SetLines(2);
        edit->Model().SetColoursShown(false);  // a one-colour board: no colour codes
        edit->show();
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}, quint32 scan = 0) {
        QKeyEvent e(QEvent::KeyPress, key, mods, scan, 0, 0, text);
        edit->TakeKey(&e);
    }
    TFontsLib fonts;
    std::unique_ptr<TVisEdit> edit;
};

TEST_F(VisEdit, TypingAFontAnAltLetterAndADataField) {
    QSignalSpy edited(edit.get(), &TVisEdit::TextEdited);
    Key(Qt::Key_A, Qt::NoModifier, "A");
    edit->Model().SetCurFont(1);
    Key(Qt::Key_B, Qt::NoModifier, "B");
    // Alt with the physical key of "A" on a Russian layout.
    Key(0x6c6, Qt::AltModifier, QString::fromUtf8("ф"), 38);
    edit->Model().InsertFragment(FieldCode(1));
    EXPECT_EQ(edit->Text(), "/C0/F000A/F001B/EA" + FieldCode(1));
    EXPECT_EQ(edited.count(), 4);
    // Backspace takes the field, Home and Shift+End select everything.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "/C0/F000A/F001B/EA");
    Key(Qt::Key_Home);
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(edit->Model().SelEnd() - edit->Model().SelStart(), 3);
    // Showing another text is no edit.
    const int edits = edited.count();
    edit->SetText("/F000C");
    EXPECT_EQ(edited.count(), edits);
}

TEST_F(VisEdit, TheClipboardCarriesTheBoardTextAndItsPlainText) {
    edit->SetText("/F001AB/EA");
    edit->Model().Select(0, 3);
    edit->Copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(TVisEdit::kMimeType));
    EXPECT_EQ(data->text(), "ABA");
    edit->SetText("/F000C");
    edit->Model().End();
    edit->Paste();
    EXPECT_EQ(edit->Text(), "/C0/F000C/F001AB/EA");
    // Plain text from another program, in the font chosen for new text.
    QApplication::clipboard()->setText("12");
    edit->Paste();
    EXPECT_EQ(edit->Text(), "/C0/F000C/F001AB/EA/F00012");
}

TEST_F(VisEdit, TheMenuAndTheCharacterPicker) {
    QMenu* menu = edit->CreateMenu(edit.get());
    QStringList titles;
    for (QAction* a : menu->actions()) titles << a->text();
    // No colour menu on a one-colour board.
    EXPECT_EQ(titles, (QStringList{"Шрифт", "Настройки шрифта", "Вставить символ", "Вставить данные"}));
    // The 16-row font does not fit a one-line field.
    edit->SetLines(1);
    menu = edit->CreateMenu(edit.get());
    EXPECT_FALSE(menu->actions()[0]->menu()->actions()[1]->isEnabled());

    // The picker shows every glyph of the current font; a click picks one.
    TCharPicker picker(*fonts.Font(0));
    ASSERT_EQ(picker.Glyphs()->count(), fonts.Font(0)->Count());
    emit picker.Glyphs()->itemClicked(picker.Glyphs()->item(6));
    EXPECT_EQ(picker.Picked(), 6);
    // The picked glyph goes in at the cursor: an Alt glyph as "/E" and its key.
    edit->PickCharacter = [](const TMyFont&) { return 6; };
    edit->SetText("/F000B");
    edit->Model().End();
    edit->InsertCharacter();
    EXPECT_EQ(edit->Text(), "/C0/F000B/EA");
}

}  // namespace
}  // namespace tablo
