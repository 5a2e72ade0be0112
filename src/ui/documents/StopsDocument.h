#pragma once
// The stop database as a document of the editor: the database the start-up loaded, its undo stack, and
// its save. Every edit of the stop windows runs through Edit(), which makes it one undo step holding what
// the edit changed: the list and its last key, and the values of the descriptions changed in place (the
// descriptions themselves are shared with the routes, so an undo gives a route back the very object it
// holds, with its old values).
#include <QObject>
#include <QUndoStack>
#include <functional>
#include <vector>

#include "routedata/BusStopsDB.h"

namespace tablo {

class TStopsDocument : public QObject {
    Q_OBJECT
public:
    // The list and the last key of the database at one moment.
    struct TListState {
        std::vector<TBusStopDescriptionPtr> items;
        int lastId = -1;
    };
    // A description's values before and after an edit.
    struct TValueChange {
        TBusStopDescriptionPtr stop;
        TBusStopDescription before, after;
    };

    // db outlives the document.
    explicit TStopsDocument(TBusStopsDB& db, QObject* parent = nullptr);

    const TBusStopsDB& Db() const { return db_; }
    QUndoStack* UndoStack() { return &undo_; }
    bool IsModified() const { return !undo_.isClean(); }

    // Runs edit on the database as one undo step named text. Descriptions outside the list that the edit
    // may change (a route's own copy) are named in also. When the edit raises, the database is put back as
    // it was and the error passes on. Returns whether anything changed (nothing unchanged is pushed).
    bool Edit(const QString& text, const std::function<void(TBusStopsDB&)>& edit,
              const std::vector<TBusStopDescriptionPtr>& also = {});
    // Writes the database to its file (atomically); the current state becomes the clean one. Raises TError
    // when the save failed.
    void Save();

    // Called by the undo command only.
    void Put(const TListState& list, const std::vector<TValueChange>& values, bool after);

signals:
    // The list or some description changed: views read the database again.
    void Changed();

private:
    TBusStopsDB& db_;
    QUndoStack undo_;
};

}  // namespace tablo
