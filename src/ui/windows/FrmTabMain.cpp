/*
 * Runs a modal script editor: a tree of events, boards, program blocks and texts on the left, and
 * on the right the controls of the selected node, its font list and a running preview. The
 * TScriptDocument owns the tree and the undo stack, and TScriptTreeModel shows that tree in the
 * view. Every change goes through ChangeScript as one undo command. UpdateControls copies the
 * selected node into the controls and sets updating_ while it does, so the signals this raises do
 * not become edits of their own. Closing asks about unsaved changes and sets the dialog result,
 * and EditScriptText returns the edited text only when that result is Accepted.
 */
#include "ui/windows/FrmTabMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

#include "core/DeviceProfile.h"
#include "core/Setup.h"
#include "fonts/FontsLib.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "scripts/BoardText.h"
#include "scripts/Encoder.h"
#include "startup/Startup.h"
#include "ui/Icons.h"
#include "ui/QtText.h"
#include "ui/commands/ScriptCommands.h"
#include "ui/dialogs/ScriptDialogs.h"
#include "ui/documents/ScriptDocument.h"
#include "ui/models/ScriptTreeModel.h"
#include "ui/widgets/ScriptTreeDelegate.h"
#include "ui/widgets/VisEdit.h"
#include "ui/widgets/VisStringView.h"
#include "ui/windows/ProjectActions.h"

