/*
 * Holds a model of the work folder (root_) and a pointer, current_, to the folder being listed.
 * Tree items and list items carry native paths under kPathRole, and DirAt maps such a path back to
 * its model folder by walking names down from the root. A change of tree item, extension or name
 * filter relists current_ through ChooserEntries. Selecting files fills chosen_ and plays the
 * focused file, while a variable button replaces chosen_ with one variable string. Tree levels are
 * filled lazily, one level ahead of what is expanded, and closing stops the player and keeps
 * chosen_ only on accept.
 */
#include "ui/dialogs/OpenSoundFile.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Dir.h"
#include "ui/QtText.h"
#include "ui/SimplePlayer.h"
#include "ui/dialogs/DialogButtons.h"

namespace tablo {

namespace {
// Indexed by the radio-button id, like kKindCaptions: id 0 (file from disk) has no variable, odd
// ids are the current stop and even ids the next stop, one pair per language.
const char* const kVariables[] = {"", ":C", ":N", ":C2", ":N2", ":C3", ":N3"};
const char* const kKindCaptions[] = {"Файл с диска",      "Текущая остановка",  "Следующая остановка",
                                     "Текущая 2-й язык",  "Следующая 2-й язык", "Текущая 3-й язык",
                                     "Следующая 3-й язык"};
// Item data roles: the native path of a folder or file, and, on list items only, the TChooserEntry
// kind stored as int.
constexpr int kPathRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
}  // namespace

TOpenSoundFile::TOpenSoundFile(const QString& root, TSimplePlayer* player, bool current, bool next, bool several,
                               QWidget* parent)
    : QDialog(parent), root_(std::make_unique<TDir>(PathOf(root))), player_(player), several_(several) {
    setObjectName("OpenSoundFile");
    setWindowTitle("Выберите звуковое сообщение");
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    cbExt_ = new QComboBox(this);
    cbExt_->setObjectName("cbExt");
    cbExt_->addItems({"*.mp3", "*.wav"});
    edName_ = new QLineEdit(this);
    edName_->setObjectName("edName");
    edName_->setPlaceholderText("Часть имени файла");
    filters->addWidget(new QLabel("Файлы:", this));
    filters->addWidget(cbExt_);
    filters->addWidget(edName_, 1);
    layout->addLayout(filters);

    auto* middle = new QHBoxLayout;
    tvFolders_ = new QTreeWidget(this);
    tvFolders_->setObjectName("tvFolders");
    tvFolders_->setHeaderHidden(true);
    tvFolders_->setMaximumWidth(220);
    middle->addWidget(tvFolders_);
    lbFiles_ = new QListWidget(this);
    lbFiles_->setObjectName("lbFiles");
    // With ExtendedSelection, Shift and Ctrl selections reach FilesSelected as several files; with
    // SingleSelection it only ever sees one.
    lbFiles_->setSelectionMode(several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    middle->addWidget(lbFiles_, 1);

    // The variable choices are offered only to the callers that allow them.
    auto* choice = new QGroupBox("Выбрать", this);
    choice->setObjectName("gbKind");
    auto* choiceLayout = new QVBoxLayout(choice);
    kinds_ = new QButtonGroup(this);
    for (int k = 0; k < 7; ++k) {
        auto* b = new QRadioButton(kKindCaptions[k], choice);
        b->setObjectName(QString("rbKind%1").arg(k));
        // Button 0 is always enabled; odd ids follow current and even ids follow next. For
        // example, current=true and next=false enables ids 0, 1, 3 and 5.
        b->setEnabled(k == 0 || (k % 2 == 1 ? current : next));
        kinds_->addButton(b, k);
        choiceLayout->addWidget(b);
    }
    kinds_->button(0)->setChecked(true);
    // When neither choice is allowed the group is hidden, but button 0 stays checked, so chosen_
    // can only come from files.
    choice->setVisible(current || next);
    middle->addWidget(choice);
    layout->addLayout(middle, 1);
    lbChosen_ = new QLabel(" Выбран файл: ", this);
    lbChosen_->setObjectName("lbChosen");
    layout->addWidget(lbChosen_);
    AddOkCancel(this);

    // The top item shows the root's last path component and carries its full native path; FillTree
    // adds its sub-folders at once so that it can be expanded.
    auto* top = new QTreeWidgetItem(tvFolders_, QStringList(NativeText(root_->Path().filename())));
    top->setData(0, kPathRole, NativeText(root_->Path()));
    FillTree(top, *root_);
    top->setExpanded(true);
    // Expanding an item fills its children's own sub-folders, so an expand arrow shows on each
    // child that has any. A child that already has items is skipped, while a child without
    // sub-folders is looked up again every time its parent expands.
    connect(tvFolders_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // One level ahead: the children's sub-folders are listed when their parent opens.
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            if (child->childCount() > 0) continue;
            if (TDir* dir = DirAt(child->data(0, kPathRole).toString())) FillTree(child, *dir);
        }
    });
    connect(tvFolders_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) OpenFolder(item->data(0, kPathRole).toString());
    });
    // Both filters relist current_. Relist clears the list, and FilesSelected returns early on an
    // empty selection, so chosen_ keeps the earlier choice.
    connect(cbExt_, &QComboBox::currentIndexChanged, this, &TOpenSoundFile::Relist);
    connect(edName_, &QLineEdit::textChanged, this, &TOpenSoundFile::Relist);
    connect(lbFiles_, &QListWidget::itemSelectionChanged, this, &TOpenSoundFile::FilesSelected);
    // Double-clicking a file accepts with what the selection already put into chosen_. On a folder
    // or ".." entry it opens that folder in the list, while the tree's current item stays where it
    // is.
    connect(lbFiles_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item->data(kKindRole).toInt() == TChooserEntry::File)
            accept();
        else
            OpenFolder(item->data(kPathRole).toString());
    });
    connect(kinds_, &QButtonGroup::idClicked, this, &TOpenSoundFile::ChooseKind);
    // finished is emitted for accept, reject and closing alike, so the player stops in every case;
    // any result other than Accepted leaves Chosen() empty.
    connect(this, &QDialog::finished, this, [this](int result) {
        if (player_) player_->Stop();
        if (result != QDialog::Accepted) chosen_.clear();
    });
    // Set once the widgets exist, so the first Relist lists the root.
    current_ = root_.get();
    Relist();
    resize(720, 460);
}

