/*
 * Panel that edits a playlist through TPlaylistModel. Each edit runs as one model_->Change call,
 * so each edit is one undo step. Add, Insert and Replace ask for sounds through Choose. Insert,
 * MoveBy and Replace rebuild the whole list with Clear and Add from a modified copy of Items().
 * Playback goes through PlayRow, which records playing_; the player's Finished signal then moves
 * on to the next row until the list ends. Stop and items with no file set playing_ to -1, which
 * stops that chaining.
 */
#include "ui/widgets/PlayListEditor.h"

#include <QHBoxLayout>
#include <QListView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Setup.h"
#include "platform/Paths.h"
#include "ui/Icons.h"
#include "ui/QtText.h"
#include "ui/SimplePlayer.h"
#include "ui/dialogs/OpenSoundFile.h"
#include "ui/models/PlaylistModel.h"
#include "ui/windows/ProjectActions.h"

namespace tablo {

namespace {

// The stored text of a chosen path: a variable stays a variable, a file is "%0" + its path (relative to
// the work folder when relative is set and it lies there).
std::string ItemText(const QString& chosen, const TSetup& setup, bool relative) {
    const std::string text = ToCp1251(chosen);
    // Paths beginning with ':' are variables and are stored unchanged.
    if (chosen.startsWith(':')) return text;
    const std::string stored = StoredPath(PathOf(chosen));
    return "%0" + (relative ? setup.RelativePath(stored) : stored);
}

}  // namespace

TfPlayListEditor::TfPlayListEditor(TPlayList& playlist, QUndoStack& undo, const TSetup& setup, TSimplePlayer& player,
                                   QWidget* parent)
    : QWidget(parent), setup_(setup), player_(player), model_(new TPlaylistModel(playlist, undo, this)) {
    setObjectName("fPlayListEditor");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lbItems_ = new QListView(this);
    lbItems_->setObjectName("lbItems");
    lbItems_->setModel(model_);
    lbItems_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(lbItems_, 1);
    auto* buttons = new QVBoxLayout;
    // Each button is a tool button over an action, so each command has an object name and an icon
    // and can also be triggered through its action.
    auto button = [this, buttons](const char* name, const QString& caption, const char* icon,
                                  void (TfPlayListEditor::*slot)()) {
        QAction* a = MakeAction(this, name, caption, icon);
        connect(a, &QAction::triggered, this, slot);
        auto* b = new QToolButton(this);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b);
    };
    button("actAdd", "Добавить", "list-add", &TfPlayListEditor::Add);
    button("actInsert", "Вставить", "insert-object", &TfPlayListEditor::Insert);
    button("actDelete", "Удалить", "edit-delete", &TfPlayListEditor::Delete);
    button("actUp", "Вверх", "go-up", &TfPlayListEditor::MoveUp);
    button("actDown", "Вниз", "go-down", &TfPlayListEditor::MoveDown);
    button("actPlay", "Проиграть", "media-playback-start", &TfPlayListEditor::Play);
    button("actStop", "Стоп", "media-playback-stop", &TfPlayListEditor::Stop);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(lbItems_, &QListView::doubleClicked, this, [this](const QModelIndex& i) { Replace(i.row()); });
    connect(&player_, &TSimplePlayer::Finished, this, [this] {
        // A negative value means Stop was called or nothing is playing, so a Finished signal that
        // arrives afterwards does not restart the sequence.
        if (playing_ < 0) return;
        if (playing_ + 1 < model_->rowCount())
            PlayRow(playing_ + 1);
        else {
            playing_ = -1;
            emit PlayFinished();
        }
    });
}

void TfPlayListEditor::SetStopChoices(bool current, bool next) {
    current_ = current;
    next_ = next;
}