namespace tablo {

namespace fs = std::filesystem;

namespace {

const QString kTitle = "Редактор сценариев светодиодных маршрутных указателей";
// Spread(false) inserts this font code followed by one space; Centred strips the same code when it
// stands at the front and adds it back.
const std::string kOnePixelSpace = "/F006 ";

// Only the low four bits of Strs count, and a result of 0 becomes 1. For example, 0x12 gives 2
// lines and 0x10 gives 1 line.
int LinesOfStrs(int strs) { return std::max(strs & 0x0F, 1); }

// A right-click of "<|>": the spaces in front of the first visible element that is no space are removed
// (codes stay) and one-pixel spaces centre the text on the width.
std::string Centred(const std::string& text, int width, const TFontsLib& fonts) {
    // Collects the text without its leading visible spaces; every code that is not skipped is
    // copied unchanged.
    std::string rest;
    bool leading = true;
    // ScanText splits the text into codes; each code's slice is taken from the original text by
    // its pos and length.
    for (const TTextCode& code : ScanText(text)) {
        const std::string piece = text.substr(code.pos, code.length);
        // Only visible plain spaces are dropped, and only before the first other visible element.
        // Invisible codes such as font codes are kept and do not end the leading part.
        if (leading && code.Visible() && code.kind == TCodeKind::Plain && code.value == ' ') continue;
        if (code.Visible()) leading = false;
        rest += piece;
    }
    // A font code of the one-pixel spaces left in front goes too.
    while (rest.rfind("/F006", 0) == 0) rest.erase(0, 5);
    // Half of the free width, rounded down. For example, width 96 and text width 40 give 56 / 2 =
    // 28 spaces, and a free width of 29 gives 14. Text wider than the board gives 0.
    const int spaces = std::max(0, (width - BoardTextWidth(fonts, rest)) / 2);
    // With no spaces to add, the text is returned without the font code, so it stays free of that
    // leading code.
    return spaces > 0 ? "/F006" + std::string(static_cast<size_t>(spaces), ' ') + rest : rest;
}

// Shows and hides a caption with the control it belongs to.
class TVisibilityFollower : public QObject {
public:
    // Its parent is the list it watches, so the filter is deleted together with that list. The
    // caption it shows and hides is not owned by it.
    TVisibilityFollower(QWidget* follower, QObject* parent) : QObject(parent), follower_(follower) {}
    // ShowToParent and HideToParent come with explicit show and hide calls, such as the setVisible
    // calls in UpdateControls. The event is passed on, not consumed, so the list itself still
    // changes as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShowToParent) follower_->show();
        if (event->type() == QEvent::HideToParent) follower_->hide();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* follower_;
};

}  // namespace

// The document is a Qt child of the dialog, and model_ and the controls below refer to it, so it
// is created first in the initialiser list.
TfrmTabMain::TfrmTabMain(TStartup& app, TScriptDialogs& dialogs, TReporter& reporter, bool additionalScript,
                         QWidget* parent)
    : QDialog(parent),
      app_(app),
      dialogs_(dialogs),
      reporter_(reporter),
      doc_(new TScriptDocument(app.Profile(), app.Fonts(), reporter, additionalScript, this)) {
    setObjectName("frmTabMain");
    // A QDialog has no maximise or minimise buttons by default; both flags are added here.
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    // The model needs the document, and CreateActions must fill actions_ before the button grid
    // below reads it.
    model_ = new TScriptTreeModel(*doc_, this);
    CreateActions();

    auto* layout = new QHBoxLayout(this);
    auto* splitter = new QSplitter(this);
    layout->addWidget(splitter);

    // Left: the tree and the commands under it.
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    tvScript_ = new QTreeView(left);
    tvScript_->setObjectName("tvScript");
    tvScript_->setModel(model_);
    tvScript_->setHeaderHidden(true);
    // Drags move nodes inside the one tree only. The moves themselves are carried out by the
    // model, which also serves CopyElement through mimeData.
    tvScript_->setDragDropMode(QAbstractItemView::InternalMove);
    tvScript_->setDefaultDropAction(Qt::MoveAction);
    tvScript_->setDropIndicatorShown(true);
    tvScript_->setMinimumWidth(320);
    // The delegate gets the font library so that the items can be drawn with the board fonts.
    tvScript_->setItemDelegate(new TScriptTreeDelegate(app_.Fonts(), tvScript_));
    leftLayout->addWidget(tvScript_, 1);
    auto* commands = new QGridLayout;
    int k = 0;
    // The twelve actions are laid out two per row: button k goes to row k / 2 and column k % 2, so
    // the sixth (k = 5) ends up in row 2, column 1.
    for (QAction* a : {actions_.actAddBlock, actions_.actAddText, actions_.actScrolling, actions_.actBlockParams,
                       actions_.actDelete, actions_.actCopyElement, actions_.actPasteElement, actions_.actOpen,
                       actions_.actSave, actions_.actSettings, actions_.actMinimize, actions_.actExit}) {
        auto* b = new QToolButton(left);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        commands->addWidget(b, k / 2, k % 2);
        ++k;
    }
    leftLayout->addLayout(commands);

    // Right: the element, its text and its settings, the fonts, the preview.
    auto* right = new QWidget(splitter);
    auto* r = new QVBoxLayout(right);
    lbCaption_ = new QLabel(right);
    lbCaption_->setObjectName("lbCaption");
    lbCaption_->setStyleSheet("font-size: 14pt; font-weight: bold; color: #e6b800;");
    r->addWidget(lbCaption_);
    auto* textRow = new QHBoxLayout;
    lbTextLabel_ = new QLabel("Текст:", right);
    lbTextLabel_->setObjectName("lbTextLabel");
    textRow->addWidget(lbTextLabel_);
    edText_ = new TVisEdit(app_.Fonts(), right);
    edText_->setObjectName("edText");
    textRow->addWidget(edText_, 1);
    // Helper for the narrow buttons beside the text; all of them are children of the right pane.
    auto small = [right](const QString& text, const QString& tip, const char* name) {
        auto* b = new QPushButton(text, right);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setStyleSheet("min-width: 2em; padding: 2px 6px;");
        return b;
    };
    QPushButton* copy = small(QString(), "Копировать (Ctrl-Ins)", "btnCopyText");
    copy->setIcon(EditorIcon("edit-copy"));
    QPushButton* paste = small(QString(), "Вставить (Shift-Ins)", "btnPasteText");
    paste->setIcon(EditorIcon("edit-paste"));
    // A left click inserts one one-pixel space at the caret. A right click centres the whole text
    // on the width of the board.
    QPushButton* spread = small("<|>", "Раздвинуть / Центрировать (правая кнопка)", "btnSpread");
    // With a custom context menu policy, a right click emits customContextMenuRequested instead of
    // showing a menu, and that signal is connected to Spread(true).
    spread->setContextMenuPolicy(Qt::CustomContextMenu);
    textRow->addWidget(copy);
    textRow->addWidget(paste);
    textRow->addWidget(spread);
    r->addLayout(textRow);
    connect(copy, &QPushButton::clicked, edText_, &TVisEdit::Copy);
    connect(paste, &QPushButton::clicked, edText_, &TVisEdit::Paste);
    connect(spread, &QPushButton::clicked, this, [this] { Spread(false); });
    connect(spread, &QWidget::customContextMenuRequested, this, [this] { Spread(true); });

    auto* lists = new QGridLayout;
    auto* effectLabel = new QLabel("Эффект:", right);
    auto* outputLabel = new QLabel("Вывод:", right);
    auto* speedLabel = new QLabel("Скорость:", right);
    lists->addWidget(effectLabel, 0, 0);
    cbEffect_ = new QComboBox(right);
    cbEffect_->setObjectName("cbEffect");
    // Each item carries its effect code as data; UpdateControls looks it up with findData, and
    // SetEffect reads it back with itemData.
    for (const auto& effect : kEffects) cbEffect_->addItem(QString::fromUtf8(effect.nameUtf8), effect.code);
    lists->addWidget(cbEffect_, 0, 1);
    lists->addWidget(outputLabel, 1, 0);
    cbOutput_ = new QComboBox(right);
    cbOutput_->setObjectName("cbOutput");
    lists->addWidget(cbOutput_, 1, 1);
    lists->addWidget(speedLabel, 2, 0);
    cbSpeed_ = new QComboBox(right);
    cbSpeed_->setObjectName("cbSpeed");
    // The list row is the speed value itself; UpdateControls clamps node->Speed to 0..4 before
    // selecting it.
    cbSpeed_->addItems(SpeedCaptions());
    lists->addWidget(cbSpeed_, 2, 1);
    r->addLayout(lists);
    // A list's caption is shown with the list.
    for (auto [list, label] :
         {std::pair<QWidget*, QLabel*>{cbEffect_, effectLabel}, {cbOutput_, outputLabel}, {cbSpeed_, speedLabel}})
        list->installEventFilter(new TVisibilityFollower(label, list));
    // The same group also shows a block's repeat count; UpdateControls changes its title and hides
    // the hundredths for blocks.
    gbPause_ = new QGroupBox("Пауза после выполнения", right);
    gbPause_->setObjectName("gbPause");
    auto* pause = new QHBoxLayout(gbPause_);
    seSec_ = new QSpinBox(gbPause_);
    seSec_->setObjectName("seSec");
    // Whole seconds range from 0 to 255 and hundredths from 0 to 99; PauseWord packs the two into
    // the node's Pause.
    seSec_->setRange(0, 255);
    seHund_ = new QSpinBox(gbPause_);
    seHund_->setObjectName("seHund");
    seHund_->setRange(0, 99);
    // Hundredths with two digits ("%2.2d").
    seHund_->setSpecialValueText("00");
    pause->addWidget(seSec_);
    pause->addWidget(new QLabel(",", gbPause_));
    pause->addWidget(seHund_);
    pause->addWidget(new QLabel("Сек.", gbPause_));
    pause->addStretch();
    r->addWidget(gbPause_);
    // activated fires only on a user choice, so the setCurrentIndex calls in UpdateControls do not
    // reach these slots.
    connect(cbEffect_, &QComboBox::activated, this, &TfrmTabMain::SetEffect);
    connect(cbSpeed_, &QComboBox::activated, this, &TfrmTabMain::SetSpeed);
    connect(cbOutput_, &QComboBox::activated, this, &TfrmTabMain::SetOutput);
    // valueChanged also fires on setValue, so SetPause depends on the updating_ guard while
    // UpdateControls fills the spin boxes.
    connect(seSec_, &QSpinBox::valueChanged, this, &TfrmTabMain::SetPause);
    connect(seHund_, &QSpinBox::valueChanged, this, &TfrmTabMain::SetPause);

    auto* fontsRow = new QHBoxLayout;
    lbFonts_ = new QListWidget(right);
    lbFonts_->setObjectName("lbFonts");
    lbFonts_->setMaximumHeight(120);
    fontsRow->addWidget(lbFonts_, 1);
    auto* fontButtons = new QVBoxLayout;
    btnFirstLine_ = new QPushButton("Первая строка", right);
    btnFirstLine_->setObjectName("btnFirstLine");
    btnFirstLine_->setToolTip("Однострочный шрифт выводится в первую строку");
    btnSecondLine_ = new QPushButton("Вторая строка", right);
    btnSecondLine_->setObjectName("btnSecondLine");
    btnSecondLine_->setToolTip("Однострочный шрифт выводится во вторую строку");
    auto* fontEditor = new QPushButton("Редактор шрифта", right);
    fontEditor->setObjectName("btnFontEditor");
    for (QPushButton* b : {btnFirstLine_, btnSecondLine_, fontEditor}) fontButtons->addWidget(b);
    fontsRow->addLayout(fontButtons);
    r->addLayout(fontsRow);
    // Disabled rows are fonts too tall for the board, and clicks on them are ignored. A chosen
    // font becomes the editor's current font and the default for new texts. The list is then
    // refilled so the new current font is drawn yellow.
    connect(lbFonts_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!(item->flags() & Qt::ItemIsEnabled)) return;
        const int font = lbFonts_->row(item);
        edText_->Model().SetCurFont(static_cast<uint8_t>(font));
        defaults_.font = font;
        FillFonts();
    });
    // These buttons only choose the line used by a one-line font. FillFonts enables them according
    // to LineChoiceEnabled.
    connect(btnFirstLine_, &QPushButton::clicked, this, [this] { edText_->Model().SetSecondLine(false); });
    connect(btnSecondLine_, &QPushButton::clicked, this, [this] { edText_->Model().SetSecondLine(true); });
    connect(fontEditor, &QPushButton::clicked, this, &TfrmTabMain::FontEditor);

    pbPreview_ = new TVisStringView(right);
    pbPreview_->setObjectName("pbPreview");
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(pbPreview_);
    for (QAction* a : {actions_.actPreviewStart, actions_.actPreviewStop}) {
        auto* b = new QToolButton(right);
        b->setDefaultAction(a);
        previewRow->addWidget(b);
    }
    previewRow->addStretch();
    r->addLayout(previewRow);
    lbPreviewNote_ = new QLabel(right);
    lbPreviewNote_->setObjectName("lbPreviewNote");
    lbPreviewNote_->setWordWrap(true);
    r->addWidget(lbPreviewNote_);
    r->addStretch();
    // Notes that the preview sends go to the same label that StartPreview and PasteElement write
    // to.
    connect(pbPreview_, &TVisStringView::message, this, [this](const QString& text) { lbPreviewNote_->setText(text); });

    connect(edText_, &TVisEdit::TextEdited, this, &TfrmTabMain::EditText);
    // The document asks for a selection, for example after an undoable change; Select moves the
    // view's current index there.
    connect(doc_, &TScriptDocument::SelectionRequested, this, &TfrmTabMain::Select);
    connect(doc_, &TScriptDocument::ModifiedChanged, this, &TfrmTabMain::UpdateTitle);
    connect(doc_, &TScriptDocument::FileChanged, this, &TfrmTabMain::UpdateTitle);
    // The index changes on every push, undo and redo, so the title's modified marker and Undo/Redo
    // are checked again on each of them.
    connect(doc_->UndoStack(), &QUndoStack::indexChanged, this, [this] {
        UpdateTitle();
        UpdateActions();
    });
    // A model reset collapses the view; the nodes' Expanded flags let RestoreExpansion open the
    // same branches again.
    connect(model_, &QAbstractItemModel::modelReset, this, &TfrmTabMain::RestoreExpansion);
    // The document's selected node is set first, because Selected(), and therefore UpdateControls
    // and UpdateActions, read it from the document. A preview of the previous element is stopped.
    connect(tvScript_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (TStrNode* node = TScriptTreeModel::NodeOf(i)) doc_->Tree().SetSelected(node);
        StopPreview();
        UpdateControls();
        UpdateActions();
    });
    // Expanding and collapsing are recorded on the nodes, so the state survives model resets.
    connect(tvScript_, &QTreeView::expanded, this,
            [](const QModelIndex& i) { TScriptTreeModel::NodeOf(i)->Expanded = true; });
    connect(tvScript_, &QTreeView::collapsed, this,
            [](const QModelIndex& i) { TScriptTreeModel::NodeOf(i)->Expanded = false; });

    // The initial Select of the root fills the controls and actions, either through currentChanged
    // or through Select's own branch.
    RestoreExpansion();
    Select(&doc_->Tree().Root());
    UpdateTitle();
    resize(1100, 720);
}

