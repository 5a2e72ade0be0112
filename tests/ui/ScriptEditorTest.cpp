// The script editor window on the offscreen platform, on the demo program folder: blocks and texts added,
// a text typed with a font change, an Alt letter and a data field, an element dragged, a board copied and
// pasted through the system clipboard, everything undone to the identical script, saved and reloaded to
// the identical file, the preview playing the selected board, and the closing question.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTreeView>

#include "QtSupport.h"
#include "core/Setup.h"
#include "platform/Paths.h"
#include "scripts/BoardText.h"
#include "startup/Startup.h"
#include "ui/QtText.h"
#include "ui/dialogs/ScriptDialogs.h"
#include "ui/documents/ScriptDocument.h"
#include "ui/models/ScriptTreeModel.h"
#include "ui/widgets/VisEdit.h"
#include "ui/widgets/VisStringView.h"
#include "ui/windows/FrmTabMain.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;
using test::Q;

struct TFakeScriptDialogs : TScriptDialogs {
    std::optional<TEffectSpeeds> speeds;
    std::optional<TEffectSpeeds> EffectSpeeds(QWidget*, const TEffectSpeeds&) override { return speeds; }
    TSaveChoice saveChoice = TSaveChoice::Cancel;
    bool confirm = true;
    QString saveFile, openFile;
    std::vector<QString> confirmations;
    TSaveChoice AskSave(QWidget*) override { return saveChoice; }
    bool Confirm(QWidget*, const QString& text, const QString&) override {
        confirmations.push_back(text);
        return confirm;
    }
    QString OpenProgram(QWidget*, const QString&) override { return openFile; }
    QString SaveProgram(QWidget*, const QString&) override { return saveFile; }
};

class ScriptEditor : public ::testing::Test, public test::TEditorFixture {
protected:
    TFakeScriptDialogs scriptDialogs;
    std::unique_ptr<TfrmTabMain> editor;
    fs::path stop = work / "stop.prg";

    ScriptEditor() {
        editor = std::make_unique<TfrmTabMain>(*app, scriptDialogs, reporter);
        editor->show();
    }
    TScriptDocument& Doc() { return editor->Document(); }
    TStrNode& Board(int event, int slot) { return *Doc().Tree().Board(event, slot); }
    QAction* Act(const char* name) { return editor->findChild<QAction*>(name); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}, quint32 scan = 0) {
        QKeyEvent e(QEvent::KeyPress, key, mods, scan, 0, 0, text);
        editor->TextField()->TakeKey(&e);
    }
};

TEST_F(ScriptEditor, EditsUndoToTheIdenticalScriptAndSaveToTheIdenticalFile) {
    ASSERT_TRUE(Doc().Load(stop));
    const std::string original = Doc().Text();
    const int firstSlot = Doc().Tree().Event(0)->Child(0)->Code;
    TStrNode& board = Board(0, firstSlot);
    const int texts = board.Count();

    // A block and two texts in it.
    editor->Select(&board);
    Act("actAddBlock")->trigger();
    TStrNode* block = Doc().Tree().Selected();
    ASSERT_TRUE(block->IsProgramBlock());
    Act("actAddText")->trigger();
    Act("actAddText")->trigger();
    ASSERT_EQ(block->Count(), 2);

    // Typed: a letter, a font change, an Alt letter by its physical key, a data field.
    Key(Qt::Key_A, Qt::NoModifier, "A");
    editor->TextField()->Model().SetCurFont(2);
    Key(0x6c6, Qt::AltModifier, QString::fromUtf8("ф"), 38);
    editor->TextField()->Model().InsertFragment(FieldCode(1));
    const std::string typed = Doc().Tree().Selected()->Text;
    EXPECT_NE(typed.find("/EA"), std::string::npos) << typed;
    EXPECT_NE(typed.find("/F002"), std::string::npos) << typed;
    EXPECT_NE(typed.find(FieldCode(1)), std::string::npos) << typed;

    // The second text dragged before the first.
    TStrNode* second = Doc().Tree().Selected();
    ASSERT_TRUE(editor->Model().MoveTo(*second, 0, editor->Model().IndexOf(second->Parent())));
    EXPECT_EQ(NodeAt(Doc().Tree().Root(), PathOf(Doc().Tree().Selected()))->Index(), 0);

    // The board copied through the system clipboard and pasted onto another board (stop.prg has the one
    // event of an additional script).
    editor->Select(&Board(0, firstSlot));
    Act("actCopyElement")->trigger();
    TStrNode* other = Doc().Tree().Event(0)->Child(1);
    ASSERT_NE(other, nullptr);
    const TNodePath otherPath = PathOf(other);
    const int otherTexts = other->Count();
    editor->Select(other);
    Act("actPasteElement")->trigger();
    EXPECT_EQ(NodeAt(Doc().Tree().Root(), otherPath)->Count(), otherTexts + texts + 1);

    // Everything undone: the script as it was; redone; saved and loaded again: the same file.
    const std::string edited = Doc().Text();
    while (Doc().UndoStack()->canUndo()) Act("actUndo")->trigger();
    EXPECT_EQ(Doc().Text(), original);
    EXPECT_FALSE(Doc().IsModified());
    while (Doc().UndoStack()->canRedo()) Act("actRedo")->trigger();
    EXPECT_EQ(Doc().Text(), edited);
    const fs::path copy = dir / "copy.prg";
    scriptDialogs.saveFile = Q(copy);
    ASSERT_TRUE(editor->SaveProgram());
    EXPECT_FALSE(Doc().IsModified());
    const std::string saved = test::ReadFile(copy);
    ASSERT_TRUE(Doc().Load(copy));
    Doc().Save(copy);
    EXPECT_EQ(test::ReadFile(copy), saved);
}

