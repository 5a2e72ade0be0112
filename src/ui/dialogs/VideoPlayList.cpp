/*
 * Lets the user edit a video playlist as a list of entry texts. list_ holds the working copy and
 * lbFiles_ mirrors it row for row. Every edit builds the complete new vector of texts and passes
 * it to Change, which pushes a snapshot command whose callback, Put, rebuilds both list_ and
 * lbFiles_ from that vector, so undo and redo redisplay the same way an edit does. The file
 * choosers and the file opener are std::function members set to Qt dialogs in the constructor, so
 * they can be replaced after construction. EditVideoPlayList copies the list back only when the
 * dialog is accepted.
 */
#include "ui/dialogs/VideoPlayList.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Setup.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "startup/Startup.h"
#include "ui/QtText.h"
#include "ui/commands/SnapshotCommand.h"
#include "ui/dialogs/DialogButtons.h"

namespace tablo {

namespace {
// Converts a Windows-1251 path to UTF-8 for the reporter's messages.
std::string Utf8(const std::string& cp1251) { return FromCp1251(cp1251).toStdString(); }
}  // namespace

TfrmEditVideoPlayList::TfrmEditVideoPlayList(const TVideoPlayList& list, bool defaultInterval, const TSetup& setup,
                                             TReporter& reporter, QWidget* parent)
    : QDialog(parent), setup_(setup), reporter_(reporter) {
    setObjectName("frmEditVideoPlayList");
    setWindowTitle("Список видеофайлов");
    setMinimumSize(425, 390);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lbFiles_ = new QListWidget(this);
    lbFiles_->setObjectName("lbFiles");
    // Extended selection allows several rows at once, and delete and move act on all of them
    // together.
    lbFiles_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    top->addWidget(lbFiles_, 1);
    auto* right = new QVBoxLayout;
    auto button = [&](const char* name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Without this, a list button that has focus would become the default button and take
        // Enter away from the dialog's own default.
        b->setAutoDefault(false);
        b->setMinimumWidth(b->sizeHint().width());
        right->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button("btnAddVideo", "Добавить видео", [this] { AddFiles(false); });
    button("btnAddSlide", "Добавить слайд", [this] { AddFiles(true); });
    button("btnDelete", "Удалить", [this] { DeleteSelected(); });
    button("btnUp", "Переместить вверх", [this] { MoveSelected(-1); });
    button("btnDown", "Переместить вниз", [this] { MoveSelected(1); });
    button("btnPlay", "Проиграть", [this] { PlaySelected(); });
    button("btnSaveAs", "Сохранить как...", [this] { SavePlsAs(); });
    button("btnOpen", "Открыть...", [this] { OpenPls(); });
    right->addStretch();
    top->addLayout(right);
    layout->addLayout(top, 1);
    cbDefaultInterval_ = new QCheckBox("Новым файлам — интервал по умолчанию", this);
    cbDefaultInterval_->setObjectName("cbDefaultInterval");
    cbDefaultInterval_->setToolTip("Весь год, весь день, один раз: !01011231(00002400:1)");
    cbDefaultInterval_->setChecked(defaultInterval);
    layout->addWidget(cbDefaultInterval_);
    AddOkCancel(this);
    AddUndoShortcuts(this, undo_);
    resize(520, 420);

    // This is the default chooser; replacing it after construction changes what AddFiles offers.
    ChooseFiles = [this](const QString& folder, bool slides) {
        return QFileDialog::getOpenFileNames(this, slides ? "Добавить слайд" : "Добавить видео", folder,
                                             slides ? "Слайды (*.jpg *.jpeg *.png *.bmp);;Все файлы (*)"
                                                    : "Видеофайлы (*.avi *.mp4 *.mpg *.mpeg *.wmv *.mkv *.mov);;"
                                                      "Все файлы (*)");
    };
    OpenPlsFile = [this](const QString& dir) {
        return QFileDialog::getOpenFileName(this, "Открыть список", dir, "Списки видеофайлов (*.pls)");
    };
    SavePlsFile = [this](const QString& dir) {
        return QFileDialog::getSaveFileName(this, "Сохранить список как", dir, "Списки видеофайлов (*.pls)");
    };
    // Hands the file to the system's associated program and reports whether that succeeded.
    OpenFile = [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };

    // The initial list is loaded without an undo step, so undo cannot go back past it.
    Put(list.Texts());
}

void TfrmEditVideoPlayList::AddFiles(bool slides) {
    // folder is the expanded video folder or slide folder, depending on slides.
    const std::string folder = setup_.ExpandPath(slides ? setup_.ImagesDir : setup_.VideoDir);
    const QStringList files = ChooseFiles(NativeText(NativePath(folder)), slides);
    std::vector<std::string> after = list_.Texts();
    for (const QString& file : files) {
        const std::string stored = StoredPath(PathOf(file));
        // Paths that are not existing regular files are skipped without a message.
        if (!LookUpPath(stored).regular) continue;
        // A file outside the folder would be looked for in it when the playlist is compiled.
        std::string name;
        // name receives the path relative to folder; a file outside the folder, or an empty
        // relative name, is refused.
        if (!PathIsUnder(stored, folder, &name) || name.empty()) {
            reporter_.Warning("Файл " + Utf8(stored) + " лежит вне папки " + Utf8(folder) + " и не добавлен в список.");
            continue;
        }
        // With the box ticked, "clip.mp4" is stored as "clip.mp4" followed by kDefaultInterval.
        after.push_back(cbDefaultInterval_->isChecked() ? name + kDefaultInterval : name);
    }
    // If nothing was added, because every file was refused or the chooser was cancelled, no undo
    // step is recorded.
    if (after.size() != static_cast<size_t>(list_.Count()))
        Change(slides ? "Добавление слайдов" : "Добавление видео", after);
}

void TfrmEditVideoPlayList::DeleteSelected() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    std::vector<std::string> after = list_.Texts();
    // The rows are ascending, so erasing from the back keeps the lower indices valid; rows {1, 3}
    // erase 3 first and then 1.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) after.erase(after.begin() + *it);
    Change("Удаление", after);
}

void TfrmEditVideoPlayList::MoveSelected(int step) {
    std::vector<int> rows = SelectedRows();
    // The block moves only if both its ends can; rows {0, 2} with step -1 do nothing.
    if (rows.empty() || rows.front() + step < 0 || rows.back() + step >= list_.Count()) return;
    std::vector<std::string> after = list_.Texts();
    // When moving down, rows are swapped from the bottom up so adjacent selected rows do not swap
    // each other back; rows {1, 2} moving down swap 2 with 3, then 1 with 2.
    if (step > 0) std::reverse(rows.begin(), rows.end());
    for (int& r : rows) {
        std::swap(after[static_cast<size_t>(r)], after[static_cast<size_t>(r + step)]);
        r += step;
    }
    Change(step < 0 ? "Перемещение вверх" : "Перемещение вниз", after);
    // The selection is reapplied at the rows' new indices, so repeated moves carry the same block
    // along.
    SelectRows(rows);
}

bool TfrmEditVideoPlayList::PlaySelected() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return false;
    // Only the first selected entry is played.
    const std::string& name = list_.Item(rows.front())->file;
    const std::string file =
        PlayableVideoFile(name, setup_.ExpandPath(setup_.VideoDir), setup_.ExpandPath(setup_.ImagesDir));
    if (file.empty()) {
        reporter_.Warning("Файл " + Utf8(name) +
                          " не открывается: проигрываются только видеофайлы и слайды из папок видео и слайдов.");
        return false;
    }
    const TPathInfo info = LookUpPath(file);
    // Returns false when the resolved file is not a regular file or opening it fails.
    return info.regular && OpenFile(NativeText(info.native));
}