// The preview is stopped before the dialog's child widgets are destroyed.
TfrmTabMain::~TfrmTabMain() { pbPreview_->Stop(); }

void TfrmTabMain::CreateActions() {
    TScriptActions& a = actions_;
    a.actAddBlock = AddWindowAction(this, "actAddBlock", "Добавить блок", "folder-new");
    a.actAddText = AddWindowAction(this, "actAddText", "Добавить текст", "list-add", QKeySequence("Ctrl+T"));
    a.actScrolling = AddWindowAction(this, "actScrolling", "Добавить/изменить скроллинг", "format-justify-fill");
    a.actBlockParams = AddWindowAction(this, "actBlockParams", "Параметры блока", "document-properties");
    a.actDelete = AddWindowAction(this, "actDelete", "Удалить выделенный элемент", "edit-delete");
    a.actCopyElement = AddWindowAction(this, "actCopyElement", "Копировать элемент", "edit-copy");
    a.actPasteElement = AddWindowAction(this, "actPasteElement", "Вставить элемент", "edit-paste");
    a.actOpen = AddWindowAction(this, "actOpen", "Открыть программу", "document-open", QKeySequence("Ctrl+O"));
    a.actSave = AddWindowAction(this, "actSave", "Сохранить программу", "document-save", QKeySequence("Ctrl+S"));
    a.actSettings = AddWindowAction(this, "actSettings", "Настройки", "preferences-desktop-display");
    a.actMinimize = AddWindowAction(this, "actMinimize", "Свернуть");
    a.actExit = AddWindowAction(this, "actExit", "Выход", "application-exit");
    a.actUndo = AddWindowAction(this, "actUndo", "Отменить", "edit-undo", QKeySequence::Undo);
    a.actRedo = AddWindowAction(this, "actRedo", "Повторить", "edit-redo", QKeySequence("Ctrl+Y"));
    // This replaces the single Ctrl+Y given above with two shortcuts, Ctrl+Y and Ctrl+Shift+Z.
    a.actRedo->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    a.actPreviewStart =
        AddWindowAction(this, "actPreviewStart", "Просмотр", "media-playback-start", QKeySequence("F5"));
    a.actPreviewStop = AddWindowAction(this, "actPreviewStop", "Остановить просмотр", "media-playback-stop");
    // The tree's own delete key.
    a.actDelete->setShortcut(QKeySequence::Delete);
    a.actDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a.actAddBlock, &QAction::triggered, this, &TfrmTabMain::AddBlock);
    connect(a.actAddText, &QAction::triggered, this, &TfrmTabMain::AddText);
    connect(a.actScrolling, &QAction::triggered, this, &TfrmTabMain::Scrolling);
    connect(a.actBlockParams, &QAction::triggered, this, &TfrmTabMain::BlockParams);
    connect(a.actDelete, &QAction::triggered, this, &TfrmTabMain::DeleteSelected);
    connect(a.actCopyElement, &QAction::triggered, this, &TfrmTabMain::CopyElement);
    connect(a.actPasteElement, &QAction::triggered, this, &TfrmTabMain::PasteElement);
    connect(a.actOpen, &QAction::triggered, this, &TfrmTabMain::OpenProgram);
    // SaveProgram returns a bool, which the action has no use for.
    connect(a.actSave, &QAction::triggered, this, [this] { SaveProgram(); });
    connect(a.actSettings, &QAction::triggered, this, &TfrmTabMain::Settings);
    connect(a.actMinimize, &QAction::triggered, this, [this] { showMinimized(); });
    // close() leads to closeEvent, which asks about unsaved changes before the dialog goes away.
    connect(a.actExit, &QAction::triggered, this, &QDialog::close);
    connect(a.actUndo, &QAction::triggered, this, [this] { doc_->UndoStack()->undo(); });
    connect(a.actRedo, &QAction::triggered, this, [this] { doc_->UndoStack()->redo(); });
    connect(a.actPreviewStart, &QAction::triggered, this, [this] { StartPreview(); });
    connect(a.actPreviewStop, &QAction::triggered, this, &TfrmTabMain::StopPreview);
}

