// The script editor's document, undo command and tree model without a window: every edit undoes to the
// identical script text and redoes, typing merges, the model stays consistent, moves and pastes keep the
// tree's rules.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "QtSupport.h"
#include "core/DeviceProfile.h"
#include "fonts/FontsLib.h"
#include "platform/Text.h"
#include "scripts/ScriptEditing.h"
#include "ui/commands/ScriptCommands.h"
#include "ui/documents/ScriptDocument.h"
#include "ui/models/ScriptTreeModel.h"

namespace tablo {
namespace {

class ScriptDocument : public ::testing::Test {
protected:
    ScriptDocument() {
        test::EnsureQtApp();
        for (int slot : {0, 2}) {
            profile.Boards[static_cast<size_t>(slot)].Length = 12;
            profile.Boards[static_cast<size_t>(slot)].Height = 2;
            profile.Boards[static_cast<size_t>(slot)].Name = Cp("Табло ") + std::to_string(slot);
        }
        TMyFont font(8, 8);
        font.SetName("8x8");
        font.AddChar('A', false);
        fonts.AddFont(std::move(font));
        doc = std::make_unique<TScriptDocument>(profile, fonts, reporter);
        model = std::make_unique<TScriptTreeModel>(*doc);
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    TStrNode& Board(int event, int slot) { return *doc->Tree().Board(event, slot); }
    TStrNode* AddText(TStrNode& at) {
        return ChangeScript(*doc, "Добавить текст", [&](TStrTree&) { return AddTextElement(at, 2, {}); });
    }

    DeviceProfile profile;
    TFontsLib fonts;
    TCollectingReporter reporter;
    std::unique_ptr<TScriptDocument> doc;
    std::unique_ptr<TScriptTreeModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ScriptDocument, EveryEditUndoesToTheIdenticalScript) {
    const std::string original = doc->Text();
    TStrNode* text = AddText(Board(0, 0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(doc->Tree().Selected(), text);
    ChangeScript(*doc, "Добавить блок", [&](TStrTree&) { return AddProgramBlock(Board(0, 2), 2); });
    ChangeScript(*doc, "Текст", [&](TStrTree& t) {
        t.Selected()->Text = "/F000AB";
        return t.Selected();
    });
    EXPECT_EQ(doc->UndoStack()->count(), 3);
    const std::string edited = doc->Text();
    EXPECT_TRUE(doc->IsModified());
    while (doc->UndoStack()->canUndo()) doc->UndoStack()->undo();
    EXPECT_EQ(doc->Text(), original);
    EXPECT_FALSE(doc->IsModified());
    while (doc->UndoStack()->canRedo()) doc->UndoStack()->redo();
    EXPECT_EQ(doc->Text(), edited);
    // The selection comes back with each step.
    EXPECT_EQ(doc->Tree().Selected()->Text, "/F000AB");
}

TEST_F(ScriptDocument, TypingInOneTextIsOneStep) {
    TStrNode* text = AddText(Board(0, 0));
    for (const char* typed : {"A", "AB", "ABC"})
        ChangeScript(
            *doc, "Текст",
            [&](TStrTree& t) {
                t.Selected()->Text = typed;
                return t.Selected();
            },
            kMergeTyping);
    EXPECT_EQ(doc->UndoStack()->count(), 2);
    // Another text: a new step.
    TStrNode* other = AddText(*text);
    ChangeScript(
        *doc, "Текст",
        [&](TStrTree&) {
            other->Text = "X";
            return other;
        },
        kMergeTyping);
    EXPECT_EQ(doc->UndoStack()->count(), 4);
    doc->UndoStack()->undo();
    doc->UndoStack()->undo();
    doc->UndoStack()->undo();
    EXPECT_EQ(Board(0, 0).Child(0)->Text, "");
}

TEST_F(ScriptDocument, MovesKeepTheTreesRulesAndPastesComeFromTheClipboard) {
    TStrNode* text = AddText(Board(0, 0));
    const int steps = doc->UndoStack()->count();
    // A text never goes below the root or an event.
    EXPECT_FALSE(model->MoveTo(*text, -1, model->IndexOf(&doc->Tree().Root())));
    EXPECT_FALSE(model->MoveTo(*text, -1, model->IndexOf(doc->Tree().Event(1))));
    EXPECT_EQ(doc->UndoStack()->count(), steps);
    // Into the board of another event.
    ASSERT_TRUE(model->MoveTo(*text, -1, model->IndexOf(&Board(1, 2))));
    EXPECT_EQ(Board(0, 0).Count(), 0);
    EXPECT_EQ(Board(1, 2).Count(), 1);
    doc->UndoStack()->undo();
    EXPECT_EQ(Board(0, 0).Count(), 1);

    // A board copied through the system clipboard and pasted onto another board merges its texts.
    auto* data = model->mimeData({model->IndexOf(&Board(0, 0))});
    QApplication::clipboard()->setMimeData(data);
    const QByteArray copied = QApplication::clipboard()->mimeData()->data(TScriptTreeModel::kMimeType);
    auto paste = [&](TStrNode& target) {
        TPasteResult result = TPasteResult::Invalid;
        ChangeScript(*doc, "Вставить элемент", [&](TStrTree&) {
            result = target.Paste(std::string_view(copied.constData(), static_cast<size_t>(copied.size())));
            return &target;
        });
        return result;
    };
    EXPECT_EQ(paste(Board(2, 2)), TPasteResult::Pasted);
    EXPECT_EQ(Board(2, 2).Count(), 1);
    EXPECT_EQ(Board(2, 2).Code, 2);  // the board keeps its slot
    // A board onto an event or the root is refused and changes nothing.
    const int before = doc->UndoStack()->count();
    EXPECT_EQ(paste(*doc->Tree().Event(0)), TPasteResult::Refused);
    EXPECT_EQ(paste(doc->Tree().Root()), TPasteResult::Refused);
    EXPECT_EQ(doc->UndoStack()->count(), before);
}

TEST_F(ScriptDocument, ALoadThatFailsKeepsTheScript) {
    AddText(Board(0, 0));
    const std::string kept = doc->Text();
    test::TempDir dir;
    test::WriteFile(dir / "bad.prg", "<TabloScripts><FontsList/></TabloScripts>");
    EXPECT_FALSE(doc->Load(dir / "bad.prg"));
    EXPECT_FALSE(doc->Load(dir / "none.prg"));
    EXPECT_EQ(doc->Text(), kept);
    EXPECT_EQ(reporter.entries.size(), 2u);
    // Saved and loaded again: the same text, unmodified, with an empty undo stack.
    doc->Save(dir / "s.prg");
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(doc->Load(dir / "s.prg"));
    EXPECT_EQ(doc->Text(), kept);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->UndoStack()->count(), 0);
}

}  // namespace
}  // namespace tablo