void TfrmEditVideoPlayList::OpenPls() {
    const QString file = OpenPlsFile(NativeText(NativePath(setup_.WorkDir)));
    if (file.isEmpty()) return;
    TVideoPlayList loaded;
    try {
        // A load error leaves the working copy unchanged.
        loaded.LoadFile(PathOf(file));
    } catch (const TError& e) {
        reporter_.Error(e.what());
        return;
    }
    // The loaded entries replace the whole list as one undoable step.
    Change("Открытие списка", loaded.Texts());
}

void TfrmEditVideoPlayList::SavePlsAs() {
    QString file = SavePlsFile(NativeText(NativePath(setup_.WorkDir)));
    if (file.isEmpty()) return;
    // "news" is saved as "news.pls", while "NEWS.PLS" is kept as it is.
    if (!file.endsWith(".pls", Qt::CaseInsensitive)) file += ".pls";
    try {
        // This saves the working copy as it stands without changing it, so no undo step is
        // recorded.
        list_.SaveFile(PathOf(file));
    } catch (const TError& e) {
        reporter_.Error(e.what());
    }
}

void TfrmEditVideoPlayList::Change(const QString& what, const std::vector<std::string>& after) {
    // The "before" snapshot is taken from list_ at the moment of the push.
    undo_.push(new TSnapshotCommand<std::vector<std::string>>(what, list_.Texts(), after,
                                                              [this](const std::vector<std::string>& v) { Put(v); }));
}

// Shows a value of the working copy, each entry by its file name; the full text is its tooltip.
void TfrmEditVideoPlayList::Put(const std::vector<std::string>& texts) {
    // Both lists are rebuilt from scratch, so list_ and lbFiles_ always match index for index.
    list_.Clear();
    lbFiles_->clear();
    for (const std::string& text : texts) {
        list_.Add(text);
        // list_.Add parses the text, and the row shows only the file-name part of the parsed
        // entry.
        auto* item = new QListWidgetItem(FromCp1251(ExtractFileName(list_.Item(list_.Count() - 1)->file)), lbFiles_);
        item->setToolTip(FromCp1251(text));
    }
}

// The rows come back in ascending order, which DeleteSelected and MoveSelected rely on.
std::vector<int> TfrmEditVideoPlayList::SelectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < lbFiles_->count(); ++i)
        if (lbFiles_->item(i)->isSelected()) rows.push_back(i);
    return rows;
}

void TfrmEditVideoPlayList::SelectRows(const std::vector<int>& rows) {
    lbFiles_->clearSelection();
    for (int r : rows)
        if (QListWidgetItem* item = lbFiles_->item(r)) item->setSelected(true);
    // This makes the first row current without changing the selection just set.
    if (!rows.empty()) lbFiles_->setCurrentRow(rows.front(), QItemSelectionModel::Current);
}

bool EditVideoPlayList(QWidget* parent, TStartup& app, TReporter& reporter, TVideoPlayList& list,
                       bool defaultInterval) {
    TfrmEditVideoPlayList dialog(list, defaultInterval, app.Setup(), reporter, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The caller's list is replaced only when the dialog is accepted.
    list = dialog.List();
    return true;
}

}  // namespace tablo
