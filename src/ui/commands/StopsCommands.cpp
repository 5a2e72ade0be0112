/*
 * Carries out the stop database's undo step by handing the stored list state and value changes
 * back to the document.
 */
#include "ui/commands/StopsCommands.h"

namespace tablo {

TStopsEditCommand::TStopsEditCommand(TStopsDocument& doc, const QString& text, TStopsDocument::TListState before,
                                     TStopsDocument::TListState after, std::vector<TStopsDocument::TValueChange> values)
    : QUndoCommand(text), doc_(doc), before_(std::move(before)), after_(std::move(after)), values_(std::move(values)) {}

void TStopsEditCommand::redo() { doc_.Put(after_, values_, true); }

// Undo passes the same value changes as redo; only the list state and the last flag differ.
void TStopsEditCommand::undo() { doc_.Put(before_, values_, false); }

}  // namespace tablo
