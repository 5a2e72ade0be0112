#pragma once
// The route open in the route editor as a document: the route, its file and its undo stack. Every edit of
// the route editor (the grid, the stop panel, the dialogs, the route-wide operations) runs through Edit(),
// which keeps a copy of the route before and after it as one undo step (the stops' descriptions are
// shared with the stop database, not copied). "Modified" is the undo stack's clean state.
#include <QObject>
#include <QUndoStack>
#include <filesystem>
#include <functional>
#include <memory>

#include "routedata/Route.h"

namespace tablo {

class TBusStopsDB;
class TReporter;

class TRouteDocument : public QObject {
    Q_OBJECT
public:
    // db (may be null) and reporter outlive the document.
    TRouteDocument(TBusStopsDB* db, TReporter& reporter, QObject* parent = nullptr);
    ~TRouteDocument() override;

    const TRoute& Route() const { return *route_; }
    // The route's file (native path); empty for a route never saved.
    const std::filesystem::path& FileName() const { return fileName_; }
    QUndoStack* UndoStack() { return &undo_; }
    bool IsModified() const { return !undo_.isClean(); }

    // ---- Whole-document changes: they empty the undo stack ----
    void New();
    // Loads a route file; a file that cannot be read is reported and false returned, and the document keeps
    // the route it had.
    bool Load(const std::filesystem::path& file);
    // Saves to file, which becomes the document's file; raises TError when the save failed.
    void Save(const std::filesystem::path& file);

    // Runs edit on the route as one undo step named text; nothing is pushed when the route did not change.
    // Steps with the same merge id (not -1) that follow each other become one (typing in a field). When the
    // edit raises, the route is put back and the error passes on.
    bool Edit(const QString& text, const std::function<void(TRoute&)>& edit, int mergeId = -1);

    // Called by the undo command only.
    void Put(const TRoute& state);

signals:
    // The route changed in any way: views read it again.
    void Changed();

private:
    TBusStopsDB* db_;
    TReporter& reporter_;
    std::unique_ptr<TRoute> route_;
    std::filesystem::path fileName_;
    QUndoStack undo_;
};

}  // namespace tablo
