// The project window's undo commands on a project document, without any window: every edit undoes to
// the identical project file text and redoes to the identical edited one, and the document's signals
// keep an item model consistent all the way (checked by Qt's model tester).
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <functional>

#include "QtSupport.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "startup/Startup.h"
#include "ui/commands/ProjectCommands.h"
#include "ui/documents/ProjectDocument.h"
#include "ui/models/ProjectModel.h"

namespace tablo {
namespace {

namespace fs = std::filesystem;

class ProjectCommands : public ::testing::Test, public test::TEditorFixture {
protected:
    TProjectDocument doc{app->Setup(), reporter};
    TProjectModel model{doc};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    ProjectCommands() {
        doc.Load(prj);
        // Two more routes of the same number and name in the first group: entries that sort alike
        // must come back in their own order.
        for (const char* f : {"Twin1.bus", "Twin2.bus"})
            doc.AddEntry(0, TRouteEntry::Of(*TProjectItem::FromRouteFile(StoredPath(MakeRoute("7", f)), reporter)));
        doc.UndoStack()->clear();
    }
    TRouteEntry Entry(const char* file, const std::string& number) {
        return TRouteEntry::Of(*TProjectItem::FromRouteFile(StoredPath(MakeRoute(number, file)), reporter));
    }
};

TEST_F(ProjectCommands, EveryEditUndoesAndRedoesToTheIdenticalFile) {
    const std::string original = doc.Text();
    ASSERT_EQ(doc.Project().GroupCount(), 2);
    ASSERT_EQ(doc.Project().Group(0).Count(), 4);
    const struct {
        const char* name;
        std::function<QUndoCommand*()> make;
    } edits[] = {
        {"add group", [&] { return new TAddGroupCommand(doc, Cp("Новая")); }},
        {"rename group", [&] { return new TRenameGroupCommand(doc, 1, Cp("Очень длинное имя группы")); }},
        {"add routes",
         [&] {
             return new TAddEntriesCommand(doc, 1, {Entry("R3.bus", "3"), Entry("R900.bus", "900")});
         }},
        {"remove a group and entries",
         [&] {
             return new TRemoveCommand(doc, {1}, {{0, 1}, {0, 2}, {1, 0}});
         }},
        {"remove one of twins",
         [&] {
             return new TRemoveCommand(doc, {}, {{0, 1}});
         }},
        {"remove every group",
         [&] {
             return new TRemoveCommand(doc, {0, 1}, {});
         }},
        {"move entries",
         [&] {
             return new TMoveEntriesCommand(doc, {{0, 0}, {0, 2}, {0, 3}}, 1);
         }},
        {"move group down", [&] { return new TMoveGroupCommand(doc, 0, 1); }},
        {"set messages",
         [&] {
             return new TSetMessagesCommand(doc, {"a", "b"});
         }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(doc.Text(), original);
        ASSERT_FALSE(doc.IsModified());
        doc.UndoStack()->push(e.make());
        const std::string edited = doc.Text();
        EXPECT_NE(edited, original);
        EXPECT_TRUE(doc.IsModified());
        doc.UndoStack()->undo();
        EXPECT_EQ(doc.Text(), original);
        EXPECT_FALSE(doc.IsModified());
        doc.UndoStack()->redo();
        EXPECT_EQ(doc.Text(), edited);
        doc.UndoStack()->undo();
        doc.UndoStack()->clear();
    }
}

TEST_F(ProjectCommands, WhatTheEditsDo) {
    // A rename is cut to 16 characters; renames of one group merge into one step.
    doc.UndoStack()->push(new TRenameGroupCommand(doc, 0, Cp("Пригородные маршруты")));
    doc.UndoStack()->push(new TRenameGroupCommand(doc, 0, Cp("Городские")));
    EXPECT_EQ(doc.Project().Group(0).Name(), Cp("Городские"));
    EXPECT_EQ(doc.UndoStack()->count(), 1);
    doc.UndoStack()->push(new TRenameGroupCommand(doc, 0, Cp("Пригородные маршруты")));
    EXPECT_EQ(doc.Project().Group(0).Name(), Cp("Пригородные марш"));
    doc.UndoStack()->undo();
    EXPECT_EQ(doc.Project().Group(0).Name(), Cp("Городские маршруты"));

    // Deleting every group leaves "Группа 1"; undo brings them back without it.
    doc.UndoStack()->push(new TRemoveCommand(doc, {0, 1}, {{0, 0}}));
    ASSERT_EQ(doc.Project().GroupCount(), 1);
    EXPECT_EQ(doc.Project().Group(0).Name(), Cp("Группа 1"));
    doc.UndoStack()->undo();
    EXPECT_EQ(doc.Project().GroupCount(), 2);

    // Moving entries: one whose path the target holds stays; a move of nothing leaves no step.
    const std::string path = doc.Project().Group(0).Item(0).Path();
    doc.AddEntry(1, TRouteEntry::Of(doc.Project().Group(0).Item(0)));
    doc.UndoStack()->clear();
    auto* move = new TMoveEntriesCommand(doc, {{0, 0}, {0, 1}}, 1);
    doc.UndoStack()->push(move);
    EXPECT_EQ(move->Moved(), 1);
    EXPECT_EQ(doc.Project().Group(0).Item(0).Path(), path);
    doc.UndoStack()->push(new TMoveEntriesCommand(doc, {{0, 0}}, 1));
    EXPECT_EQ(doc.UndoStack()->count(), 1);
    // Adding files the group holds already leaves no step either.
    doc.UndoStack()->push(new TAddEntriesCommand(doc, 0, {TRouteEntry::Of(doc.Project().Group(0).Item(0))}));
    EXPECT_EQ(doc.UndoStack()->count(), 1);
}

TEST_F(ProjectCommands, ModifiedFollowsTheCleanStateAndLoadAndNewEmptyTheStack) {
    QSignalSpy modified(&doc, &TProjectDocument::ModifiedChanged);
    doc.UndoStack()->push(new TAddGroupCommand(doc, "X"));
    doc.Save(dir / "saved.prj");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.FileName(), dir / "saved.prj");
    doc.UndoStack()->undo();  // before the saved state: modified again
    EXPECT_TRUE(doc.IsModified());
    doc.UndoStack()->redo();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_GE(modified.count(), 3);
    doc.New();
    EXPECT_EQ(doc.UndoStack()->count(), 0);
    EXPECT_TRUE(doc.FileName().empty());
    ASSERT_EQ(doc.Project().GroupCount(), 1);
    EXPECT_EQ(doc.Project().Group(0).Name(), Cp("Группа 1"));
    // A failed load changes nothing.
    doc.UndoStack()->push(new TAddGroupCommand(doc, "Y"));
    EXPECT_THROW(doc.Load(dir / "none.prj"), TError);
    EXPECT_EQ(doc.Project().GroupCount(), 2);
    EXPECT_EQ(doc.UndoStack()->count(), 1);
}

}  // namespace
}  // namespace tablo
