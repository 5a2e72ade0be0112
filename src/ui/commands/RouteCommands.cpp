/*
 * A route undo step holds full copies of the route before and after the edit. Redo and undo put
 * one of them back into the document; merging keeps the first step's before with the latest after.
 */
#include "ui/commands/RouteCommands.h"

#include "routedata/Route.h"
#include "ui/documents/RouteDocument.h"

namespace tablo {

TRouteEditCommand::TRouteEditCommand(TRouteDocument& doc, const QString& text, std::unique_ptr<TRoute> before,
                                     std::unique_ptr<TRoute> after, int mergeId)
    : QUndoCommand(text), doc_(doc), before_(std::move(before)), after_(std::move(after)), mergeId_(mergeId) {}

TRouteEditCommand::~TRouteEditCommand() = default;

void TRouteEditCommand::redo() { doc_.Put(*after_); }

void TRouteEditCommand::undo() { doc_.Put(*before_); }

bool TRouteEditCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const TRouteEditCommand*>(other);
    // Only steps with the same merge id combine; the later step's route is copied in as the end.
    if (next->mergeId_ != mergeId_) return false;
    after_->AssignFrom(*next->after_);
    return true;
}

}  // namespace tablo