// Never returns null: with nothing selected it falls back to the root. The other methods
// dereference the result without checking it.
TStrNode* TfrmTabMain::Selected() const {
    TStrNode* node = doc_->Tree().Selected();
    return node ? node : &doc_->Tree().Root();
}

// A null node means the root. Every ancestor is expanded so the node's row can be shown.
void TfrmTabMain::Select(TStrNode* node) {
    if (!node) node = &doc_->Tree().Root();
    const QModelIndex i = model_->IndexOf(node);
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) tvScript_->expand(p);
    // When the node is already current, currentChanged will not fire, so the document's selection,
    // the controls and the actions are refreshed here directly.
    if (tvScript_->currentIndex() == i) {
        doc_->Tree().SetSelected(node);
        UpdateControls();
        UpdateActions();
    } else {
        // Otherwise the currentChanged handler does that work.
        tvScript_->setCurrentIndex(i);
    }
    tvScript_->scrollTo(i);
}

// A lambda cannot call itself, so it is stored in a std::function that it captures by reference.
// The root is always expanded; other nodes are expanded by their own flag.
void TfrmTabMain::RestoreExpansion() {
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model_->rowCount(parent); ++row) {
            const QModelIndex i = model_->index(row, 0, parent);
            const TStrNode* node = TScriptTreeModel::NodeOf(i);
            if (node->IsRoot() || node->Expanded) tvScript_->expand(i);
            walk(i);
        }
    };
    // The invalid index stands for the model's top level.
    walk({});
}

// With no owning board, two lines are assumed. A board code is clamped to 0..7 before it indexes
// the profile's boards, so code 9 uses board 7, and a height of 0 counts as 1.
int TfrmTabMain::BoardLines() const {
    const TStrNode* board = Selected()->OwnerBoard();
    if (!board) return 2;
    return std::max<int>(app_.Profile().Boards[static_cast<size_t>(std::clamp(board->Code, 0, 7))].Height, 1);
}

// The width in columns is 24 with no owning board, and never less than 8.
int TfrmTabMain::BoardColumns() const {
    const TStrNode* board = Selected()->OwnerBoard();
    if (!board) return 24;
    return std::max(app_.Profile().Boards[static_cast<size_t>(std::clamp(board->Code, 0, 7))].TextWidth(), 8);
}

