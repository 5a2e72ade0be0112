#pragma once
// TfrmExtSound: the external speakers' playlists of a route, "Прямое направление:" and "Обратное
// направление:", each in a playlist panel. The dialog edits copies: "Сохранить и выйти" hands them back,
// "Выйти без сохранения" leaves the route as it was. The edits inside are undoable in the dialog.
#include <QDialog>
#include <QUndoStack>

#include "routedata/PlayList.h"

namespace tablo {

class TSetup;
class TSimplePlayer;
class TfPlayListEditor;

class TfrmExtSound : public QDialog {
    Q_OBJECT
public:
    TfrmExtSound(const TPlayList& forward, const TPlayList& backward, const TSetup& setup, TSimplePlayer& player,
                 QWidget* parent = nullptr);
    const TPlayList& Forward() const { return forward_; }
    const TPlayList& Backward() const { return backward_; }
    TfPlayListEditor* Panel(int passage) const { return passage == 0 ? forwardPanel_ : backwardPanel_; }

private:
    TPlayList forward_, backward_;
    QUndoStack undo_;
    TfPlayListEditor* forwardPanel_;
    TfPlayListEditor* backwardPanel_;
};

}  // namespace tablo
