/*
 * Edits one bitmap font in a modal dialog: a list of its glyphs, the selected glyph drawn large,
 * and a sample text drawn as LED dots. TFontDocument owns the font; its signals (FontReplaced,
 * GlyphReplaced, ModifiedChanged, FileChanged, undo index) drive the refreshes, so commands never
 * repaint views themselves. Each font edit goes through ChangeFont with a callback that changes
 * the font and returns the row to select. Pictures pass through TRgbPicture, converted to and from
 * QImage here, for glyph and font import, export and the clipboard. RunFontEditorOn opens a file,
 * runs the dialog and tells whether anything was saved.
 */
#include "ui/windows/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "fonts/FontPictures.h"
#include "platform/AltLetters.h"
#include "platform/Error.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "ui/Icons.h"
#include "ui/QtText.h"
#include "ui/commands/FontCommands.h"
#include "ui/dialogs/FontDialogs.h"
#include "ui/documents/FontDocument.h"
#include "ui/models/GlyphListModel.h"
#include "ui/windows/ProjectActions.h"

namespace tablo {

namespace fs = std::filesystem;

namespace {

// Converts any image format to RGB32 first so pixel() gives 0xAARRGGBB; the mask drops alpha,
// leaving 0xRRGGBB per point.
TRgbPicture FromImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    TRgbPicture p(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) p.Set(x, y, rgb.pixel(x, y) & 0xFFFFFF);
    return p;
}

// A 0×0 picture still gives a 1×1 white image, since QImage needs a positive size; alpha is forced
// opaque so saved files and clipboard images are not transparent.
QImage ToImage(const TRgbPicture& p) {
    QImage image(std::max(p.width, 1), std::max(p.height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) image.setPixel(x, y, 0xFF000000u | p.At(x, y));
    return image;
}

// The glyphs of a sample text (characters the font lacks show its first glyph).
std::vector<TMyChar> SampleGlyphs(const TMyFont& font, const QString& text) {
    std::vector<TMyChar> glyphs;
    // toUcs4 gives whole code points, so letters outside the basic plane arrive as one value
    // rather than two surrogates.
    for (const char32_t cp : text.toUcs4()) {
        bool alt = false;
        // Letters with an alt key are looked up as alt glyphs first; only the others fall back to
        // their CP1251 code.
        uint8_t code = KeyOfAltLetter(cp);
        if (code)
            alt = true;
        else
            code = static_cast<uint8_t>(std::max(UnicodeToCp1251(cp), static_cast<int>('?')));
        glyphs.push_back(font.GetCharByCode(0, code, alt));
    }
    return glyphs;
}

// Tooltip reason shown on every glyph action disabled for lack of a selection.
const QString kNeedsGlyph = "выберите символ в списке";

}  // namespace

TMainForm::TMainForm(TFontDialogs& dialogs, TReporter& reporter, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), reporter_(reporter), doc_(new TFontDocument(this)) {
    setObjectName("MainForm");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Must run before the toolbar and buttons are built, since they read the pointers in actions_.
    CreateActions();
    // The model reads doc_, so it is built after the document.
    model_ = new TGlyphListModel(*doc_, this);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setObjectName("tbFont");
    bar->setIconSize(QSize(24, 24));
    bar->addActions({actions_.actSave, actions_.actUndo, actions_.actRedo});
    bar->addSeparator();
    bar->addActions({actions_.actAddChar, actions_.actEditChar, actions_.actDeleteChar});
    layout->addWidget(bar);

    // The name: a label, turned into a field by a double click.
    lbName_ = new QLabel(this);
    lbName_->setObjectName("lbName");
    lbName_->setAlignment(Qt::AlignCenter);
    lbName_->setToolTip("Название шрифта; двойной щелчок — изменить");
    lbName_->setStyleSheet("font-size: 14pt; font-weight: bold; color: #e6b800;");
    // Lets eventFilter catch the double click that swaps the label for edName_.
    lbName_->installEventFilter(this);
    edName_ = new QLineEdit(this);
    edName_->setObjectName("edName");
    edName_->setMaxLength(kMaxFontName);
    edName_->hide();
    layout->addWidget(lbName_);
    layout->addWidget(edName_);
    // editingFinished comes on Return and again when the field loses focus, and hiding it takes
    // the focus away; the visibility check lets only the first emission rename.
    connect(edName_, &QLineEdit::editingFinished, this, [this] {
        if (!edName_->isVisible()) return;
        edName_->hide();
        lbName_->show();
        Rename(edName_->text());
    });

    auto* middle = new QHBoxLayout;
    lvChars_ = new QListView(this);
    lvChars_->setObjectName("lvChars");
    lvChars_->setModel(model_);
    lvChars_->setIconSize(QSize(64, 64));
    lvChars_->setUniformItemSizes(true);
    lvChars_->setMinimumWidth(220);
    middle->addWidget(lvChars_);
    // Goes through the action, so the double click does exactly what the button and Return do.
    connect(lvChars_, &QListView::doubleClicked, this, [this] { actions_.actEditChar->trigger(); });
    // A new current row changes both the large glyph and which glyph actions are enabled.
    connect(lvChars_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        UpdateGlyphView();
        UpdateActions();
    });

