#pragma once
// An undo step of a dialog's working copy: the whole value before and after one edit. The copies the
// dialogs edit are small (a list of messages, a video playlist), so a step keeps both values whole.
#include <QUndoCommand>
#include <functional>
#include <utility>

namespace tablo {

template <class T>
class TValueCommand : public QUndoCommand {
public:
    using TPut = std::function<void(const T&)>;
    // The edit has already been made: the first redo (on the push) puts the value it left again.
    // Steps with the same mergeId (not -1) that follow each other become one (typing in a field).
    TValueCommand(const QString& text, T before, T after, TPut put, int mergeId = -1)
        : QUndoCommand(text), before_(std::move(before)), after_(std::move(after)), put_(std::move(put)),
          mergeId_(mergeId) {}
    void redo() override { put_(after_); }
    void undo() override { put_(before_); }
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const TValueCommand*>(other);
        after_ = next->after_;
        return true;
    }

private:
    T before_, after_;
    TPut put_;
    int mergeId_;
};

}  // namespace tablo
