#pragma once
// The undo step of the route editor: the route before and after one edit.
#include <QUndoCommand>
#include <memory>

namespace tablo {

class TRoute;
class TRouteDocument;

class TRouteEditCommand : public QUndoCommand {
public:
    // The edit has already been made: the first redo (on the push) puts the route it left again.
    TRouteEditCommand(TRouteDocument& doc, const QString& text, std::unique_ptr<TRoute> before,
                      std::unique_ptr<TRoute> after, int mergeId);
    ~TRouteEditCommand() override;
    void redo() override;
    void undo() override;
    int id() const override { return mergeId_; }
    // A step of the same field that follows takes this one's place as its end.
    bool mergeWith(const QUndoCommand* other) override;

private:
    TRouteDocument& doc_;
    std::unique_ptr<TRoute> before_, after_;
    int mergeId_;
};

}  // namespace tablo