// A node outside every board is never treated as colour.
bool TfrmTabMain::ColourBoard() const {
    const TStrNode* board = Selected()->OwnerBoard();
    return board && app_.Profile().Boards[static_cast<size_t>(std::clamp(board->Code, 0, 7))].Color;
}

// updating_ stays true until the very end, so every setter below that emits a signal is ignored by
// the edit slots. The method has no early return, so the flag is always cleared.
void TfrmTabMain::UpdateControls() {
    updating_ = true;
    TStrNode* node = Selected();
    const TStrNode* board = node->OwnerBoard();
    // A node that matches none of these branches and has no owning board keeps the caption it had
    // before.
    if (node->IsRoot())
        lbCaption_->setText("Название остановки");
    else if (node->IsEvent() || node->IsBoard())
        lbCaption_->setText(FromCp1251(PlainOfText(node->Text)));
    else if (board)
        lbCaption_->setText(FromCp1251(PlainOfText(board->Text)));

    const bool text = node->IsText();
    const bool block = node->IsProgramBlock();
    const bool onBoard = board != nullptr;
    const int lines = BoardLines();
    // A text outside every board is a route number: number entry in the "BackNumber" font.
    const bool numberEntry = text && !onBoard;
    lbTextLabel_->setText(block ? "Блок:" : numberEntry ? "Маршрут:" : "Текст:");
    // Number entry is switched off before the font is set to 4, the font that entry uses, and is
    // then set to match this node.
    edText_->Model().SetNumberEntry(false);
    if (numberEntry) edText_->Model().SetCurFont(4);
    edText_->Model().SetNumberEntry(numberEntry);
    edText_->Model().SetColoursShown(ColourBoard());
    // A text gets the lines chosen by its Strs; a block gets two lines and anything else one.
    edText_->SetLines(text ? LinesOfStrs(node->Strs) : (block ? 2 : 1));
    edText_->SetColumns(BoardColumns());
    // The editor's text is replaced only when it differs from the node's text, so matching text
    // leaves the editor as it is.
    if (edText_->Text() != node->Text) edText_->SetText(node->Text);
    const int effect = node->Code;
    // A text with the unfix effect has no text to edit, and its "Текст:" label follows the editor.
    edText_->setVisible(!(text && effect == kEffectUnfix));
    lbTextLabel_->setVisible(edText_->isVisible());

    // Effect, output and speed are shown only for texts. An instant text, for example, shows
    // output and pause but no speed, and its pause group is titled "Время отображения".
    cbEffect_->setVisible(text);
    cbOutput_->setVisible(text && effect != kEffectUnfix && effect != kEffectFix);
    cbSpeed_->setVisible(text && effect != kEffectInstant && effect != kEffectUnfix && effect != kEffectFix);
    const bool pause = block || (text && effect != kEffectRunning && effect != kEffectUnfix && effect != kEffectFix);
    gbPause_->setVisible(pause);
    // A block's group holds only the repeat count in the seconds box, and SetPause keeps the
    // block's stored hundredths.
    seHund_->setVisible(!block);
    gbPause_->setTitle(block                      ? "Число повторений блока"
                       : effect == kEffectInstant ? "Время отображения"
                                                  : "Пауза после выполнения");
    if (text) {
        // An effect code not in the list (findData returns -1) selects the first item.
        cbEffect_->setCurrentIndex(std::max(0, cbEffect_->findData(effect)));
        // On colour boards the effects that move vertically are not offered; a route number is shown at once.
        for (int i = 0; i < cbEffect_->count(); ++i) {
            const bool offered = numberEntry ? kEffects[static_cast<size_t>(i)].code == kEffectInstant
                                             : !ColourBoard() || kEffects[static_cast<size_t>(i)].onColourBoards;
            if (auto* model = qobject_cast<QStandardItemModel*>(cbEffect_->model()))
                model->item(i)->setEnabled(offered);
        }
        // The output choices depend on the board's line count, so the list is rebuilt on every
        // update, and ChoiceOfStrs maps the node's Strs to one of its rows.
        cbOutput_->clear();
        for (const std::string& caption : StrsChoiceCaptions(lines)) cbOutput_->addItem(FromCp1251(caption));
        cbOutput_->setCurrentIndex(ChoiceOfStrs(lines, node->Strs));
        cbSpeed_->setCurrentIndex(std::clamp(node->Speed, 0, 4));
    }
    seSec_->setValue(PauseSeconds(node->Pause));
    // The stored hundredths are capped at 99, the spin box's maximum.
    seHund_->setValue(std::min(PauseHundredths(node->Pause), 99));
    FillFonts();
    updating_ = false;
}

void TfrmTabMain::FillFonts() {
    lbFonts_->clear();
    const TFontsLib& fonts = app_.Fonts();
    // The board height in pixel rows is eight per line; for example, YSize 2 gives 16 rows, and a
    // font with a cell height of 24 is then greyed out.
    const int rows = edText_->Model().YSize() * 8;
    for (int i = 0; i < fonts.LoadedCount(); ++i) {
        auto* item = new QListWidgetItem(FromCp1251(fonts.Font(i)->Name()), lbFonts_);
        if (fonts.Font(i)->CellHeight() > rows) {
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            item->setForeground(QColor(0x00, 0x80, 0x00));
        } else if (i == FontNumberOf(edText_->Model().CurFont())) {
            item->setForeground(QColor(0xFF, 0xFF, 0x00));
        } else {
            item->setForeground(QColor(0x00, 0xFF, 0x00));
        }
    }
    const bool lineChoice = edText_->Model().LineChoiceEnabled();
    btnFirstLine_->setEnabled(lineChoice);
    btnSecondLine_->setEnabled(lineChoice);
}