    auto* centre = new QVBoxLayout;
    lbGlyph_ = new QLabel(this);
    lbGlyph_->setObjectName("lbGlyph");
    lbGlyph_->setAlignment(Qt::AlignCenter);
    lbGlyph_->setMinimumSize(300, 280);
    lbGlyph_->setStyleSheet("background-color: #101010; border: 2px solid #e6b800; border-radius: 4px;");
    centre->addWidget(lbGlyph_, 1);
    auto* sampleRow = new QHBoxLayout;
    sampleRow->addWidget(new QLabel("Образец:", this));
    edSample_ = new QLineEdit("Маршрут 12А", this);
    edSample_->setObjectName("edSample");
    sampleRow->addWidget(edSample_, 1);
    centre->addLayout(sampleRow);
    lbSample_ = new QLabel(this);
    lbSample_->setObjectName("lbSample");
    lbSample_->setAlignment(Qt::AlignCenter);
    lbSample_->setMinimumHeight(80);
    centre->addWidget(lbSample_);
    connect(edSample_, &QLineEdit::textChanged, this, &TMainForm::UpdateSample);
    middle->addLayout(centre, 1);

    // The commands as buttons on the right: glyph commands above, font commands below.
    auto* right = new QVBoxLayout;
    // Every command button shares its action's text, icon, enabled state and tooltip through
    // setDefaultAction.
    auto button = [this, right](QAction* action) {
        auto* b = new QToolButton(this);
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        right->addWidget(b);
    };
    for (QAction* a : {actions_.actAddChar, actions_.actEditChar, actions_.actDeleteChar, actions_.actExportChar,
                       actions_.actImportChar, actions_.actCopyChar, actions_.actPasteChar})
        button(a);
    right->addSpacing(16);
    for (QAction* a : {actions_.actStandardSet, actions_.actExportFont, actions_.actImportFont, actions_.actProperties,
                       actions_.actAnimation})
        button(a);
    right->addStretch();
    button(actions_.actExit);
    middle->addLayout(right);
    layout->addLayout(middle, 1);

    // A replaced font can change the name, every glyph and the glyph count, so all views and
    // action states are refreshed.
    connect(doc_, &TFontDocument::FontReplaced, this, [this] {
        lbName_->setText(doc_->Font().Name().empty() ? QString("Безымянный") : FromCp1251(doc_->Font().Name()));
        UpdateGlyphView();
        UpdateSample();
        UpdateActions();
    });
    // A single glyph change leaves the name and count alone; only the glyph view and the sample
    // need redrawing.
    connect(doc_, &TFontDocument::GlyphReplaced, this, [this] {
        UpdateGlyphView();
        UpdateSample();
    });
    connect(doc_, &TFontDocument::SelectionRequested, this, &TMainForm::Select);
    connect(doc_, &TFontDocument::ModifiedChanged, this, &TMainForm::UpdateTitle);
    connect(doc_, &TFontDocument::FileChanged, this, &TMainForm::UpdateTitle);
    // Undo and redo availability follows every push, undo and redo on the stack.
    connect(doc_->UndoStack(), &QUndoStack::indexChanged, this, &TMainForm::UpdateActions);