TOpenSoundFile::~TOpenSoundFile() = default;

void TOpenSoundFile::FillTree(QTreeWidgetItem* item, TDir& dir) {
    for (const auto& sub : dir.Dirs()) {
        auto* child = new QTreeWidgetItem(item, QStringList(QString::fromStdString(sub->Name())));
        child->setData(0, kPathRole, NativeText(sub->Path()));
    }
}

TDir* TOpenSoundFile::DirAt(const QString& path) {
    // The folder of the model along the path from the root.
    TDir* dir = root_.get();
    const std::filesystem::path rel =
        PathOf(path).lexically_normal().lexically_relative(root_->Path().lexically_normal());
    // lexically_relative gives "." when path is the root itself (the loop then skips it and the
    // root is returned), an empty path when the two cannot be related, and a leading ".." when
    // path lies outside the root; the last two give nullptr. For example, root /w and path /w/a/b
    // give "a/b", which descends into a and then into b.
    if (rel.empty() || *rel.begin() == "..") return nullptr;
    for (const auto& part : rel) {
        if (part == ".") continue;
        TDir* next = nullptr;
        // Names must match exactly; if two sub-folders share a name, the last one wins because
        // next is overwritten.
        for (const auto& sub : dir->Dirs())
            if (sub->Name() == part.string()) next = sub.get();
        if (!next) return nullptr;
        dir = next;
    }
    return dir;
}

