/*
 * Implements the Qt dialogs of TProjDialogs and the project window, whose tree mirrors project_:
 * group g is top-level row g and route j of it is child row j, and every handler maps nodes back
 * to project_ by these rows. An edit changes project_ first, then RebuildTree recreates the whole
 * tree, with rebuilding_ muting the item-changed handler during those writes. Commands that would
 * drop unsaved edits go through CanContinue. The template and compile jobs show two progress bars
 * laid over the tree and pump events without user input. The work-folder command saves Setup and
 * hands over to OnRestart, with closingForRestart_ letting closeEvent pass without a second
 * question.
 */
#include "ui/FrmMainProj.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "compiler/CompileJob.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/MessageDB.h"
#include "routedata/Route.h"
#include "scripts/Generation.h"
#include "scripts/RouteScriptsJob.h"
#include "startup/Jobs.h"
#include "startup/Startup.h"
#include "ui/EditorApp.h"
#include "ui/QtReporter.h"

namespace tablo {

namespace fs = std::filesystem;

namespace {

// Group names are cut to this many bytes of Windows-1251 text, which has one byte per character.
const int kGroupNameLength = 16;

// Both helpers convert through the narrow std::string form of the path.
QString Native(const fs::path& p) { return QString::fromStdString(p.string()); }
fs::path PathOf(const QString& s) { return fs::path(s.toStdString()); }

// False for an empty string, as a cancelled folder dialog gives, and for anything that is not an
// existing directory; the error_code overload turns filesystem errors into false instead of an
// exception.
bool IsFolder(const QString& s) {
    std::error_code ec;
    return !s.isEmpty() && fs::is_directory(PathOf(s), ec);
}

}  // namespace

// ---- Dialogs ----

TProjDialogs::TSaveAnswer TProjDialogs::AskSaveChanges(QWidget* parent) {
    // Yes is the default button and Escape maps to Cancel; any result other than Yes or No, such
    // as closing the box, is taken as Cancel.
    QMessageBox box(QMessageBox::Warning, FromUtf8(BoxTitle(TBoxKind::Warning)),
                    "Изменения не сохранены! Вы хотите сохранить изменения перед продолжением?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes: return TSaveAnswer::Yes;
        case QMessageBox::No: return TSaveAnswer::No;
        default: return TSaveAnswer::Cancel;
    }
}

QString TProjDialogs::OpenProjectFile(QWidget* parent, const QString& startDir) {
    return QFileDialog::getOpenFileName(parent, "Открыть проект", startDir, "Файлы проектов (*.prj)");
}

QString TProjDialogs::SaveProjectFile(QWidget* parent, const QString& startDir) {
    // A dialog object instead of the static helper so that a default suffix can be set; the caller
    // gets an empty string on cancel or when nothing was selected.
    QFileDialog dialog(parent, "Сохранить проект как", startDir, "Файлы проектов (*.prj)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("prj");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QStringList TProjDialogs::RouteFiles(QWidget* parent, const QString& startDir) {
    return QFileDialog::getOpenFileNames(parent, "Добавить маршрут", startDir, "Файлы маршрутов (*.bus)");
}

QString TProjDialogs::ChooseFolder(QWidget* parent, const QString& prompt, const QString& startDir) {
    return QFileDialog::getExistingDirectory(parent, prompt, startDir);
}

bool TProjDialogs::EditMessages(QWidget* parent, const TMessageDB& db, std::vector<std::string>& messages) {
    // A check list of the messages of the database; a project message whose GUID the database no longer
    // has stays in the list with its own text.
    QDialog dialog(parent);
    dialog.setWindowTitle("Текстовые сообщения");
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText("Ок");
    buttons->button(QDialogButtonBox::Cancel)->setText("Отмена");
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    // Only the first 38 characters of a text form are compared, so a project message and a
    // database message match by this key, even when the rest of their text differs.
    auto guidOf = [](const std::string& textForm) { return textForm.substr(0, 38); };
    std::set<std::string> chosen, known;
    for (const std::string& m : messages) chosen.insert(guidOf(m));
    std::vector<std::string> forms;
    // forms lists the database's messages in its order, then each project message whose key the
    // database lacks; list row i shows forms[i], which the read-back after OK relies on.
    for (int i = 0; i < db.Count(); ++i) forms.push_back(db.At(i).TextForm());
    for (const std::string& f : forms) known.insert(guidOf(f));
    for (const std::string& m : messages)
        if (!known.count(guidOf(m))) forms.push_back(m);
    for (const std::string& f : forms) {
        const auto element = TMessageElement::Parse(f);
        // When a text form cannot be parsed, the raw form is shown as the caption.
        auto* item = new QListWidgetItem(FromCp1251(element ? element->Text : f), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(chosen.count(guidOf(f)) ? Qt::Checked : Qt::Unchecked);
    }
    dialog.resize(480, 360);
    // On Cancel the caller's list is left untouched; on OK it is rebuilt in the list's order, the
    // database order first, not the order it had before.
    if (dialog.exec() != QDialog::Accepted) return false;
    messages.clear();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) messages.push_back(forms[static_cast<size_t>(i)]);
    return true;
}

// ---- Window ----

TfrmMainProj::TfrmMainProj(TStartup& app, TReporter& reporter, TProjDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), app_(app), reporter_(reporter), dialogs_(dialogs) {
    setObjectName("frmMainProj");
    setWindowTitle(EditorTitle());

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 8, 8, 8);
    tvProject_ = new QTreeWidget(central);
    tvProject_->setObjectName("tvProject");
    tvProject_->setHeaderHidden(true);
    // Several nodes can be selected for one delete; only the edit key starts renaming, and only
    // group nodes are editable (RebuildTree sets the flag on them alone).
    tvProject_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvProject_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    tvProject_->setUniformRowHeights(true);
    layout->addWidget(tvProject_);
    setCentralWidget(central);
    // itemChanged fires for renames and also for the items RebuildTree creates, which the handler
    // filters out through rebuilding_.
    connect(tvProject_, &QTreeWidget::itemChanged, this, &TfrmMainProj::tvProjectItemChanged);

    // The bars are children of the central widget but stay out of the layout: PlaceBars positions
    // them by hand over the tree, and they stay hidden until a job runs.
    prTotal_ = new QProgressBar(central);
    prTotal_->setObjectName("prTotal");
    prBus_ = new QProgressBar(central);
    prBus_->setObjectName("prBus");
    for (QProgressBar* bar : {prTotal_, prBus_}) {
        bar->setTextVisible(true);
        bar->hide();
    }

    // The actions must exist before the menus and toolbar take them and before the profile checks
    // below hide some of them.
    CreateActions();
    CreateMenusAndToolBar();

    const DeviceProfile& profile = app_.Profile();
    // Commands the device cannot use are hidden, not disabled; the video and slide folders both
    // follow UseVideo.
    actMessages->setVisible(profile.UseDisplay);
    actCalendar->setVisible(profile.UseCalendar);
    actVideoDir->setVisible(profile.UseVideo);
    actImagesDir->setVisible(profile.UseVideo);

    // The window starts with an unmodified project of one group, so closing it at once asks
    // nothing.
    NewEmptyProject();
    resize(720, 640);
}

TfrmMainProj::~TfrmMainProj() = default;

void TfrmMainProj::CreateActions() {
    QStyle* st = style();
    // Each action is owned by the window, gets the field's name as object name, and uses its
    // caption as tooltip unless changed afterwards.
    auto make = [this](QAction*& action, const char* name, const QString& caption, const QIcon& icon = {}) {
        action = new QAction(icon, caption, this);
        action->setObjectName(name);
        action->setToolTip(caption);
    };
    make(actFileNew, "actFileNew", "Новый проект", st->standardIcon(QStyle::SP_FileIcon));
    make(actFileOpen, "actFileOpen", "Открыть проект", st->standardIcon(QStyle::SP_DialogOpenButton));
    make(actFileSave, "actFileSave", "Сохранить проект", st->standardIcon(QStyle::SP_DialogSaveButton));
    make(actFileSaveAs, "actFileSaveAs", "Сохранить проект как...");
    make(actCompile, "actCompile", "Подготовить файлы для записи", st->standardIcon(QStyle::SP_DriveFDIcon));
    actCompile->setToolTip("Подготовить файлы для записи на флэш-диск");
    actCompile->setStatusTip(actCompile->toolTip());
    make(actExit, "actExit", "Выход");
    make(actNewBus, "actNewBus", "Новый маршрут", st->standardIcon(QStyle::SP_FileDialogNewFolder));
    make(actAddBus, "actAddBus", "Добавить маршут", st->standardIcon(QStyle::SP_FileLinkIcon));
    make(actAddGroup, "actAddGroup", "Добавить группу", st->standardIcon(QStyle::SP_DirIcon));
    make(actDelete, "actDelete", "Удалить", st->standardIcon(QStyle::SP_TrashIcon));
    make(actEditBus, "actEditBus", "Редактировать маршрут", st->standardIcon(QStyle::SP_FileDialogDetailedView));
    make(actMessages, "actMessages", "Текстовые сообщения");
    make(actBusFormScripts, "actBusFormScripts", "Применить шаблоны табло");
    make(actWorkDir, "actWorkDir", "Выбрать рабочую папку");
    make(actBusStopsDB, "actBusStopsDB", "База данных остановок");
    make(actBrightness, "actBrightness", "Настройка яркости");
    make(actCalendar, "actCalendar", "Настройка расписания");
    make(actVideoDir, "actVideoDir", "Выбрать папку с видеофайлами");
    make(actImagesDir, "actImagesDir", "Выбрать папку со слайдами");

    actFileNew->setShortcut(QKeySequence("Ctrl+N"));
    actFileOpen->setShortcut(QKeySequence("Ctrl+O"));
    actFileSave->setShortcut(QKeySequence("Ctrl+S"));
    actDelete->setShortcut(QKeySequence::Delete);
    // Added to the tree with this context, the Delete key triggers the action only while the focus
    // is in the tree or its children.
    actDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    tvProject_->addAction(actDelete);

    // The route editor, the stop database, brightness and calendar windows are not part of this
    // editor yet: their commands are shown but cannot be used.
    for (QAction* a : {actNewBus, actEditBus, actBusStopsDB, actBrightness, actCalendar}) a->setEnabled(false);

    connect(actFileNew, &QAction::triggered, this, &TfrmMainProj::actFileNewExecute);
    connect(actFileOpen, &QAction::triggered, this, &TfrmMainProj::actFileOpenExecute);
    connect(actFileSave, &QAction::triggered, this, [this] { actFileSaveExecute(); });
    connect(actFileSaveAs, &QAction::triggered, this, [this] { actFileSaveAsExecute(); });
    connect(actCompile, &QAction::triggered, this, &TfrmMainProj::actCompileExecute);
    // Exit goes through close, so the unsaved-changes question in closeEvent applies to it too.
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    connect(actAddBus, &QAction::triggered, this, &TfrmMainProj::actAddBusExecute);
    connect(actAddGroup, &QAction::triggered, this, &TfrmMainProj::actAddGroupExecute);
    connect(actDelete, &QAction::triggered, this, &TfrmMainProj::actDeleteExecute);
    connect(actMessages, &QAction::triggered, this, &TfrmMainProj::actMessagesExecute);
    connect(actBusFormScripts, &QAction::triggered, this, &TfrmMainProj::actBusFormScriptsExecute);
    connect(actWorkDir, &QAction::triggered, this, &TfrmMainProj::actWorkDirExecute);
    connect(actVideoDir, &QAction::triggered, this, &TfrmMainProj::actVideoDirExecute);
    connect(actImagesDir, &QAction::triggered, this, &TfrmMainProj::actImagesDirExecute);
}

void TfrmMainProj::CreateMenusAndToolBar() {
    QMenu* file = menuBar()->addMenu("Файл");
    file->addActions({actFileNew, actFileOpen, actFileSave, actFileSaveAs});
    file->addSeparator();
    file->addActions({actCompile, actExit});
    QMenu* project = menuBar()->addMenu("Проект");
    project->addActions({actNewBus, actAddBus, actAddGroup, actDelete});
    project->addSeparator();
    project->addActions({actEditBus, actMessages, actBusFormScripts});
    QMenu* settings = menuBar()->addMenu("Настройки");
    settings->addActions({actWorkDir, actBusStopsDB, actBrightness, actCalendar, actVideoDir, actImagesDir});

    QToolBar* bar = addToolBar("Панель инструментов");
    bar->setObjectName("tbMain");
    bar->setMovable(false);
    const int icon = style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    // Toolbar icons are drawn 4 pixels larger than the style's default size.
    bar->setIconSize(QSize(icon + 4, icon + 4));
    bar->addActions({actFileNew, actFileOpen, actFileSave});
    bar->addSeparator();
    bar->addAction(actCompile);
    // The command the work ends with stands out with its caption.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(actCompile)))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addSeparator();
    bar->addActions({actAddGroup, actNewBus, actAddBus, actDelete, actEditBus});
    statusBar()->setSizeGripEnabled(false);
}

QString TfrmMainProj::WorkDirNative() const { return Native(NativePath(app_.Setup().WorkDir)); }

void TfrmMainProj::NewEmptyProject() {
    project_.Clear();
    project_.AddGroup(Cp("Группа 1"));
    // The default group is added before ClearModified, so it does not count as a change.
    project_.ClearModified();
    RebuildTree(0);
}

// Selection by index: (0, -1) selects group 0, (2, 1) selects the second route of the third group,
// and the defaults (-1, -1) select nothing.
void TfrmMainProj::RebuildTree(int selectGroup, int selectItem) {
    rebuilding_ = true;
    tvProject_->clear();
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon routeIcon = style()->standardIcon(QStyle::SP_FileIcon);
    QTreeWidgetItem* select = nullptr;
    for (int g = 0; g < project_.GroupCount(); ++g) {
        const TProjectGroup& group = project_.Group(g);
        auto* node = new QTreeWidgetItem(tvProject_, QStringList(FromCp1251(group.Name())));
        node->setIcon(0, groupIcon);
        // Only group nodes are editable; route nodes show their caption, with the stored path as
        // tooltip.
        node->setFlags(node->flags() | Qt::ItemIsEditable);
        if (g == selectGroup && selectItem < 0) select = node;
        for (int j = 0; j < group.Count(); ++j) {
            const TProjectItem& item = group.Item(j);
            auto* child = new QTreeWidgetItem(node, QStringList(FromCp1251(item.Caption())));
            child->setIcon(0, routeIcon);
            child->setToolTip(0, FromCp1251(item.Path()));
            if (g == selectGroup && j == selectItem) select = child;
        }
    }
    tvProject_->expandAll();
    if (select) {
        tvProject_->setCurrentItem(select);
        tvProject_->scrollToItem(select);
    }
    statusBar()->showMessage(fileName_.empty() ? QString() : Native(fileName_));
    rebuilding_ = false;
}

void TfrmMainProj::tvProjectItemChanged(QTreeWidgetItem* item, int) {
    // Changes made by RebuildTree or by this handler itself are ignored, as are changes on route
    // nodes.
    if (rebuilding_ || item->parent()) return;
    const int g = tvProject_->indexOfTopLevelItem(item);
    if (g < 0 || g >= project_.GroupCount()) return;
    RenameGroup(g, ToCp1251(item->text(0)));
    rebuilding_ = true;
    // The node is set back to the group's actual name, so a cut or rejected name shows as stored;
    // rebuilding_ is raised because setText emits itemChanged again.
    item->setText(0, FromCp1251(project_.Group(g).Name()));
    rebuilding_ = false;
}

void TfrmMainProj::RenameGroup(int index, const std::string& name) {
    TProjectGroup& group = project_.Group(index);
    // The cut works on bytes; a cut name equal to the current one is skipped, so the group is not
    // renamed.
    const std::string cut = name.substr(0, kGroupNameLength);
    if (cut == group.Name()) return;
    // A TError from Rename is reported and the old name stays; other exception types are not
    // caught here.
    try {
        group.Rename(cut);
    } catch (const TError& e) {
        reporter_.Error(e.what());
    }
}

bool TfrmMainProj::CanContinue() {
    if (!project_.Modified()) return true;
    switch (dialogs_.AskSaveChanges(this)) {
        // Yes yields the save's own result, so a cancelled Save As dialog or a failed save stops
        // the command.
        case TProjDialogs::TSaveAnswer::Yes: return actFileSaveExecute();
        case TProjDialogs::TSaveAnswer::No: return true;
        case TProjDialogs::TSaveAnswer::Cancel: return false;
    }
    return false;
}

void TfrmMainProj::closeEvent(QCloseEvent* event) {
    // The restart flag skips the question because actWorkDirExecute already passed CanContinue
    // before setting it.
    if (closingForRestart_ || CanContinue())
        event->accept();
    else
        event->ignore();
}

// ---- Project files ----

void TfrmMainProj::actFileNewExecute() {
    if (!CanContinue()) return;
    // A new project has no file yet: the next save asks for a name instead of writing over the file of
    // the project before.
    fileName_.clear();
    NewEmptyProject();
}

void TfrmMainProj::actFileOpenExecute() {
    if (!CanContinue()) return;
    const QString file = dialogs_.OpenProjectFile(this, WorkDirNative());
    if (file.isEmpty()) return;
    OpenProject(PathOf(file));
}

bool TfrmMainProj::OpenProject(const fs::path& file) {
    try {
        project_.Load(file, app_.Setup(), reporter_);
    } catch (const std::exception& e) {
        // The project on screen and its file name stay as they were.
        reporter_.Error(e.what());
        return false;
    }
    // The file name and tree change only after a successful load; the tree then selects the first
    // group.
    fileName_ = file;
    RebuildTree(0);
    return true;
}

bool TfrmMainProj::actFileSaveExecute() {
    // A project that was never saved goes to Save As for a name.
    if (fileName_.empty()) return actFileSaveAsExecute();
    return SaveProjectTo(fileName_);
}

bool TfrmMainProj::actFileSaveAsExecute() {
    const QString start = fileName_.empty() ? WorkDirNative() : Native(fileName_);
    QString file = dialogs_.SaveProjectFile(this, start);
    if (file.isEmpty()) return false;
    // A suffix is added only when the name has none: "city" becomes "city.prj", while "city.txt"
    // stays as typed.
    if (QFileInfo(file).suffix().isEmpty()) file += ".prj";
    if (!SaveProjectTo(PathOf(file))) return false;
    // fileName_ changes only after a successful save, so a failed Save As keeps the old file name.
    fileName_ = PathOf(file);
    statusBar()->showMessage(file);
    return true;
}

bool TfrmMainProj::SaveProjectTo(const fs::path& file) {
    try {
        // Any std::exception from saving is reported and gives false, which stops a CanContinue
        // that asked for this save.
        project_.Save(file, app_.Setup());
    } catch (const std::exception& e) {
        reporter_.Error(e.what());
        return false;
    }
    return true;
}

// ---- Groups and routes ----

int TfrmMainProj::TargetGroup() const {
    // The current node counts only while selected; otherwise the first selected node is used, and
    // with none, group 0. A route node stands for its parent group, so a route of group 2 gives 2.
    QTreeWidgetItem* node = tvProject_->currentItem();
    if (!node || !node->isSelected()) {
        const auto selected = tvProject_->selectedItems();
        node = selected.isEmpty() ? nullptr : selected.first();
    }
    if (!node) return 0;
    if (node->parent()) node = node->parent();
    // std::max turns the -1 of a node not found at top level into group 0.
    return std::max(0, tvProject_->indexOfTopLevelItem(node));
}

void TfrmMainProj::actAddGroupExecute() {
    project_.AddGroup(Cp("Группа"));
    const int g = project_.GroupCount() - 1;
    RebuildTree(g);
    // The new group is appended, selected and opened for editing its name at once.
    tvProject_->editItem(tvProject_->topLevelItem(g));
}

void TfrmMainProj::actAddBusExecute() {
    const QStringList files = dialogs_.RouteFiles(this, WorkDirNative());
    // Each file is added on its own: a file that fails is reported and the rest are still added.
    for (const QString& f : files) AddRouteFile(StoredPath(PathOf(f)));
}

bool TfrmMainProj::AddRouteFile(const std::string& storedPath) {
    if (project_.GroupCount() == 0) project_.AddGroup(Cp("Группа 1"));
    // A group is ensured first and the target clamped to the last group, so the index is always
    // valid.
    const int g = std::min(TargetGroup(), project_.GroupCount() - 1);
    std::unique_ptr<TProjectItem> item;
    try {
        item = TProjectItem::FromRouteFile(storedPath, reporter_);
    } catch (const std::exception& e) {
        reporter_.Error(e.what());
        return false;
    }
    const int j = project_.Group(g).AddItem(std::move(item));
    // A negative index means the group took nothing; the tree is then left as it was.
    if (j < 0) return false;
    RebuildTree(g, j);
    return true;
}

void TfrmMainProj::actDeleteExecute() {
    const auto selected = tvProject_->selectedItems();
    if (selected.isEmpty()) return;
    // All indexes are collected before anything is removed, since each removal shifts the rows
    // after it; the sets keep them sorted and free of repeats.
    std::set<int> groups;
    std::set<std::pair<int, int>> routes;
    for (QTreeWidgetItem* node : selected) {
        if (!node->parent())
            groups.insert(tvProject_->indexOfTopLevelItem(node));
        else
            routes.insert({tvProject_->indexOfTopLevelItem(node->parent()), node->parent()->indexOfChild(node)});
    }
    // The question comes only when a group is selected; routes alone are removed without asking.
    if (!groups.empty() && !reporter_.Ask("Вы действительно хотите удалить группу?")) return;
    // Every selected node goes; routes of a group that goes with them are not handled twice. Removal runs
    // from the back so that the indexes still to come stay valid.
    for (auto it = routes.rbegin(); it != routes.rend(); ++it)
        if (!groups.count(it->first)) project_.Group(it->first).RemoveItem(it->second);
    // Groups {0, 2} are removed as 2 first and then 0, so 2 still names the group it meant.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) project_.RemoveGroup(*it);
    // The project is never left without a group.
    if (project_.GroupCount() == 0) project_.AddGroup(Cp("Группа 1"));
    // The lowest removed group, or the group of the first removed route, is selected, clamped to
    // the last existing group: removing groups 1 and 2 of three selects group 0. routes is not
    // empty whenever groups is, because the selection was not empty.
    RebuildTree(std::min(groups.empty() ? routes.begin()->first : *groups.begin(), project_.GroupCount() - 1));
}

void TfrmMainProj::actMessagesExecute() {
    // A copy is edited; the project changes only when the dialog is accepted.
    std::vector<std::string> messages = project_.Messages();
    if (dialogs_.EditMessages(this, app_.Messages(), messages)) project_.SetMessages(std::move(messages));
}

// ---- Progress bars ----

void TfrmMainProj::PlaceBars(int count) {
    const QRect tree = tvProject_->geometry();
    // The bars are as wide as the longest status text plus 24 pixels, at least 250 and at most the
    // tree's width, centred across the tree. The total bar ends at the tree's middle and the route
    // bar follows, overlapping it by one pixel.
    const int textWidth = fontMetrics().horizontalAdvance("Копирование звуковых файлов 100%") + 24;
    const int width = std::min(tree.width(), std::max(250, textWidth));
    const int height = prTotal_->sizeHint().height();
    const int x = tree.x() + (tree.width() - width) / 2;
    const int y = tree.y() + tree.height() / 2 - height;
    prTotal_->setGeometry(x, y, width, height);
    prBus_->setGeometry(x, y + height - 1, width, height);
    prTotal_->show();
    prTotal_->raise();
    if (count > 1) {
        prBus_->show();
        prBus_->raise();
    }
    // The wait cursor stays until HideBars restores it, so each PlaceBars needs exactly one
    // HideBars.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TfrmMainProj::HideBars() {
    prTotal_->hide();
    prBus_->hide();
    QApplication::restoreOverrideCursor();
}

// ---- Board templates over all routes ----

void TfrmMainProj::actBusFormScriptsExecute() {
    // Nothing is generated while the settings are not loaded; the reason is already reported.
    if (!SettingsLoaded()) return;
    if (!reporter_.Ask("Вы уверены, что хотите сгенерировать скрипты табло для всех маршрутов проекта?")) return;
    PlaceBars(1);
    prTotal_->setFormat("Применение шаблонов");
    std::vector<std::string> files;
    // Every route path of the project is collected in group order, then route order.
    for (int g = 0; g < project_.GroupCount(); ++g)
        for (int j = 0; j < project_.Group(g).Count(); ++j) files.push_back(project_.Group(g).Item(j).Path());
    std::vector<TSkippedRoute> skipped;
    try {
        TScriptGenerator generator(app_.Profile(), app_.Setup(), app_.Fonts(), app_.EffectSpeeds(), reporter_);
        skipped = GenerateRoutesScripts(generator, &app_.Stops(), files, reporter_,
                                        [this](int route, int routes, int stopsDone, int) {
                                            if (stopsDone != 0) return;
                                            prTotal_->setMaximum(routes);
                                            prTotal_->setValue(route);
                                            prTotal_->repaint();
                                            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                        })
                      .skipped;
    } catch (const std::exception& e) {
        reporter_.Error(e.what());
    }
    // The bars are hidden after success and after an error alike; skipped routes are listed only
    // when generation returned, since an exception leaves skipped empty.
    HideBars();
    if (!skipped.empty()) reporter_.Warning(SkippedRoutesReport(skipped));
}

// ---- Compile ----

void TfrmMainProj::actCompileExecute() {
    const QString folder = dialogs_.ChooseFolder(
        this, "Выберете папку для сохранения маршрута.\r\nВНИМАНИЕ! Рекомендуется использовать пустую папку!",
        Native(NativePath(app_.Setup().OutDir)));
    // A cancelled dialog or a path that is not a folder ends the command without compiling.
    if (!IsFolder(folder)) return;
    CompileInto(PathOf(folder));
}

bool TfrmMainProj::CompileInto(const fs::path& folder) {
    if (!SettingsLoaded()) return false;
    TCompileJob job = CompileJobFor(app_, reporter_, project_, folder);
    job.rememberOutputFolder = true;
    // The bars appear with the first progress, after the question about a folder that is not empty.
    bool barsShown = false;
    job.onProgress = [this, &barsShown](const TCompilerProgress& p) {
        if (!barsShown) {
            PlaceBars(2);
            barsShown = true;
        }
        // A maximum of at least 1 keeps the bar out of Qt's busy mode (minimum and maximum both
        // 0), and the value is clamped into range: with 0 routes the bar runs 0 to 1 and shows 0.
        prTotal_->setMaximum(std::max(p.routesTotal, 1));
        prTotal_->setValue(std::clamp(p.routesDone, 0, std::max(p.routesTotal, 1)));
        prTotal_->setFormat(QString("Обработано маршрутов: %1/%2").arg(p.routesDone).arg(p.routesTotal));
        prBus_->setMaximum(std::max(p.stepMax, 1));
        prBus_->setValue(std::clamp(p.stepPosition, 0, std::max(p.stepMax, 1)));
        prBus_->setFormat(FromUtf8(p.stepText));
        prTotal_->repaint();
        prBus_->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The hook runs last, after both bars are repainted.
        if (OnCompileProgress) OnCompileProgress();
    };
    bool ok = false;
    std::string error;
    try {
        // ok is true only when the job ran to the end uncancelled; an exception leaves it false,
        // and its message is held until the bars are hidden.
        ok = !CompileProject(job).cancelled;
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (barsShown) HideBars();  // before an error is shown
    if (!error.empty()) reporter_.Error(error);
    return ok;
}

// ---- Folders ----

void TfrmMainProj::actWorkDirExecute() {
    // Asked first because the restart drops the open project.
    if (!CanContinue()) return;
    const QString folder = dialogs_.ChooseFolder(this,
                                                 "Выберете папку для сохранения БД остановок, файлов проекта и "
                                                 "маршрутов.\r\nВ этой же папке и ее подпапках рекомендуется "
                                                 "хранить звуковые файлы",
                                                 WorkDirNative());
    if (!IsFolder(folder)) return;
    try {
        // The folder is stored in Setup and saved; when either step throws, the error is reported
        // and no restart happens.
        app_.Setup().SetWorkDir(StoredPath(PathOf(folder)));
        app_.Setup().Save(false);
    } catch (const std::exception& e) {
        reporter_.Error(e.what());
        return;
    }
    // The flag is set before OnRestart, so the close the restart causes passes closeEvent without
    // asking again.
    closingForRestart_ = true;
    if (OnRestart) OnRestart();
}

void TfrmMainProj::actVideoDirExecute() {
    ChooseSettingsFolder("Выберете папку содержащую видеоматериалы.", app_.Setup().VideoDir);
}

void TfrmMainProj::actImagesDirExecute() {
    ChooseSettingsFolder("Выберете папку содержащую слайды.", app_.Setup().ImagesDir);
}

// Writes directly into the Setup field passed by reference and saves with Save(true); when saving
// fails, the old value is restored, so the field keeps the value it had before.
void TfrmMainProj::ChooseSettingsFolder(const QString& prompt, std::string& storedFolder) {
    if (!SettingsLoaded()) return;
    const QString folder = dialogs_.ChooseFolder(this, prompt, Native(NativePath(storedFolder)));
    if (!IsFolder(folder)) return;
    const std::string old = storedFolder;
    storedFolder = StoredPath(PathOf(folder));
    try {
        app_.Setup().Save(true);
    } catch (const std::exception& e) {
        storedFolder = old;
        reporter_.Error(e.what());
    }
}

// RequireLoaded's exception is reported with its message, and false tells the caller to do
// nothing.
bool TfrmMainProj::SettingsLoaded() {
    try {
        app_.Setup().RequireLoaded();
        return true;
    } catch (const std::exception& e) {
        reporter_.Error(e.what());
        return false;
    }
}

}  // namespace tablo
