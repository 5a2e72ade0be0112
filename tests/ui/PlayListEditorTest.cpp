// The playlist editor panel: edits as undo steps of the owner's document, and playing in order past a
// missing file (no sound card here: every sound ends at once).
#include <gtest/gtest.h>

#include <QListView>
#include <QSignalSpy>
#include <QUndoStack>

#include "QtSupport.h"
#include "core/Setup.h"
#include "platform/Paths.h"
#include "startup/Startup.h"
#include "ui/SimplePlayer.h"
#include "ui/models/PlaylistModel.h"
#include "ui/widgets/PlayListEditor.h"

namespace tablo {
namespace {

using test::Q;

class PlayListEditor : public ::testing::Test, public test::TEditorFixture {
protected:
    TPlayList playlist;
    QUndoStack undo;
    TSimplePlayer player;
    std::unique_ptr<TfPlayListEditor> panel;
    QStringList chosen;

    PlayListEditor() {
        panel = std::make_unique<TfPlayListEditor>(playlist, undo, app->Setup(), player);
        panel->ChooseSounds = [this](bool, bool, bool) { return chosen; };
    }
    std::vector<std::string> Texts() const { return playlist.StoredTexts(); }
};

TEST_F(PlayListEditor, EditsAreUndoStepsAndAddedFilesAreRelative) {
    chosen = {Q(work / "Sounds" / "service" / "gong.mp3"), ":C", Q(work / "Sounds" / "service" / "doors.mp3")};
    panel->Add();
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"%0.\\Sounds\\service\\gong.mp3", "%11", "%0.\\Sounds\\service\\doors.mp3"}));
    EXPECT_EQ(panel->Model().data(panel->Model().index(0)).toString(), "gong.mp3");
    const auto added = Texts();
    panel->List()->setCurrentIndex(panel->Model().index(2));
    panel->MoveUp();
    EXPECT_EQ(Texts()[1], "%0.\\Sounds\\service\\doors.mp3");
    panel->MoveUp();
    panel->MoveUp();  // at the top already: no step
    EXPECT_EQ(undo.count(), 3);
    // A double click replaces, stored the same relative way; "Вставить" goes before the caret.
    chosen = {Q(work / "Sounds" / "service" / "final.mp3")};
    panel->Replace(1);
    EXPECT_EQ(Texts()[1], "%0.\\Sounds\\service\\final.mp3");
    panel->List()->setCurrentIndex(panel->Model().index(1));
    chosen = {":N"};
    panel->Insert();
    EXPECT_EQ(Texts()[1], "%21");
    panel->List()->setCurrentIndex(panel->Model().index(1));
    undo.undo();
    // Delete without a selection takes the first row.
    panel->List()->selectionModel()->clearSelection();
    panel->Delete();
    EXPECT_EQ(Texts().size(), 2u);
    while (undo.canUndo()) undo.undo();
    EXPECT_TRUE(Texts().empty());
    undo.redo();
    EXPECT_EQ(Texts(), added);
}

TEST_F(PlayListEditor, PlayingGoesPastAMissingFileAndStopsAtAVariable) {
    playlist.Add("%0.\\Sounds\\service\\gong.mp3");
    playlist.Add("%0.\\Sounds\\service\\none.mp3");
    playlist.Add("%0.\\Sounds\\service\\doors.mp3");
    panel->Model().Replace(playlist);
    QSignalSpy finished(panel.get(), &TfPlayListEditor::PlayFinished);
    panel->Play();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(panel->List()->currentIndex().row(), 2);  // every row was reached
    EXPECT_EQ(panel->PlayingRow(), -1);

    TPlayList withVariable;
    withVariable.Add("%0.\\Sounds\\service\\gong.mp3");
    withVariable.Add(":C");
    withVariable.Add("%0.\\Sounds\\service\\doors.mp3");
    panel->Model().Replace(withVariable);
    panel->Play();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(panel->List()->currentIndex().row(), 1);  // the sequence ends at the variable
}

}  // namespace
}  // namespace tablo