void TOpenSoundFile::OpenFolder(const QString& path) {
    // An unknown path leaves current_ and the list unchanged.
    if (TDir* dir = DirAt(path)) {
        current_ = dir;
        Relist();
    }
}

void TOpenSoundFile::Relist() {
    lbFiles_->clear();
    // Guard for any call made before current_ has been set.
    if (!current_) return;
    for (const TChooserEntry& e :
         ChooserEntries(*current_, cbExt_->currentText().toStdString(), edName_->text().toStdString())) {
        auto* item = new QListWidgetItem(QString::fromStdString(e.name), lbFiles_);
        item->setData(kPathRole, NativeText(e.path));
        item->setData(kKindRole, static_cast<int>(e.kind));
        // Folders and ".." are drawn in a yellow colour to set them apart from files.
        if (e.kind != TChooserEntry::File) item->setForeground(QColor(0xE6, 0xB8, 0x00));
    }
}

void TOpenSoundFile::FilesSelected() {
    // Selected files are gathered in list order, not in the order they were clicked; folder
    // entries are ignored.
    QStringList files;
    for (int i = 0; i < lbFiles_->count(); ++i) {
        const QListWidgetItem* item = lbFiles_->item(i);
        if (item->isSelected() && item->data(kKindRole).toInt() == TChooserEntry::File)
            files << item->data(kPathRole).toString();
    }
    // A selection with no files keeps the previous choice and label.
    if (files.isEmpty()) return;
    // Choosing files drops any variable choice by checking "Файл с диска" again.
    kinds_->button(0)->setChecked(true);
    const int all = static_cast<int>(files.size());
    // For example, 120 selected files keep the first 99, and the label reads "Выбрано файлов: 99
    // (из 120: ...)".
    if (files.size() > kMaxChosen) files = files.mid(0, kMaxChosen);
    chosen_ = files;
    if (chosen_.size() == 1)
        lbChosen_->setText(" Выбран файл: " + chosen_.first());
    else
        lbChosen_->setText(
            QString(" Выбрано файлов: %1").arg(chosen_.size()) +
            (all > kMaxChosen ? QString(" (из %1: больше %2 за раз не берётся)").arg(all).arg(kMaxChosen) : QString()));
    const QListWidgetItem* focused = lbFiles_->currentItem();
    // Plays the list's current item, and only when it is a file.
    if (player_ && focused && focused->data(kKindRole).toInt() == TChooserEntry::File)
        player_->Play(focused->data(kPathRole).toString());
}

void TOpenSoundFile::ChooseKind(int kind) {
    // Id 0 and any out-of-range id only rewrite the label from chosen_'s first entry; chosen_
    // itself is left as it is.
    if (kind <= 0 || kind > 6) {
        lbChosen_->setText(" Выбран файл: " + (chosen_.isEmpty() ? QString() : chosen_.first()));
        return;
    }
    // A variable replaces any chosen files with a single entry; the label names only current or
    // next, not the language.
    chosen_ = {kVariables[kind]};
    lbChosen_->setText(kind % 2 == 1 ? " Текущая остановка" : " Следующая остановка");
}

QString TOpenSoundFile::ChosenText() const { return lbChosen_->text(); }

// With player_ null, FilesSelected plays nothing and finished stops nothing. Clearing cbExt_ and
// adding "*.*" emit currentIndexChanged, which already relists; the explicit Relist lists once
// more.
void TOpenSoundFile::MakeGeneral() {
    setObjectName("CustomOpenFile");
    setWindowTitle("Выберите файл");
    player_ = nullptr;
    cbExt_->clear();
    cbExt_->addItem("*.*");
    Relist();
}

TCustomOpenFile::TCustomOpenFile(const QString& root, QWidget* parent)
    : TOpenSoundFile(root, nullptr, false, false, false, parent) {
    MakeGeneral();
}

}  // namespace tablo
