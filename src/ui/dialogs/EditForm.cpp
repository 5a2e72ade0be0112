/*
 * A glyph editor in which the TPixelGrid holds the working glyph. Each finished stroke is pushed
 * onto undo_ as a TStrokeCommand holding the glyph before and after it. The undo and redo tool
 * buttons carry the stack's own actions, and the slider and check box go straight to the grid's
 * zoom and grid display. Glyph() reads the grid, so after Ok the caller gets the painted result.
 */
#include "ui/dialogs/EditForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/Icons.h"
#include "ui/QtText.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/widgets/PixelGrid.h"

namespace tablo {

namespace {

// One stroke on the dialog's glyph: the glyph before and after it.
class TStrokeCommand : public QUndoCommand {
public:
    // Holds the grid by reference, so the command must not outlive the grid; both live in this
    // dialog.
    TStrokeCommand(TPixelGrid& grid, TMyChar before, TMyChar after)
        : QUndoCommand("Штрих"), grid_(grid), before_(std::move(before)), after_(std::move(after)) {}
    void redo() override {
        // The first redo comes right after the stroke: the grid shows it already.
        if (!(grid_.Glyph() == after_)) grid_.SetGlyph(after_);
    }
    void undo() override { grid_.SetGlyph(before_); }

private:
    TPixelGrid& grid_;
    TMyChar before_, after_;
};

}  // namespace

TEditForm::TEditForm(const TMyChar& glyph, QWidget* parent) : QDialog(parent) {
    setObjectName("EditForm");
    setWindowTitle("Редактирование символа");
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel("Символ для редактирования: " + FromCp1251(glyph.LongLabel()), this);
    caption->setObjectName("lbCaption");
    layout->addWidget(caption);

    auto* tools = new QHBoxLayout;
    auto* undo = new QToolButton(this);
    // The stack's undo action enables itself only when there is a step to undo, so the button
    // greys out without further code.
    undo->setDefaultAction(undo_.createUndoAction(this, "Отменить"));
    undo->defaultAction()->setObjectName("actUndo");
    undo->defaultAction()->setIcon(EditorIcon("edit-undo"));
    undo->defaultAction()->setShortcut(QKeySequence::Undo);
    auto* redo = new QToolButton(this);
    redo->setDefaultAction(undo_.createRedoAction(this, "Повторить"));
    redo->defaultAction()->setObjectName("actRedo");
    redo->defaultAction()->setIcon(EditorIcon("edit-redo"));
    // Redo answers to both Ctrl+Y and Ctrl+Shift+Z.
    redo->defaultAction()->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    tools->addWidget(undo);
    tools->addWidget(redo);
    tools->addSpacing(12);
    tools->addWidget(new QLabel("Масштаб:", this));
    slZoom_ = new QSlider(Qt::Horizontal, this);
    slZoom_->setObjectName("slZoom");
    slZoom_->setRange(0, 48);  // 0: as large as fits
    slZoom_->setToolTip("Размер клетки в точках; слева до упора — во всё окно");
    slZoom_->setMaximumWidth(160);
    tools->addWidget(slZoom_);
    cbGrid_ = new QCheckBox("Сетка", this);
    cbGrid_->setObjectName("cbGrid");
    cbGrid_->setChecked(true);
    tools->addWidget(cbGrid_);
    tools->addStretch();
    tools->addWidget(new QLabel("Левая кнопка — зажечь, правая — погасить", this));
    layout->addLayout(tools);

    pbEdit_ = new TPixelGrid(this);
    pbEdit_->SetGlyph(glyph);
    layout->addWidget(pbEdit_, 1);

    AddOkCancel(this);
    connect(slZoom_, &QSlider::valueChanged, pbEdit_, &TPixelGrid::SetZoom);
    connect(cbGrid_, &QCheckBox::toggled, pbEdit_, &TPixelGrid::SetGridShown);
    // StrokeFinished delivers the glyph as it was before the stroke, and the grid already holds
    // the glyph after it, so both states are captured when the command is pushed.
    connect(pbEdit_, &TPixelGrid::StrokeFinished, this,
            [this](const TMyChar& before) { undo_.push(new TStrokeCommand(*pbEdit_, before, pbEdit_->Glyph())); });
    resize(800, 420);
}

const TMyChar& TEditForm::Glyph() const { return pbEdit_->Glyph(); }

}  // namespace tablo