// Root and event nodes are containers. Adding, scrolling and preview are refused on them, with the
// reason as the text passed to EnableAction.
void TfrmTabMain::UpdateActions() {
    const TStrNode* node = Selected();
    const bool container = node->IsRoot() || node->IsEvent();
    const QString notHere = "выберите табло, блок или текст";
    EnableAction(actions_.actAddBlock, !container, notHere);
    EnableAction(actions_.actAddText, !container, notHere);
    // The scrolling effect is not offered on a colour interior board.
    const TStrNode* board = node->OwnerBoard();
    // A colour board counts as interior when its profile's IsInner is set; this uses the same
    // clamped board index as the other board lookups.
    const bool colourInterior =
        board && ColourBoard() && app_.Profile().Boards[static_cast<size_t>(std::clamp(board->Code, 0, 7))].IsInner;
    EnableAction(actions_.actScrolling, !container && !colourInterior,
                 colourInterior ? QString("не на цветном салонном табло") : notHere);
    EnableAction(actions_.actBlockParams, BlockParamsTarget(*Selected()) != nullptr, "в блоке нет текстов");
    EnableAction(actions_.actPreviewStart, !container, notHere);
    EnableAction(actions_.actUndo, doc_->UndoStack()->canUndo(), "нечего отменять");
    EnableAction(actions_.actRedo, doc_->UndoStack()->canRedo(), "нечего повторять");
}

void TfrmTabMain::UpdateTitle() {
    // With no file yet, only the bare title is shown. Qt replaces "[*]" with a marker while
    // windowModified is true.
    const QString file = doc_->FilePath().empty() ? QString() : " — " + NativeText(doc_->FilePath().filename());
    setWindowTitle(kTitle + file + "[*]");
    setWindowModified(doc_->IsModified());
}

// ---- Edits ----

void TfrmTabMain::EditText() {
    // Text set by UpdateControls also raises TextEdited; the guard keeps it from being recorded as
    // an edit.
    if (updating_) return;
    const std::string text = edText_->Text();
    // The lambda changes the selected node of the tree it is given and returns that node.
    // kMergeTyping goes to ChangeScript with it.
    ChangeScript(
        *doc_, "Текст",
        [&](TStrTree& tree) {
            tree.Selected()->Text = text;
            return tree.Selected();
        },
        kMergeTyping);
}

// The list row is turned into an effect code through the item's data. The effect is also
// remembered as the default for new texts, and SetTextEffect is given the board's line count.
void TfrmTabMain::SetEffect(int listIndex) {
    if (updating_ || !Selected()->IsText()) return;
    const int effect = cbEffect_->itemData(listIndex).toInt();
    defaults_.effect = effect;
    const int lines = BoardLines();
    ChangeScript(*doc_, "Эффект", [&](TStrTree& tree) {
        SetTextEffect(*tree.Selected(), effect, lines);
        return tree.Selected();
    });
}

void TfrmTabMain::SetSpeed(int index) {
    if (updating_) return;
    // Only a text's speed becomes the default for new texts, but the change itself is made on any
    // node.
    if (Selected()->IsText()) defaults_.speed = index;
    ChangeScript(*doc_, "Скорость", [&](TStrTree& tree) {
        tree.Selected()->Speed = index;
        return tree.Selected();
    });
}

void TfrmTabMain::SetOutput(int choice) {
    if (updating_) return;
    // StrsOfChoice returns 0 for a choice it cannot map, and then nothing is changed.
    const int strs = StrsOfChoice(BoardLines(), choice);
    if (strs == 0) return;
    ChangeScript(*doc_, "Вывод", [&](TStrTree& tree) {
        tree.Selected()->Strs = strs;
        return tree.Selected();
    });
}

void TfrmTabMain::SetPause() {
    if (updating_) return;
    TStrNode* node = Selected();
    const bool block = node->IsProgramBlock();
    // A block's hundredths box is hidden, so the block keeps its stored hundredths and only the
    // seconds, its repeat count, change.
    const int pause =
        block ? PauseWord(seSec_->value(), PauseHundredths(node->Pause)) : PauseWord(seSec_->value(), seHund_->value());
    if (node->IsText()) defaults_.pause = pause;
    ChangeScript(
        *doc_, block ? "Число повторений блока" : "Пауза",
        [&](TStrTree& tree) {
            tree.Selected()->Pause = pause;
            return tree.Selected();
        },
        kMergePause);
}

void TfrmTabMain::AddBlock() {
    const int lines = BoardLines();
    ChangeScript(*doc_, "Добавить блок", [&](TStrTree& tree) { return AddProgramBlock(*tree.Selected(), lines); });
}

void TfrmTabMain::AddText() {
    const int lines = BoardLines();
    ChangeScript(*doc_, "Добавить текст",
                 [&](TStrTree& tree) { return AddTextElement(*tree.Selected(), lines, defaults_); });
    // The new text is typed in the last font (a two-line font gives way to the first one here).
    edText_->Model().SetCurFont(static_cast<uint8_t>(defaults_.font == 1 ? 0 : defaults_.font));
    edText_->setFocus();
}

// For the nodes that DeleteAsksFirst names, the user is asked first, with a message worded for the
// root, an event or a board. A "no" leaves the script unchanged.
void TfrmTabMain::DeleteSelected() {
    TStrNode* node = Selected();
    if (DeleteAsksFirst(*node)) {
        const QString what = node->IsRoot() ? "Весь сценарий будет заменён сценарием по умолчанию."
                             : node->IsEvent() ? "Будут удалены все тексты этого события."
                                               : "Будут удалены все тексты этого табло.";
        if (!dialogs_.Confirm(this, "Удалить выделенный элемент?", what + " Это можно отменить (Ctrl+Z).")) return;
    }
    ChangeScript(*doc_, "Удалить элемент", [&](TStrTree& tree) { return DeleteElement(tree, *tree.Selected()); });
}

