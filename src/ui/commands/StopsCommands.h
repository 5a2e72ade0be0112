#pragma once
// The undo step of the stop database: what one edit changed, put back by undo and again by redo.
#include <QUndoCommand>
#include <vector>

#include "ui/documents/StopsDocument.h"

namespace tablo {

class TStopsEditCommand : public QUndoCommand {
public:
    // The edit has already been made: the first redo (on the push) puts the state it left again.
    TStopsEditCommand(TStopsDocument& doc, const QString& text, TStopsDocument::TListState before,
                      TStopsDocument::TListState after, std::vector<TStopsDocument::TValueChange> values);
    void redo() override;
    void undo() override;

private:
    TStopsDocument& doc_;
    TStopsDocument::TListState before_, after_;
    std::vector<TStopsDocument::TValueChange> values_;
};

}  // namespace tablo