TEST_F(ScriptEditor, TheBoardPlaysInThePreviewAndDeletingABoardAsksFirst) {
    ASSERT_TRUE(Doc().Load(stop));
    const int slot = Doc().Tree().Event(0)->Child(0)->Code;
    editor->Select(&Board(0, slot));
    ASSERT_GT(Board(0, slot).Count(), 0);
    EXPECT_TRUE(editor->StartPreview());
    EXPECT_TRUE(editor->Preview()->Vis().Playing());
    editor->StopPreview();
    EXPECT_FALSE(editor->Preview()->Vis().Playing());
    // The root and the events do not play.
    editor->Select(Doc().Tree().Event(0));
    EXPECT_FALSE(editor->StartPreview());
    // A scrolled text (the controller's own effect) plays still, and the preview says so; the script
    // keeps its effect.
    TStrNode* text = Board(0, slot).Child(0);
    ASSERT_TRUE(text->IsText());
    text->Code = kEffectScrolling;
    editor->Select(text);
    EXPECT_TRUE(editor->StartPreview());
    EXPECT_NE(editor->PreviewNote().indexOf("«Скроллинг»"), -1);
    EXPECT_EQ(text->Code, kEffectScrolling);
    editor->StopPreview();
    text->Code = kEffectInstant;

    // Deleting a board asks; "Нет" keeps it, "Да" clears that board only.
    editor->Select(&Board(0, slot));
    scriptDialogs.confirm = false;
    Act("actDelete")->trigger();
    EXPECT_GT(Board(0, slot).Count(), 0);
    scriptDialogs.confirm = true;
    const TNodePath otherPath = PathOf(Doc().Tree().Event(0)->Child(1));
    const int others = NodeAt(Doc().Tree().Root(), otherPath)->Count();
    ASSERT_GT(others, 0);
    Act("actDelete")->trigger();
    EXPECT_EQ(Board(0, slot).Count(), 0);
    EXPECT_EQ(NodeAt(Doc().Tree().Root(), otherPath)->Count(), others);
    EXPECT_EQ(scriptDialogs.confirmations.size(), 2u);
}

TEST_F(ScriptEditor, SelectingChangesNothingAndClosingAsks) {
    ASSERT_TRUE(Doc().Load(stop));
    const std::string original = Doc().Text();
    // Walk every element: nothing changes and nothing becomes modified.
    std::function<void(TStrNode&)> walk = [&](TStrNode& n) {
        editor->Select(&n);
        for (int i = 0; i < n.Count(); ++i) walk(*n.Child(i));
    };
    walk(Doc().Tree().Root());
    EXPECT_EQ(Doc().Text(), original);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().UndoStack()->count(), 0);

    // Modified: "Отмена" keeps the window, "Нет" closes with Cancel; unmodified closes with OK.
    editor->Select(&Board(0, Doc().Tree().Event(0)->Child(0)->Code));
    Act("actAddText")->trigger();
    scriptDialogs.saveChoice = TSaveChoice::Cancel;
    EXPECT_FALSE(editor->close());
    scriptDialogs.saveChoice = TSaveChoice::No;
    EXPECT_TRUE(editor->close());
    EXPECT_EQ(editor->result(), QDialog::Rejected);
}

TEST_F(ScriptEditor, EffectSpeedsAreStoredInTheProgramFolder) {
    TEffectSpeeds speeds = app->EffectSpeeds();
    speeds.SetDelay(kEffectRunning, 77);
    scriptDialogs.speeds = speeds;
    Act("actSettings")->trigger();
    EXPECT_EQ(app->EffectSpeeds().Delay(kEffectRunning), 77);
    TEffectSpeeds stored;
    EXPECT_TRUE(stored.Load(app->EffectSpeedsFile()).empty());
    EXPECT_EQ(stored.Delay(kEffectRunning), 77);
}

}  // namespace
}  // namespace tablo
