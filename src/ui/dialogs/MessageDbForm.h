#pragma once
// "Текстовые сообщения": the messages of the message database as a check list, the ticked ones being the
// choice of a route or the project. Messages are added, deleted and their texts edited in a working copy
// (undoable with Ctrl+Z / Ctrl+Y); the database takes the copy and messages.db is saved only on "Ок".
// A chosen message the database does not have joins it, so that it can still be unticked or edited.
#include <QDialog>
#include <QUndoStack>
#include <string>
#include <vector>

#include "platform/Guid.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tablo {

class TMessageDB;
class TReporter;
class TStartup;

class TMessageDbForm : public QDialog {
    Q_OBJECT
public:
    struct TEntry {
        TGuid guid;
        std::string text;  // Windows-1251
        bool ticked = false;
        friend bool operator==(const TEntry&, const TEntry&) = default;
    };

    // chosen: message element texts (GUID first).
    TMessageDbForm(const TMessageDB& db, const std::vector<std::string>& chosen, QWidget* parent = nullptr);
    // The ticked messages' element texts, in list order.
    std::vector<std::string> Chosen() const;
    const std::vector<TEntry>& Entries() const { return entries_; }
    QUndoStack& Undo() { return undo_; }

    // "Добавить": a new empty message at the end, selected, its text ready to be typed.
    void AddMessage();
    // "Удалить": the selected message leaves the list; nothing is selected afterwards.
    void DeleteMessage();
    // Writes the working copy to messages.db of the work folder and then into the program's database.
    // A failed save is reported and leaves both as they were.
    bool SaveMessages(TStartup& app, TReporter& reporter) const;

private:
    void Change(const QString& what, const std::vector<TEntry>& after, int mergeId = -1);
    void Put(const std::vector<TEntry>& entries);
    void ShowSelected();

    std::vector<TEntry> entries_;
    QUndoStack undo_;
    QListWidget* lbMessages_;
    QLineEdit* edText_;
    QPushButton* btnDelete_;
    bool filling_ = false;
};

// The messages window for a route or the project: true when the user pressed "Ок" and messages.db was
// saved; chosen then holds the ticked messages' element texts (it is left as it was otherwise).
bool RunMessages(QWidget* parent, TStartup& app, TReporter& reporter, std::vector<std::string>& chosen);

}  // namespace tablo