int TfPlayListEditor::CurrentRow() const {
    const QModelIndex i = lbItems_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfPlayListEditor::SelectRow(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    lbItems_->setCurrentIndex(model_->index(row));
}

QStringList TfPlayListEditor::Choose(bool several) {
    // When the hook is set it replaces the dialog entirely, with the same arguments.
    if (ChooseSounds) return ChooseSounds(current_, next_, several);
    TOpenSoundFile chooser(NativeText(NativePath(setup_.WorkDir)), &player_, current_, next_, several, this);
    return chooser.exec() == QDialog::Accepted ? chooser.Chosen() : QStringList();
}

void TfPlayListEditor::Add() {
    const QStringList chosen = Choose(true);
    if (chosen.isEmpty()) return;
    model_->Change("Добавить звук", [&](TPlayList& list) {
        // All chosen files are appended in one Change, so undo removes the whole batch at once.
        for (const QString& c : chosen) list.Add(ItemText(c, setup_, true));
    });
    SelectRow(model_->rowCount() - 1);
}

void TfPlayListEditor::Insert() {
    // The row is read before the chooser opens, so the insert point is the caret as it was when
    // the command started.
    const int at = std::max(CurrentRow(), 0);
    const QStringList chosen = Choose(true);
    if (chosen.isEmpty()) return;
    model_->Change("Вставить звук", [&](TPlayList& list) {
        std::vector<TPlaylistItem> items = list.Items();
        std::vector<TPlaylistItem> added;
        for (const QString& c : chosen) added.emplace_back(ItemText(c, setup_, true));
        // The clamp keeps the insert point inside the list if the list has become shorter than at.
        items.insert(items.begin() + std::min<size_t>(static_cast<size_t>(at), items.size()), added.begin(),
                     added.end());
        list.Clear();
        for (const auto& item : items) list.Add(item);
    });
    SelectRow(at);
}

void TfPlayListEditor::Delete() {
    if (model_->rowCount() == 0) return;
    QModelIndexList rows = lbItems_->selectionModel()->selectedRows();
    // With no selection the first row is the one removed.
    if (rows.isEmpty()) rows = {model_->index(0)};
    std::vector<int> gone;
    for (const QModelIndex& i : rows) gone.push_back(i.row());
    // Rows are deleted from the highest down, so earlier deletions don't shift the ones still to
    // come. Example: selected rows 1 and 3 are deleted as 3, then 1.
    std::sort(gone.rbegin(), gone.rend());
    model_->Change("Удалить звук", [&](TPlayList& list) {
        for (int row : gone) list.Delete(row);
    });
}

void TfPlayListEditor::MoveBy(int step) {
    const int row = CurrentRow();
    const int to = row + step;
    // A move past either end does nothing; Up on row 0 is one example.
    if (row < 0 || to < 0 || to >= model_->rowCount()) return;
    model_->Change("Переместить звук", [&](TPlayList& list) {
        std::vector<TPlaylistItem> items = list.Items();
        std::swap(items[static_cast<size_t>(row)], items[static_cast<size_t>(to)]);
        list.Clear();
        for (const auto& item : items) list.Add(item);
    });
    SelectRow(to);
}

void TfPlayListEditor::MoveUp() { MoveBy(-1); }
void TfPlayListEditor::MoveDown() { MoveBy(1); }

void TfPlayListEditor::Replace(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    const QStringList chosen = Choose(false);
    if (chosen.isEmpty()) return;
    // Stored in the relative form under the work folder, as "Добавить" stores it.
    model_->Change("Заменить звук", [&](TPlayList& list) {
        std::vector<TPlaylistItem> items = list.Items();
        // Only the first chosen path is used, since the chooser was opened for a single file.
        items[static_cast<size_t>(row)] = TPlaylistItem(ItemText(chosen.first(), setup_, true));
        list.Clear();
        for (const auto& item : items) list.Add(item);
    });
    SelectRow(row);
}

void TfPlayListEditor::Play() {
    if (model_->rowCount() == 0) return;
    PlayRow(0);
}

void TfPlayListEditor::PlayRow(int row) {
    SelectRow(row);
    // playing_ is set only after this check, so an item with no file never counts as the playing
    // row.
    const std::string file = model_->Playlist().Item(row).FileForPlaying();
    if (file.empty()) {
        // An item that is no sound file ends the sequence.
        player_.Stop();
        playing_ = -1;
        emit PlayFinished();
        return;
    }
    // This must be set before Play or Skip, so that the Finished handler moves on from this row.
    playing_ = row;
    const std::filesystem::path native = NativePath(setup_.ExpandPath(file));
    if (native.empty())
        player_.Skip();  // not there: the next item follows
    else
        player_.Play(NativeText(native));
}

void TfPlayListEditor::Stop() {
    // This is cleared before the player is stopped, so a Finished signal that stopping may cause
    // is ignored.
    playing_ = -1;
    player_.Stop();
}

}  // namespace tablo