void TfrmTabMain::CopyElement() {
    // The element is copied with the same encoding the tree uses for drags; if the model returns
    // null, the clipboard keeps its contents.
    auto* data = model_->mimeData({model_->IndexOf(Selected())});
    if (data) QApplication::clipboard()->setMimeData(data);
}

void TfrmTabMain::PasteElement() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Clipboard data without the script format is ignored without a message.
    if (!data || !data->hasFormat(TScriptTreeModel::kMimeType)) return;
    const QByteArray bytes = data->data(TScriptTreeModel::kMimeType);
    TPasteResult result = TPasteResult::Invalid;
    // The paste result is captured from inside the command, so it is known only after ChangeScript
    // has run the change.
    ChangeScript(*doc_, "Вставить элемент", [&](TStrTree& tree) {
        result = tree.Selected()->Paste(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        return tree.Selected();
    });
    if (result == TPasteResult::Invalid)
        reporter_.Error("В буфере обмена нет элемента сценария, который можно вставить");
    // A refused paste is only noted under the preview; invalid data is reported as an error.
    if (result == TPasteResult::Refused) lbPreviewNote_->setText("Этот элемент сюда не вставляется");
}

// Nothing happens when the selection has no block whose parameters can be set, or when the dialog
// is cancelled. BlockParamsDefaults fills the dialog with the current speed and pause.
void TfrmTabMain::BlockParams() {
    TStrNode* block = BlockParamsTarget(*Selected());
    if (!block) return;
    TBlockParams params;
    BlockParamsDefaults(*Selected(), *block, params.speed, params.pause);
    const auto chosen = dialogs_.BlockParams(this, params);
    if (!chosen) return;
    // The block is found again by its path inside the command, which works on the tree it is given
    // rather than on the pointer taken here.
    const TNodePath path = PathOf(block);
    ChangeScript(*doc_, "Параметры блока", [&](TStrTree& tree) {
        TStrNode* target = NodeAt(tree.Root(), path);
        ApplyBlockParams(*target, chosen->speed, chosen->pause);
        return tree.Selected();
    });
}

void TfrmTabMain::Scrolling() {
    TStrNode* target = ScrollingTarget(*Selected());
    if (!target) return;
    const int lines = BoardLines();
    const std::optional<TScrolling> existing = ExistingScrolling(*target);
    // An existing scrolling is edited with its own settings. A new one starts with no text, the
    // editor's current font and normal speed, and the dialog is given the board height in pixels
    // (lines × 8).
    TScrolling start = existing ? *existing : TScrolling{{}, FontNumberOf(edText_->Model().CurFont()), kSpeedNormal};
    const auto chosen = dialogs_.Scrolling(this, start, app_.Fonts(), lines * 8);
    if (!chosen) return;  // nothing was added
    const TNodePath targetPath = PathOf(target);
    const bool add = !existing;
    ChangeScript(*doc_, "Скроллинг", [&](TStrTree& tree) {
        // A new scrolling gets a new program block under the selection. If no block comes back,
        // the selection is returned and nothing is built.
        TStrNode* block = add ? AddProgramBlock(*tree.Selected(), lines) : NodeAt(tree.Root(), targetPath);
        if (!block) return tree.Selected();
        // The encoder is used here only to measure the width available to the block, so its
        // messages go to NullReporter.
        TProgramEncoder encoder(app_.Profile(), app_.Fonts(), app_.EffectSpeeds(), NullReporter());
        BuildScrolling(*block, *chosen, lines, encoder.AvailableWidth(*block), app_.Fonts());
        return block;
    });
}

void TfrmTabMain::Spread(bool centre) {
    // Only texts can be spread or centred. Centring measures the width available to the selected
    // text and rewrites the editor's text, which then reaches the document through TextEdited.
    if (!Selected()->IsText()) return;
    if (centre) {
        TProgramEncoder encoder(app_.Profile(), app_.Fonts(), app_.EffectSpeeds(), NullReporter());
        const int width = encoder.AvailableWidth(*Selected());
        edText_->Model().SetText(Centred(edText_->Text(), width, app_.Fonts()));
    } else {
        edText_->Model().InsertFragment(kOnePixelSpace);
    }
}

// ---- Files, settings, fonts ----

bool TfrmTabMain::SaveProgram() {
    // The file dialog starts in the work folder for a script not yet saved, and otherwise at the
    // script's own file.
    const QString start =
        doc_->FilePath().empty() ? NativeText(NativePath(app_.Setup().WorkDir)) : NativeText(doc_->FilePath());
    const QString file = dialogs_.SaveProgram(this, start);
    // An empty name means the dialog was cancelled. A failed save is reported and also returns
    // false, so OpenProgram does not go on.
    if (file.isEmpty()) return false;
    try {
        doc_->Save(PathOf(file));
    } catch (const std::exception& e) {
        reporter_.Error(e.what());
        return false;
    }
    return true;
}

void TfrmTabMain::OpenProgram() {
    // With unsaved changes the user may save first, discard them or cancel. The Yes branch goes on
    // only after a successful save.
    if (doc_->IsModified()) {
        switch (dialogs_.AskSave(this)) {
            case TSaveChoice::Yes:
                if (!SaveProgram()) return;  // goes on only once saved
                break;
            case TSaveChoice::No: break;
            case TSaveChoice::Cancel: return;
        }
    }
    const QString file = dialogs_.OpenProgram(this, NativeText(NativePath(app_.Setup().WorkDir)));
    if (!file.isEmpty()) doc_->Load(PathOf(file));
}

void TfrmTabMain::Settings() {
    // The new speeds are written to their file first; the speeds in use are replaced only when
    // that write did not throw.
    const auto speeds = dialogs_.EffectSpeeds(this, app_.EffectSpeeds());
    if (!speeds) return;
    try {
        speeds->Save(app_.EffectSpeedsFile());
        app_.EffectSpeeds() = *speeds;
    } catch (const std::exception& e) {
        reporter_.Error(e.what());
    }
}

