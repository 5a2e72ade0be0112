#pragma once
// TfPlayListEditor: the playlist editor panel used wherever a playlist is edited (stop events, sound
// templates, external speakers): the items by caption, "Добавить" and "Вставить" (the sound chooser,
// several files, each stored in its relative form under the work folder), "Удалить", "Вверх", "Вниз",
// "Проиграть" (every item in order, each row selected while it plays; a missing or unplayable file goes on
// with the next), "Стоп", and a double click that replaces an item (stored the same way). Every edit is one undo step
// of the document the playlist belongs to.
#include <QStringList>
#include <QWidget>
#include <functional>

class QListView;
class QUndoStack;

namespace tablo {

class TPlayList;
class TPlaylistModel;
class TSetup;
class TSimplePlayer;

class TfPlayListEditor : public QWidget {
    Q_OBJECT
public:
    // playlist, undo, setup and player outlive the panel.
    TfPlayListEditor(TPlayList& playlist, QUndoStack& undo, const TSetup& setup, TSimplePlayer& player,
                     QWidget* parent = nullptr);

    // Whether the chooser offers the current and the next stop's name sounds (the owner's switches).
    void SetStopChoices(bool current, bool next);
    // The chooser: the chosen paths (native, or a variable ":C", ":N", ":C2" …); empty when cancelled.
    // Unset: the sound chooser on the work folder.
    std::function<QStringList(bool current, bool next, bool several)> ChooseSounds;

    TPlaylistModel& Model() { return *model_; }
    QListView* List() const { return lbItems_; }
    // The row playing, -1 when none.
    int PlayingRow() const { return playing_; }

    void Add();
    // The chosen files go in before the row at the caret (at the top when none).
    void Insert();
    void Delete();
    void MoveUp();
    void MoveDown();
    void Play();
    void Stop();
    void Replace(int row);

signals:
    // The last item of "Проиграть" ended (or the sequence was cut short by an item that is no file).
    void PlayFinished();

private:
    void PlayRow(int row);
    QStringList Choose(bool several);
    // Moves the row at the caret by step places (not beyond the ends); it stays selected.
    void MoveBy(int step);
    int CurrentRow() const;
    void SelectRow(int row);

    const TSetup& setup_;
    TSimplePlayer& player_;
    TPlaylistModel* model_;
    QListView* lbItems_;
    bool current_ = false, next_ = false;
    int playing_ = -1;
};

}  // namespace tablo