    // Views are filled once for the empty document before any file is loaded.
    lbName_->setText("Безымянный");
    UpdateTitle();
    UpdateSample();
    UpdateActions();
    resize(900, 600);
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateActions() {
    TFontActions& a = actions_;
    a.actAddChar = AddWindowAction(this, "actAddChar", "Добавить символ", "list-add", QKeySequence("Ins"));
    a.actEditChar =
        AddWindowAction(this, "actEditChar", "Редактировать символ", "accessories-text-editor", QKeySequence("Return"));
    a.actDeleteChar = AddWindowAction(this, "actDeleteChar", "Удалить символ", "edit-delete", QKeySequence::Delete);
    a.actExportChar = AddWindowAction(this, "actExportChar", "Экспортировать символ", "document-save-as");
    a.actImportChar = AddWindowAction(this, "actImportChar", "Импортировать символ", "document-open");
    a.actCopyChar = AddWindowAction(this, "actCopyChar", "Копировать символ", "edit-copy", QKeySequence::Copy);
    a.actPasteChar = AddWindowAction(this, "actPasteChar", "Вставить символ", "edit-paste", QKeySequence::Paste);
    a.actStandardSet =
        AddWindowAction(this, "actStandardSet", "Стандартный набор символов", "x-office-document-template");
    a.actExportFont = AddWindowAction(this, "actExportFont", "Экспорт шрифта", "document-save-as");
    a.actImportFont = AddWindowAction(this, "actImportFont", "Импорт шрифта", "document-open");
    a.actProperties = AddWindowAction(this, "actProperties", "Свойства", "document-properties");
    a.actAnimation = AddWindowAction(this, "actAnimation", "Анимация", "folder-pictures");
    a.actUndo = AddWindowAction(this, "actUndo", "Отменить", "edit-undo", QKeySequence::Undo);
    a.actRedo = AddWindowAction(this, "actRedo", "Повторить", "edit-redo", QKeySequence("Ctrl+Y"));
    // Replaces the single shortcut given above with both, so Ctrl+Shift+Z also redoes.
    a.actRedo->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    a.actSave = AddWindowAction(this, "actSave", "Сохранить шрифт", "document-save", QKeySequence::Save);
    a.actExit = AddWindowAction(this, "actExit", "Выход", "application-exit");
    connect(a.actAddChar, &QAction::triggered, this, &TMainForm::AddChar);
    connect(a.actEditChar, &QAction::triggered, this, &TMainForm::EditChar);
    connect(a.actDeleteChar, &QAction::triggered, this, &TMainForm::DeleteChar);
    connect(a.actExportChar, &QAction::triggered, this, &TMainForm::ExportChar);
    connect(a.actImportChar, &QAction::triggered, this, &TMainForm::ImportChar);
    connect(a.actCopyChar, &QAction::triggered, this, &TMainForm::CopyChar);
    connect(a.actPasteChar, &QAction::triggered, this, &TMainForm::PasteChar);
    connect(a.actStandardSet, &QAction::triggered, this, &TMainForm::StandardSet);
    connect(a.actExportFont, &QAction::triggered, this, &TMainForm::ExportFont);
    connect(a.actImportFont, &QAction::triggered, this, &TMainForm::ImportFont);
    connect(a.actProperties, &QAction::triggered, this, &TMainForm::Properties);
    connect(a.actAnimation, &QAction::triggered, this, &TMainForm::Animation);
    connect(a.actUndo, &QAction::triggered, this, [this] { doc_->UndoStack()->undo(); });
    connect(a.actRedo, &QAction::triggered, this, [this] { doc_->UndoStack()->redo(); });
    connect(a.actSave, &QAction::triggered, this, [this] { SaveFont(); });
    // Goes through close(), so closeEvent and its save question apply to "Выход" too.
    connect(a.actExit, &QAction::triggered, this, &QDialog::close);
}

// Import and paste also need a selection, since they overwrite the selected glyph rather than
// adding one; add, standard set, import font, properties and animation stay enabled at all times.
void TMainForm::UpdateActions() {
    const bool selected = Selected() >= 0;
    for (QAction* a : {actions_.actEditChar, actions_.actDeleteChar, actions_.actExportChar, actions_.actImportChar,
                       actions_.actCopyChar, actions_.actPasteChar})
        EnableAction(a, selected, kNeedsGlyph);
    EnableAction(actions_.actExportFont, doc_->Font().Count() > 0, "в шрифте нет символов");
    EnableAction(actions_.actUndo, doc_->UndoStack()->canUndo(), "нечего отменять");
    EnableAction(actions_.actRedo, doc_->UndoStack()->canRedo(), "нечего повторять");
}

void TMainForm::UpdateTitle() {
    const QString file = doc_->FilePath().empty() ? QString("новый шрифт") : NativeText(doc_->FilePath().filename());
    // Qt shows the "[*]" placeholder as a mark only while windowModified is true.
    setWindowTitle("Редактор шрифтов — " + file + "[*]");
    setWindowModified(doc_->IsModified());
}

void TMainForm::UpdateGlyphView() {
    const int i = Selected();
    if (i < 0) {
        lbGlyph_->setPixmap({});
        lbGlyph_->setText("Символ не выбран");
        return;
    }
    const TMyChar& glyph = doc_->Font().CharAt(i);
    // The largest whole scale that fits 260 px, at least 1 and at most 16: an 8×16 glyph gives
    // min(32, 16) = 16; a 20×30 glyph gives min(13, 8) = 8; a 300-wide glyph gives 0, raised to 1.
    const int scale = std::max(1, std::min(260 / std::max(glyph.width, 1), 260 / std::max(glyph.height, 1)));
    lbGlyph_->setPixmap(QPixmap::fromImage(GlyphImage(glyph, std::min(scale, 16))));
}

void TMainForm::UpdateSample() {
    if (doc_->Font().Count() == 0) {
        lbSample_->setPixmap({});
        lbSample_->setText("В шрифте нет символов");
        return;
    }
    try {
        // One line of glyphs in the font's cell height; LedSample throws TError when the text does
        // not fit.
        const TRgbPicture p = LedSample({SampleGlyphs(doc_->Font(), edSample_->text())}, doc_->Font().CellHeight(), 0);
        lbSample_->setPixmap(QPixmap::fromImage(ToImage(p)));
    } catch (const TError&) {
        // setText also clears the previous pixmap, so no stale sample stays shown.
        lbSample_->setText("Образец слишком длинный");
    }
}

int TMainForm::Selected() const {
    const QModelIndex i = lvChars_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TMainForm::Select(int index) {
    // Clearing an already empty current index emits no currentChanged, so the views are refreshed
    // here directly; a valid index refreshes through that signal.
    if (index < 0 || index >= model_->rowCount()) {
        lvChars_->setCurrentIndex({});
        UpdateGlyphView();
        UpdateActions();
        return;
    }
    lvChars_->setCurrentIndex(model_->index(index));
    // Centring keeps a glyph selected by a command visible in a long list.
    lvChars_->scrollTo(model_->index(index), QAbstractItemView::PositionAtCenter);
}

bool TMainForm::Open(const fs::path& file) {
    try {
        doc_->Load(file);
    } catch (const std::exception& e) {
        reporter_.Error(e.what());
        return false;
    }
    // A truncated file still opens; the user is only warned.
    if (doc_->Font().Truncated())
        reporter_.Warning("Файл шрифта " + file.string() + " короче, чем указано в заголовке");
    return true;
}

bool TMainForm::SaveFont() {
    fs::path file = doc_->FilePath();
    if (file.empty()) {
        const QString chosen = dialogs_.SaveFontFile(this, QString());
        // A cancelled file dialog leaves the document unsaved and returns false.
        if (chosen.isEmpty()) return false;
        file = PathOf(chosen);
    }
    try {
        doc_->Save(file);
    } catch (const std::exception& e) {
        reporter_.Error(e.what());
        return false;
    }
    // Read back through Saved() by RunFontEditorOn once the dialog ends.
    saved_ = true;
    return true;
}

void TMainForm::Rename(const QString& name) {
    // The stored name is CP1251 and cut to kMaxFontName bytes, matching the field's length limit.
    const std::string n = ToCp1251(name).substr(0, kMaxFontName);
    // The selection is passed in and returned unchanged, since renaming touches no glyph.
    ChangeFont(*doc_, "Название шрифта", Selected(), [&](TMyFont& f) {
        f.SetName(n);
        return Selected();
    });
    // Shows the name as stored, and "Безымянный" when it is empty.
    lbName_->setText(doc_->Font().Name().empty() ? QString("Безымянный") : FromCp1251(doc_->Font().Name()));
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbName_ && event->type() == QEvent::MouseButtonDblClick) {
        // Loads the current name into the field and selects it all so typing replaces it;
        // returning true consumes the double click.
        edName_->setText(FromCp1251(doc_->Font().Name()));
        lbName_->hide();
        edName_->show();
        edName_->setFocus();
        edName_->selectAll();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Answers whether the window may close: an unmodified font closes at once; "No" discards changes;
// "Cancel" keeps the window.
bool TMainForm::CanClose() {
    if (!doc_->IsModified()) return true;
    switch (dialogs_.AskSave(this)) {
        case TSaveChoice::Yes: return SaveFont();  // closes only once saved
        case TSaveChoice::No: return true;
        case TSaveChoice::Cancel: return false;
    }
    // Reached only for a value outside the three choices; the window then stays open.
    return false;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // QDialog::closeEvent goes on to reject(), and closing_ keeps that second pass from asking
    // again.
    if (closing_ || CanClose()) {
        closing_ = true;
        event->accept();
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

void TMainForm::reject() {
    // Esc and the window's close button ask as "Выход" does.
    if (closing_ || CanClose()) {
        // Set before QDialog::reject so no later close path asks a second time.
        closing_ = true;
        QDialog::reject();
    }
}

// ---- Pictures ----

std::optional<TRgbPicture> TMainForm::ReadPicture(const QString& file) {
    QImage image;
    // Any format QImage can read is accepted; the error names the file.
    if (!image.load(file) || image.isNull()) {
        reporter_.Error("Не удалось прочитать рисунок " + file.toStdString());
        return std::nullopt;
    }
    return FromImage(image);
}

bool TMainForm::WritePicture(const TRgbPicture& picture, const QString& file) {
    // QImage picks the file format from the file name's suffix.
    if (ToImage(picture).save(file)) return true;
    reporter_.Error("Не удалось записать рисунок " + file.toStdString());
    return false;
}

void TMainForm::ImportGlyph(const TRgbPicture& picture, const QString& text) {
    const int i = Selected();
    if (i < 0) return;
    // The picture is stretched to the cell.
    const int w = doc_->Font().Width(), h = doc_->Font().CellHeight();
    // Nearest-pixel scaling without keeping the aspect ratio: a 32×32 picture into an 8×16 cell
    // takes every fourth column and every second row, with no blended colours.
    const TRgbPicture cell = FromImage(ToImage(picture).scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // The selection stays on the changed glyph.
    ChangeFont(*doc_, text, i, [&](TMyFont& f) {
        GlyphFromPicture(f.CharAt(i), cell, w, h);
        return i;
    });
}

// ---- Commands ----

void TMainForm::AddChar() {
    const auto choice = dialogs_.NewChar(this);
    if (!choice) return;
    try {
        const int before = doc_->Font().Count();
        const int select = ChangeFont(*doc_, "Добавить символ", Selected(), [&](TMyFont& f) {
            // A glyph with the same code and alt flag is selected instead of adding a second one.
            const int existing = f.Find(choice->code, choice->alt);
            if (existing >= 0) return existing;
            // AddChar answers the new count, so minus one is the appended glyph's index; Sort
            // returns where that glyph ends up once the list is sorted.
            const int added = f.AddChar(choice->code, choice->alt) - 1;
            return f.Sort(added, 1);
        });
        // The row returned by the callback becomes the current glyph.
        Select(select);
        const int count = doc_->Font().Count();
        // Warns on each add that brings the count to kFirstCollidingGlyph or more while the count
        // before was under kFirstCollidingGlyph + 6; once the font is larger than that, adds pass
        // silently.
        if (count > before && count >= kFirstCollidingGlyph && before < kFirstCollidingGlyph + 6)
            reporter_.Warning("В шрифте " + std::to_string(count) +
                              " символов: символы с номерами 250–255 совпадают с командами программ табло и в "
                              "текстах табло не используются.");
    } catch (const TError& e) {
        reporter_.Error(e.what());
    }
}

void TMainForm::EditChar() {
    const int i = Selected();
    if (i < 0) return;
    const auto edited = dialogs_.EditGlyph(this, doc_->Font().CharAt(i));
    // A cancelled dialog or an unchanged glyph pushes nothing, so no empty undo step appears.
    if (edited && !(*edited == doc_->Font().CharAt(i)))
        doc_->UndoStack()->push(new TGlyphPixelsCommand(*doc_, i, *edited));
}

void TMainForm::DeleteChar() {
    const int i = Selected();
    if (i < 0) return;
    ChangeFont(*doc_, "Удалить символ", i, [&](TMyFont& f) {
        f.DeleteChar(i);
        // Keeps the same row selected, or the new last row when the last glyph was deleted; an
        // emptied font gives -1.
        return i < f.Count() ? i : f.Count() - 1;
    });
}

void TMainForm::ExportChar() {
    const int i = Selected();
    if (i < 0) return;
    const QString file = dialogs_.SavePicture(this, "Экспортировать символ");
    if (!file.isEmpty())
        WritePicture(GlyphToPicture(doc_->Font().CharAt(i), doc_->Font().Width(), doc_->Font().CellHeight()), file);
}

void TMainForm::ImportChar() {
    if (Selected() < 0) return;
    const QString file = dialogs_.OpenPicture(this, "Импортировать символ");
    if (file.isEmpty()) return;
    if (const auto picture = ReadPicture(file)) ImportGlyph(*picture, "Импортировать символ");
}

void TMainForm::CopyChar() {
    const int i = Selected();
    if (i < 0) return;
    // The clipboard gets the same picture ExportChar writes, so a copied glyph pastes back
    // unchanged.
    QApplication::clipboard()->setImage(
        ToImage(GlyphToPicture(doc_->Font().CharAt(i), doc_->Font().Width(), doc_->Font().CellHeight())));
}

void TMainForm::PasteChar() {
    const QImage image = QApplication::clipboard()->image();
    // The clipboard is checked first; a selection is needed because the paste overwrites the
    // selected glyph.
    if (image.isNull() || Selected() < 0) return;  // no picture on the clipboard: nothing to paste
    ImportGlyph(FromImage(image), "Вставить символ");
}

void TMainForm::StandardSet() {
    const QString file = dialogs_.OpenPicture(this, "Стандартный набор символов");
    if (file.isEmpty()) return;
    const auto picture = ReadPicture(file);
    if (!picture) return;
    try {
        // ImportStandardSet answers the row to select afterwards; a TError from it is reported
        // instead of changing the selection.
        Select(ChangeFont(*doc_, "Стандартный набор символов", Selected(),
                          [&](TMyFont& f) { return ImportStandardSet(f, *picture); }));
    } catch (const TError& e) {
        reporter_.Error(e.what());
    }
}

void TMainForm::ExportFont() {
    // Repeats the enabled check of actExportFont, so an empty font writes no picture.
    if (doc_->Font().Count() == 0) return;
    const QString file = dialogs_.SavePicture(this, "Экспорт шрифта");
    if (!file.isEmpty()) WritePicture(FontToPicture(doc_->Font()), file);
}

void TMainForm::ImportFont() {
    const QString file = dialogs_.OpenPicture(this, "Импорт шрифта");
    if (file.isEmpty()) return;
    if (const auto picture = ReadPicture(file))
        ChangeFont(*doc_, "Импорт шрифта", Selected(), [&](TMyFont& f) {
            FontFromPicture(f, *picture);
            return Selected();
        });
}

void TMainForm::Properties() {
    const TMyFont& font = doc_->Font();
    // The dialog starts from the current width, cell height and name.
    const auto size = dialogs_.FontSize(this, {font.Width(), font.CellHeight(), font.Name()});
    if (!size) return;
    try {
        ChangeFont(*doc_, "Свойства шрифта", Selected(), [&](TMyFont& f) {
            // Width, height and name are set in that order; a TError from any of them is reported.
            f.SetWidth(size->width);
            f.SetHeight(size->height);
            f.SetName(size->name);
            return Selected();
        });
    } catch (const TError& e) {
        reporter_.Error(e.what());
    }
}

void TMainForm::Animation() {
    const QString any = dialogs_.OpenPicture(this, "Анимация: выберите любой кадр в папке кадров");
    if (any.isEmpty()) return;
    // Every frame is read from the folder of the one file the user picked.
    const QString folder = QFileInfo(any).absolutePath();
    try {
        const int select = ChangeFont(*doc_, "Анимация", Selected(), [&](TMyFont& f) {
            return ImportAnimation(f, [&](int n) -> std::optional<TRgbPicture> {
                // Frames are named by number padded to three digits: frame 7 is "007.bmp".
                const QString frame = QString("%1/%2.bmp").arg(folder).arg(n, 3, 10, QChar('0'));
                // A missing frame answers nullopt to ImportAnimation; an unreadable one throws
                // TError, reported outside ChangeFont.
                if (!QFileInfo::exists(frame)) return std::nullopt;
                QImage image;
                if (!image.load(frame)) throw TError("Не удалось прочитать рисунок " + frame.toStdString());
                return FromImage(image);
            });
        });
        Select(select);
    } catch (const TError& e) {
        reporter_.Error(e.what());
    }
}

bool RunFontEditorOn(QWidget* parent, const QString& file, TReporter& reporter) {
    // The dialogs object and the editor live on the stack for the single modal run.
    TFontDialogs dialogs;
    TMainForm editor(dialogs, reporter, parent);
    // A file that fails to load is reported by Open, and the editor is never shown.
    if (!editor.Open(PathOf(file))) return false;
    editor.exec();
    // True when SaveFont succeeded at least once during the run, even if later edits were
    // discarded.
    return editor.Saved();
}

}  // namespace tablo