void TfrmTabMain::FontEditor() {
    // Nothing happens when the current font has no file. The preview is stopped before the editor
    // runs, and the font is reloaded only when the editor reports true.
    const int font = FontNumberOf(edText_->Model().CurFont());
    const fs::path file = app_.Fonts().Font(font) ? app_.Fonts().Font(font)->FilePath() : fs::path();
    if (file.empty()) return;
    StopPreview();
    if (dialogs_.RunFontEditor(this, NativeText(file), reporter_)) app_.Fonts().ReloadFontFile(file, reporter_);
    // The text editor is repainted so that it shows a reloaded font.
    edText_->update();
}

// ---- Preview ----

bool TfrmTabMain::StartPreview() {
    // Any running preview is stopped first. Root and event nodes, and effect nodes, cannot be
    // previewed.
    StopPreview();
    TStrNode* node = Selected();
    if (node->IsRoot() || node->IsEvent()) return false;
    if (node->Type == kNodeEffect) {
        reporter_.Error("Выберите маршрут для просмотра");
        return false;
    }
    // The scrolling effect is the controller's own: the preview cannot animate it. Such texts are played
    // as still texts (for the encoding only; the script keeps them as they are), and the preview says so.
    std::vector<TStrNode*> scrolled;
    std::function<void(TStrNode&)> find = [&](TStrNode& n) {
        if (n.IsText() && n.Code == kEffectScrolling) scrolled.push_back(&n);
        for (int i = 0; i < n.Count(); ++i) find(*n.Child(i));
    };
    find(*node);
    const TStrNode* board = node->OwnerBoard();
    const TBoardProfile& profile =
        app_.Profile().Boards[static_cast<size_t>(board ? std::clamp(board->Code, 0, 7) : 0)];
    std::string program;
    try {
        // Scrolling texts are set to instant only while encoding, and they get their effect back
        // on both the normal and the exception path, so the script itself keeps them as they were.
        for (TStrNode* n : scrolled) n->Code = kEffectInstant;
        TProgramEncoder encoder(app_.Profile(), app_.Fonts(), app_.EffectSpeeds(), reporter_);
        // The encoder is given the selected element; the second argument is true for this preview.
        program = encoder.EncodeElement(*node, true);
        for (TStrNode* n : scrolled) n->Code = kEffectScrolling;
    } catch (const std::exception& e) {
        for (TStrNode* n : scrolled) n->Code = kEffectScrolling;
        reporter_.Error(e.what());
        return false;
    }
    // The width in symbols is the board's pixel length minus the sofits on both sides, rounded up.
    // For example, Length 12 and SofitWidth 2 give (96 − 4 + 7) / 8 = 12, and the result is never
    // below 1.
    pbPreview_->SetSymbWidth(std::max((profile.Length * 8 - profile.SofitWidth * 2 + 7) / 8, 1));
    pbPreview_->SetSymbHeight(std::max<int>(profile.Height, 1));
    pbPreview_->SetBuiltInSofits(profile.NumberSofit);
    // The fonts are set before the program is loaded and the preview started.
    pbPreview_->Vis().SetFontsLib(&app_.Fonts());
    pbPreview_->Vis().SetProg(program);
    pbPreview_->Start();
    lbPreviewNote_->setText(scrolled.empty()
                                ? "Просмотр: " + FromCp1251(node->Command)
                                : QString("Эффект «Скроллинг» выполняет контроллер; в просмотре такой текст "
                                          "показан неподвижным."));
    return true;
}

void TfrmTabMain::StopPreview() { pbPreview_->Stop(); }

QString TfrmTabMain::PreviewNote() const { return lbPreviewNote_->text(); }

// ---- Closing ----

bool TfrmTabMain::CanClose() {
    // An unchanged script closes as Accepted. A "Yes" also closes as Accepted without writing a
    // file, so EditScriptText returns the edited text; "No" closes as Rejected; "Cancel" keeps the
    // dialog open.
    StopPreview();
    if (!doc_->IsModified()) {
        setResult(QDialog::Accepted);
        return true;
    }
    switch (dialogs_.AskSave(this)) {
        case TSaveChoice::Yes: setResult(QDialog::Accepted); return true;
        case TSaveChoice::No: setResult(QDialog::Rejected); return true;
        case TSaveChoice::Cancel: return false;
    }
    return false;
}

void TfrmTabMain::closeEvent(QCloseEvent* event) {
    // closing_ makes sure the question is asked only once. QDialog::closeEvent may reject the
    // dialog and overwrite the result, so the chosen result is saved first and set again
    // afterwards.
    if (closing_ || CanClose()) {
        closing_ = true;
        const int r = result();
        event->accept();
        QDialog::closeEvent(event);
        setResult(r);
    } else {
        event->ignore();
    }
}

// Escape and other reject paths ask the same question as closing; after the answer, done() ends
// the dialog with the result CanClose chose.
void TfrmTabMain::reject() {
    // Once closing is under way, for example when QDialog::closeEvent calls reject, the dialog is
    // rejected without asking again.
    if (closing_) {
        QDialog::reject();
        return;
    }
    if (!CanClose()) return;
    closing_ = true;
    done(result());
}

// Returns nothing when the text cannot be loaded or the dialog ends without Accepted. Otherwise it
// returns the document's text, which may not have been saved to a file.
std::optional<std::string> EditScriptText(QWidget* parent, TStartup& app, TScriptDialogs& dialogs, TReporter& reporter,
                                          const std::string& scriptText, bool additionalScript) {
    TfrmTabMain editor(app, dialogs, reporter, additionalScript, parent);
    if (!editor.Document().LoadText(scriptText)) return std::nullopt;
    if (editor.exec() != QDialog::Accepted) return std::nullopt;
    return editor.Document().Text();
}

}  // namespace tablo
