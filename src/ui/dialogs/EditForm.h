#pragma once
// TEditForm: one glyph's pixels painted on a grid ("Символ для редактирования: ..."), with zoom, the grid
// shown or hidden, and undo and redo of each stroke inside the dialog. "Ок" hands back the glyph;
// "Отмена" drops the strokes.
#include <QDialog>
#include <QUndoStack>

#include "fonts/MyFont.h"

class QCheckBox;
class QSlider;

namespace tablo {

class TPixelGrid;

class TEditForm : public QDialog {
    Q_OBJECT
public:
    TEditForm(const TMyChar& glyph, QWidget* parent = nullptr);
    const TMyChar& Glyph() const;
    TPixelGrid* Grid() const { return pbEdit_; }
    QUndoStack* UndoStack() { return &undo_; }

private:
    TPixelGrid* pbEdit_;
    QSlider* slZoom_;
    QCheckBox* cbGrid_;
    QUndoStack undo_;
};

}  // namespace tablo
