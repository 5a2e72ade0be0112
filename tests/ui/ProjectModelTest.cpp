// The project tree's model: what it shows, renaming through it, and dragging and dropping entries,
// groups and files from a file manager.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>
#include <memory>

#include "QtSupport.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "startup/Startup.h"
#include "ui/documents/ProjectDocument.h"
#include "ui/models/ProjectModel.h"

namespace tablo {
namespace {

// Members are built in declaration order: the document, then the model over it, then the tester.
// The tester is therefore attached before the constructor body loads the project.
class ProjectModel : public ::testing::Test, public test::TEditorFixture {
protected:
    TProjectDocument doc{app->Setup(), reporter};
    TProjectModel model{doc};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    // The load runs with the tester already attached, so the model's reaction to it is checked as
    // well.
    ProjectModel() { doc.Load(prj); }
    // A negative j reads the group row g. Otherwise it reads entry j of group g.
    QString Text(int g, int j = -1) const {
        return model.data(j < 0 ? model.GroupIndex(g) : model.EntryIndex(g, j)).toString();
    }
    // Ownership of the QMimeData that mimeData allocates passes to the caller, so the unique_ptr
    // frees it.
    std::unique_ptr<QMimeData> Drag(const QModelIndexList& nodes) {
        return std::unique_ptr<QMimeData>(model.mimeData(nodes));
    }
};

TEST_F(ProjectModel, ShowsGroupsAndEntriesAndRenamesThroughTheUndoStack) {
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(Text(0), "Городские маршруты");
    ASSERT_EQ(model.rowCount(model.GroupIndex(0)), 2);
    // An entry shows its route number padded with leading spaces, then a dash and the route name.
    EXPECT_EQ(Text(0, 0), "   1-Кам.Горка - Восток");
    // The tooltip gives the route file's full path.
    EXPECT_EQ(model.data(model.EntryIndex(0, 0), Qt::ToolTipRole).toString(), test::Q(work / "Route1.bus"));
    EXPECT_TRUE(model.flags(model.GroupIndex(0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.EntryIndex(0, 0)) & Qt::ItemIsEditable);

    // A 20-character name is cut to 16: "Пригородные" (11) plus a space (1) plus "марш" (4).
    EXPECT_TRUE(model.setData(model.GroupIndex(1), "Пригородные маршруты"));
    EXPECT_EQ(Text(1), "Пригородные марш");
    // Renaming to the current text returns false and adds no step. Entries cannot be renamed at
    // all.
    EXPECT_FALSE(model.setData(model.GroupIndex(1), "Пригородные марш"));  // unchanged: no step
    EXPECT_FALSE(model.setData(model.EntryIndex(0, 0), "x"));
    EXPECT_EQ(doc.UndoStack()->count(), 1);
    doc.UndoStack()->undo();
    EXPECT_EQ(Text(1), "Радиальные маршруты");
}

TEST_F(ProjectModel, DraggingEntriesAndGroups) {
    // Both entries of the first group onto the second group.
    auto data = Drag({model.EntryIndex(0, 0), model.EntryIndex(0, 1)});
    // Row -1 on a group index means a drop onto the group itself, which appends the entries to it.
    ASSERT_TRUE(model.canDropMimeData(data.get(), Qt::MoveAction, -1, 0, model.GroupIndex(1)));
    model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, model.GroupIndex(1));
    EXPECT_EQ(model.rowCount(model.GroupIndex(0)), 0);
    // The second group had one entry and now has three, with the first dragged entry at its row 0.
    ASSERT_EQ(model.rowCount(model.GroupIndex(1)), 3);
    EXPECT_EQ(Text(1, 0), "   1-Кам.Горка - Восток");
    doc.UndoStack()->undo();
    EXPECT_EQ(model.rowCount(model.GroupIndex(0)), 2);

    // An entry dropped between groups goes to the group above the gap.
    data = Drag({model.EntryIndex(1, 0)});
    // With no parent, row 1 is the gap before the second group. The entry goes to the group above,
    // so the first group has 2 + 1 = 3.
    model.dropMimeData(data.get(), Qt::MoveAction, 1, 0, {});
    EXPECT_EQ(model.rowCount(model.GroupIndex(0)), 3);

    // A group dragged below the other.
    data = Drag({model.GroupIndex(0)});
    // A top-level drop at row 2 puts the group after the last one. A group cannot be dropped onto
    // another group.
    ASSERT_TRUE(model.canDropMimeData(data.get(), Qt::MoveAction, 2, 0, {}));
    EXPECT_FALSE(model.canDropMimeData(data.get(), Qt::MoveAction, -1, 0, model.GroupIndex(1)));
    model.dropMimeData(data.get(), Qt::MoveAction, 2, 0, {});
    EXPECT_EQ(Text(0), "Радиальные маршруты");
    EXPECT_EQ(Text(1), "Городские маршруты");
    EXPECT_EQ(model.rowCount(model.GroupIndex(1)), 3);
    // The first drop was undone, and the entry drop discarded it, giving one step. The group move
    // adds a second.
    EXPECT_EQ(doc.UndoStack()->count(), 2);
}

TEST_F(ProjectModel, FilesFromAFileManager) {
    QSignalSpy routes(&model, &TProjectModel::RouteFilesDropped);
    QSignalSpy projects(&model, &TProjectModel::ProjectFileDropped);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(test::Q(work / "a.bus")), QUrl::fromLocalFile(test::Q(work / "b.BUS")),
                  QUrl::fromLocalFile(test::Q(work / "c.txt"))});
    // Files dropped on an entry go to that entry's group, here group 1. Only the .bus files are
    // kept, whatever the case of their extension, so c.txt is left out.
    ASSERT_TRUE(model.canDropMimeData(&data, Qt::CopyAction, -1, 0, model.EntryIndex(1, 0)));
    model.dropMimeData(&data, Qt::CopyAction, -1, 0, model.EntryIndex(1, 0));
    ASSERT_EQ(routes.count(), 1);
    EXPECT_EQ(routes[0][0].toInt(), 1);
    EXPECT_EQ(routes[0][1].toStringList(), (QStringList{test::Q(work / "a.bus"), test::Q(work / "b.BUS")}));

    data.setUrls({QUrl::fromLocalFile(test::Q(prj))});
    // A project file dropped anywhere emits its path instead of adding routes.
    model.dropMimeData(&data, Qt::CopyAction, -1, 0, {});
    ASSERT_EQ(projects.count(), 1);
    EXPECT_EQ(projects[0][0].toString(), test::Q(prj));

    data.setUrls({QUrl::fromLocalFile(test::Q(work / "c.txt"))});
    // A file that is neither a route nor a project is refused.
    EXPECT_FALSE(model.canDropMimeData(&data, Qt::CopyAction, -1, 0, {}));
}

}  // namespace
}  // namespace tablo
