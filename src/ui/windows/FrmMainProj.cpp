/*
 * The project window: a tree of groups of route files, shown through a TProjectModel built on the
 * window's TProjectDocument. Each edit of the project (groups, entries, messages) is pushed as a
 * command onto the document's undo stack, and the window refreshes its title, path label and
 * enabled commands from the document's signals and the stack's index. Before the project is
 * replaced or the window closes, CanContinue asks whether to save. Commands that need loaded
 * settings check SettingsLoaded first. The project-wide jobs (board templates, compilation, the
 * flash-disk check) report their errors only after the progress panel or wait cursor is gone.
 */
#include "ui/windows/FrmMainProj.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "compiler/CompileJob.h"
#include "core/Setup.h"
#include "flashdisk/Verify.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/MessageDB.h"
#include "scripts/Generation.h"
#include "scripts/RouteScriptsJob.h"
#include "startup/Jobs.h"
#include "startup/Startup.h"
#include "ui/EditorApp.h"
#include "ui/EditorSettings.h"
#include "ui/Icons.h"
#include "ui/QtText.h"
#include "ui/commands/ProjectCommands.h"
#include "ui/dialogs/ProjDialogs.h"
#include "ui/documents/ProjectDocument.h"
#include "ui/models/ProjectModel.h"
#include "ui/widgets/ProgressPanel.h"

#ifndef TABLO_SOURCE_DIR
#define TABLO_SOURCE_DIR ""
#endif

namespace tablo {

namespace fs = std::filesystem;

namespace {

// An empty string is never a folder, so a chooser that returns nothing reads as "no folder"; the
// error_code overload turns a failing filesystem query into false instead of an exception.
bool IsFolder(const QString& s) {
    std::error_code ec;
    return !s.isEmpty() && fs::is_directory(PathOf(s), ec);
}

// Group names are edited in a field that takes no more characters than a name may have.
class TGroupNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base delegate's editor is kept; only a QLineEdit gets the length limit and the object
    // name "edGroupName", and any other editor is returned unchanged.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setMaxLength(kGroupNameLength);
            line->setObjectName("edGroupName");
        }
        return editor;
    }
};

// Counts regular files at any depth. The loop stops at the first error the iterator reports, so an
// unreadable subfolder ends the count with the files found so far, and a missing folder gives 0.
// Each step adds the bool from is_regular_file, so it adds 1 or 0.
size_t CountFiles(const fs::path& folder) {
    std::error_code ec;
    size_t n = 0;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        n += it->is_regular_file(ec);
    return n;
}

// Picks the Russian plural form for the count, going by the last one and last two digits: 1 and 21
// give "маршрут", 3 and 22 give "маршрута", 11, 13 and 5 give "маршрутов", as does 0.
QString RoutesWord(int n) {
    const int m10 = n % 10, m100 = n % 100;
    if (m10 == 1 && m100 != 11) return "маршрут";
    if (m10 >= 2 && m10 <= 4 && (m100 < 12 || m100 > 14)) return "маршрута";
    return "маршрутов";
}

}  // namespace

// doc_ is created in the initializer list, so it exists before the model is built on it below; the
// actions likewise exist before ConnectActions and CreateMenusAndToolBar use them.
TfrmMainProj::TfrmMainProj(TStartup& app, TReporter& reporter, TProjDialogs& dialogs, TEditorSettings& settings,
                           QWidget* parent)
    : QMainWindow(parent),
      app_(app),
      reporter_(reporter),
      dialogs_(dialogs),
      settings_(settings),
      doc_(std::make_unique<TProjectDocument>(app.Setup(), reporter)) {
    setObjectName("frmMainProj");

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 8, 8, 8);
    model_ = new TProjectModel(*doc_, this);
    tvProject_ = new QTreeView(central);
    tvProject_->setObjectName("tvProject");
    tvProject_->setModel(model_);
    tvProject_->setHeaderHidden(true);
    // Several groups and routes can be selected together; SelectedNodes collects them all for the
    // delete command.
    tvProject_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only the edit key (F2) starts renaming; a double click is taken for opening a route below.
    tvProject_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    tvProject_->setItemDelegate(new TGroupNameDelegate(tvProject_));
    tvProject_->setUniformRowHeights(true);
    // Moves within the tree and files dropped from outside are handled by the model, which reports
    // dropped route and project files through the signals connected below.
    tvProject_->setDragDropMode(QAbstractItemView::DragDrop);
    tvProject_->setDefaultDropAction(Qt::MoveAction);
    tvProject_->setDropIndicatorShown(true);
    tvProject_->setContextMenuPolicy(Qt::CustomContextMenu);
    tvProject_->setIconSize(QSize(20, 20));
    layout->addWidget(tvProject_);
    setCentralWidget(central);
    progress_ = new TProgressPanel(tvProject_, central);

    actions_ = CreateProjectActions(this);
    ConnectActions();
    CreateMenusAndToolBar();

    lbProjectPath_ = new QLabel(this);
    lbProjectPath_->setObjectName("lbProjectPath");
    statusBar()->addPermanentWidget(lbProjectPath_);
    statusBar()->setSizeGripEnabled(false);

    // Commands for display messages, the calendar and the video and slide folders are shown only
    // when the device profile uses them.
    const DeviceProfile& profile = app_.Profile();
    actions_.actMessages->setVisible(profile.UseDisplay);
    actions_.actCalendar->setVisible(profile.UseCalendar);
    actions_.actVideoDir->setVisible(profile.UseVideo);
    actions_.actImagesDir->setVisible(profile.UseVideo);
    // The settings keep service sounds only for a vehicle with sound conditions.
    actions_.actSoundFiles->setVisible(profile.SoundCond);

    // The view follows the model; the window follows the document for its title, its path and its
    // commands, and keeps a fresh group or entry in sight.
    connect(doc_.get(), &TProjectDocument::ModifiedChanged, this, [this] {
        UpdateTitle();
        UpdateActions();
    });
    connect(doc_.get(), &TProjectDocument::FileNameChanged, this, &TfrmMainProj::UpdateTitle);
    // After a whole new project is in place the tree is expanded again and the first group
    // selected, since the old expansion and selection no longer apply.
    connect(doc_.get(), &TProjectDocument::Reset, this, [this] {
        tvProject_->expandAll();
        Select(0);
    });
    // A top-level insertion is a new group, which is expanded so its routes show; in either case
    // the first inserted row is scrolled into view.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first) {
        if (!parent.isValid()) tvProject_->expand(model_->index(first, 0));
        const QModelIndex i = model_->index(first, 0, parent);
        tvProject_->scrollTo(i);
    });
    connect(model_, &QAbstractItemModel::rowsMoved, this, [this] { tvProject_->expandAll(); });
    // Route files dropped on group g are added to that group, in the same way as "Добавить
    // маршрут".
    connect(model_, &TProjectModel::RouteFilesDropped, this,
            [this](int g, const QStringList& files) { AddRouteFiles(files, g); });
    // A project file dropped on the tree replaces the project only after the save question.
    connect(model_, &TProjectModel::ProjectFileDropped, this, [this](const QString& file) {
        if (CanContinue()) OpenProject(PathOf(file));
    });
    connect(tvProject_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmMainProj::UpdateActions);
    connect(tvProject_, &QWidget::customContextMenuRequested, this, &TfrmMainProj::ShowContextMenu);
    // A double click on a route opens it through the same action as the menu, so both paths go
    // through actEditBusExecute.
    connect(tvProject_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (!TProjectModel::IsGroup(i)) actions_.actEditBus->trigger();
    });

    // The first group is selected and the title and commands set once at start, before any
    // document signal has fired.
    tvProject_->expandAll();
    Select(0);
    UpdateTitle();
    UpdateActions();
    // The default size applies only when no geometry was saved; a saved geometry then replaces it.
    resize(720, 640);
    restoreGeometry(settings_.Geometry("project"));
}

TfrmMainProj::~TfrmMainProj() = default;

void TfrmMainProj::ConnectActions() {
    // Every menu and toolbar action is wired once here; the undo stack's index changes refresh the
    // undo and redo captions and the other commands.
    const TProjectActions& a = actions_;
    connect(a.actFileNew, &QAction::triggered, this, &TfrmMainProj::actFileNewExecute);
    connect(a.actFileOpen, &QAction::triggered, this, &TfrmMainProj::actFileOpenExecute);
    connect(a.actFileSave, &QAction::triggered, this, [this] { actFileSaveExecute(); });
    connect(a.actFileSaveAs, &QAction::triggered, this, [this] { actFileSaveAsExecute(); });
    connect(a.actCompile, &QAction::triggered, this, &TfrmMainProj::actCompileExecute);
    connect(a.actVerifyDisk, &QAction::triggered, this, &TfrmMainProj::actVerifyDiskExecute);
    connect(a.actImportGtfs, &QAction::triggered, this, &TfrmMainProj::actImportGtfsExecute);
    connect(a.actExit, &QAction::triggered, this, &QWidget::close);
    // Undo and redo act directly on the document's stack, so an undone step also updates the model
    // through the document.
    connect(a.actUndo, &QAction::triggered, doc_->UndoStack(), &QUndoStack::undo);
    connect(a.actRedo, &QAction::triggered, doc_->UndoStack(), &QUndoStack::redo);
    connect(doc_->UndoStack(), &QUndoStack::indexChanged, this, &TfrmMainProj::UpdateActions);
    connect(a.actAddBus, &QAction::triggered, this, &TfrmMainProj::actAddBusExecute);
    connect(a.actAddGroup, &QAction::triggered, this, &TfrmMainProj::actAddGroupExecute);
    connect(a.actRename, &QAction::triggered, this, &TfrmMainProj::actRenameExecute);
    connect(a.actDelete, &QAction::triggered, this, &TfrmMainProj::actDeleteExecute);
    connect(a.actMessages, &QAction::triggered, this, &TfrmMainProj::actMessagesExecute);
    connect(a.actBusFormScripts, &QAction::triggered, this, &TfrmMainProj::actBusFormScriptsExecute);
    connect(a.actWorkDir, &QAction::triggered, this, &TfrmMainProj::actWorkDirExecute);
    connect(a.actVideoDir, &QAction::triggered, this, &TfrmMainProj::actVideoDirExecute);
    connect(a.actImagesDir, &QAction::triggered, this, &TfrmMainProj::actImagesDirExecute);
    connect(a.actGuide, &QAction::triggered, this, &TfrmMainProj::actGuideExecute);
    connect(a.actFontEditor, &QAction::triggered, this, &TfrmMainProj::actFontEditorExecute);
    connect(a.actNewBus, &QAction::triggered, this, &TfrmMainProj::actNewBusExecute);
    // The template, brightness and calendar dialogs open only when the settings are usable.
    connect(a.actTemplateConfig, &QAction::triggered, this, [this] {
        if (SettingsLoaded()) dialogs_.TemplateConfig(this, app_, reporter_);
    });
    connect(a.actBrightness, &QAction::triggered, this, [this] {
        if (SettingsLoaded()) dialogs_.Brightness(this, app_, reporter_);
    });
    connect(a.actCalendar, &QAction::triggered, this, [this] {
        if (SettingsLoaded()) dialogs_.Calendar(this, app_, reporter_);
    });
    connect(a.actEditBus, &QAction::triggered, this, &TfrmMainProj::actEditBusExecute);
    connect(a.actBusStopsDB, &QAction::triggered, this, [this] { dialogs_.StopsDatabase(this, app_, reporter_); });
    connect(a.actStopScript, &QAction::triggered, this, &TfrmMainProj::actStopScriptExecute);
    connect(a.actOpenScript, &QAction::triggered, this, &TfrmMainProj::actOpenScriptExecute);
    connect(a.actSoundFiles, &QAction::triggered, this, &TfrmMainProj::actSoundFilesExecute);
    connect(a.actAbout, &QAction::triggered, this, [this] { dialogs_.ShowAbout(this, app_); });
    // Enter on a route opens it, as a double click does.
    auto* open = new QAction(this);
    // This action has no menu entry; it lives only on the tree through the loop below.
    open->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Enter on a group does nothing here; on a route it triggers the same action as a double
    // click.
    connect(open, &QAction::triggered, this, [this] {
        if (!TProjectModel::IsGroup(tvProject_->currentIndex())) actions_.actEditBus->trigger();
    });
    // Delete, F2 and Enter belong to the tree, so that they do not take the keys from a field being edited.
    for (QAction* action : {a.actDelete, a.actRename, open}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        tvProject_->addAction(action);
    }
}

void TfrmMainProj::CreateMenusAndToolBar() {
    const TProjectActions& a = actions_;
    // mnuRecent_ is created here and must exist before RebuildRecentMenu runs at the end of this
    // method.
    QMenu* file = menuBar()->addMenu("Файл");
    file->setObjectName("mnuFile");
    file->addActions({a.actFileNew, a.actFileOpen});
    mnuRecent_ = file->addMenu(EditorIcon("document-open-recent"), "Последние проекты");
    mnuRecent_->setObjectName("mnuRecent");
    file->addActions({a.actFileSave, a.actFileSaveAs});
    file->addSeparator();
    file->addActions({a.actCompile, a.actVerifyDisk});
    file->addSeparator();
    file->addAction(a.actExit);
    QMenu* edit = menuBar()->addMenu("Правка");
    edit->setObjectName("mnuEdit");
    edit->addActions({a.actUndo, a.actRedo});
    QMenu* project = menuBar()->addMenu("Проект");
    project->setObjectName("mnuProject");
    project->addActions({a.actNewBus, a.actAddBus, a.actImportGtfs, a.actAddGroup, a.actRename, a.actDelete});
    project->addSeparator();
    project->addActions({a.actEditBus, a.actMessages, a.actBusFormScripts});
    QMenu* settings = menuBar()->addMenu("Настройки");
    settings->setObjectName("mnuSettings");
    settings->addActions({a.actWorkDir, a.actBusStopsDB, a.actTemplateConfig, a.actBrightness, a.actCalendar,
                          a.actVideoDir, a.actImagesDir});
    settings->addSeparator();
    settings->addActions({a.actStopScript, a.actOpenScript, a.actFontEditor, a.actSoundFiles});
    QMenu* help = menuBar()->addMenu("Справка");
    help->setObjectName("mnuHelp");
    help->addActions({a.actGuide, a.actAbout});
    RebuildRecentMenu();

    QToolBar* bar = addToolBar("Панель инструментов");
    bar->setObjectName("tbMain");
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    bar->addActions({a.actFileNew, a.actFileOpen, a.actFileSave});
    bar->addSeparator();
    bar->addAction(a.actCompile);
    // The command the work ends with stands out with its caption.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a.actCompile)))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addSeparator();
    bar->addActions({a.actUndo, a.actRedo});
    bar->addSeparator();
    bar->addActions({a.actAddGroup, a.actNewBus, a.actAddBus, a.actDelete, a.actEditBus});
}

void TfrmMainProj::RebuildRecentMenu() {
    // The menu is cleared and rebuilt from the settings each time, so it always matches the stored
    // list.
    mnuRecent_->clear();
    const QStringList files = settings_.RecentProjects();
    for (int i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        // Entries are numbered from 1 with an "&" mnemonic, e.g. the second file is "&2 <path>"
        // and opens with Alt+2.
        QAction* action = mnuRecent_->addAction(QString("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(file)));
        action->setObjectName(QString("actRecent%1").arg(i + 1));
        // The file name is captured by value, so each action keeps its own path after the loop's
        // list is gone.
        connect(action, &QAction::triggered, this, [this, file] { OpenRecent(file); });
    }
    // "Очистить список" is offered only when there is something to clear, and an empty list
    // disables the whole submenu.
    if (!files.isEmpty()) {
        mnuRecent_->addSeparator();
        QAction* clear = mnuRecent_->addAction("Очистить список");
        clear->setObjectName("actRecentClear");
        connect(clear, &QAction::triggered, this, [this] {
            settings_.ClearRecentProjects();
            RebuildRecentMenu();
        });
    }
    mnuRecent_->setEnabled(!files.isEmpty());
}

void TfrmMainProj::RememberProject(const fs::path& file) {
    // The absolute path is stored, so the list entry does not depend on the current folder.
    settings_.AddRecentProject(NativeText(fs::absolute(file)));
    RebuildRecentMenu();
}

void TfrmMainProj::OpenRecent(const QString& file) {
    // The save question comes first; a file that has disappeared is then removed from the list,
    // the menu rebuilt, and nothing is opened.
    if (!CanContinue()) return;
    if (!QFileInfo::exists(file)) {
        reporter_.Error("Проект " + file.toStdString() + " не найден; он убран из списка последних проектов.");
        settings_.RemoveRecentProject(file);
        RebuildRecentMenu();
        return;
    }
    OpenProject(PathOf(file));
}

void TfrmMainProj::ShowContextMenu(const QPoint& pos) {
    // A right click on a node outside the selection selects that node first, so the menu's
    // commands act on it; a click on a selected node keeps a multiple selection.
    const QModelIndex at = tvProject_->indexAt(pos);
    if (at.isValid() && !tvProject_->selectionModel()->isSelected(at))
        Select(TProjectModel::GroupOf(at), TProjectModel::EntryOf(at));
    const TProjectActions& a = actions_;
    QMenu menu(this);
    menu.setObjectName("mnuContext");
    // Empty space offers only adding; a group offers the group commands; a route offers opening
    // and deleting.
    if (!at.isValid())
        menu.addActions({a.actAddGroup, a.actAddBus});
    else if (TProjectModel::IsGroup(at))
        menu.addActions({a.actAddBus, a.actNewBus, a.actAddGroup, a.actRename, a.actDelete});
    else
        menu.addActions({a.actEditBus, a.actDelete});
    menu.exec(tvProject_->viewport()->mapToGlobal(pos));
}

void TfrmMainProj::UpdateTitle() {
    // "[*]" is Qt's placeholder, shown as "*" while setWindowModified is true, so the title marks
    // unsaved changes.
    const QString name = doc_->FileName().empty() ? QString("Новый проект") : NativeText(doc_->FileName().filename());
    setWindowTitle(name + "[*] — " + EditorTitle());
    setWindowModified(doc_->IsModified());
    const QString path = doc_->FileName().empty() ? QString("Проект не сохранён") : NativeText(doc_->FileName());
    // The path keeps at most a third of the bar, cut in its middle; the whole of it is its tooltip.
    lbProjectPath_->setToolTip(path);
    // The label width is a third of the window but at least 200 px; at the default width of 720 it
    // is 240 px. resizeEvent calls this method so the cut follows the width.
    lbProjectPath_->setText(
        lbProjectPath_->fontMetrics().elidedText(path, Qt::ElideMiddle, std::max(width() / 3, 200)));
}

void TfrmMainProj::UpdateActions() {
    const TProjectActions& a = actions_;
    QUndoStack* undo = doc_->UndoStack();
    // The captions name the step that would be undone or redone, taken from the command's text,
    // e.g. "Отменить: Импорт GTFS".
    EnableAction(a.actUndo, undo->canUndo(), "нечего отменять");
    EnableAction(a.actRedo, undo->canRedo(), "нечего повторять");
    a.actUndo->setText(undo->canUndo() ? "Отменить: " + undo->undoText() : "Отменить");
    a.actRedo->setText(undo->canRedo() ? "Повторить: " + undo->redoText() : "Повторить");
    std::set<int> groups;
    std::set<std::pair<int, int>> entries;
    SelectedNodes(groups, entries);
    // Delete needs any selected node, Rename a current group, and Edit a current route.
    EnableAction(a.actDelete, !groups.empty() || !entries.empty(), "ничего не выбрано");
    const QModelIndex current = tvProject_->currentIndex();
    EnableAction(a.actRename, TProjectModel::IsGroup(current), "выберите группу");
    EnableAction(a.actEditBus, current.isValid() && !TProjectModel::IsGroup(current), "выберите маршрут");
}

void TfrmMainProj::Select(int g, int j) {
    // j < 0 selects group g itself; a group out of range or a missing entry leaves the selection
    // as it is.
    if (g < 0 || g >= model_->rowCount()) return;
    const QModelIndex i = j >= 0 ? model_->EntryIndex(g, j) : model_->GroupIndex(g);
    if (!i.isValid()) return;
    // ClearAndSelect replaces any multiple selection with this single node and makes it current.
    tvProject_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    tvProject_->scrollTo(i);
}

void TfrmMainProj::SelectedNodes(std::set<int>& groups, std::set<std::pair<int, int>>& entries) const {
    // Group rows go into groups and routes into (group, row) pairs; the std::set containers sort
    // and drop duplicates, which the delete command relies on for rbegin and lower_bound.
    for (const QModelIndex& i : tvProject_->selectionModel()->selectedIndexes()) {
        if (TProjectModel::IsGroup(i))
            groups.insert(i.row());
        else
            entries.insert({TProjectModel::GroupOf(i), i.row()});
    }
}

QString TfrmMainProj::WorkDirNative() const { return NativeText(NativePath(app_.Setup().WorkDir)); }

bool TfrmMainProj::CanContinue() {
    // Returns whether the caller may drop the current project: true when nothing is unsaved or the
    // user declines saving, the save's own result on Yes (so a cancelled "save as" also stops the
    // caller), false on Cancel.
    if (!doc_->IsModified()) return true;
    switch (dialogs_.AskSaveChanges(this)) {
        case TProjDialogs::TSaveAnswer::Yes: return actFileSaveExecute();
        case TProjDialogs::TSaveAnswer::No: return true;
        case TProjDialogs::TSaveAnswer::Cancel: return false;
    }
    // Reached only for an answer outside the three handled ones, which then counts as Cancel.
    return false;
}

void TfrmMainProj::resizeEvent(QResizeEvent* event) {
    // The path label is re-cut to the new width through UpdateTitle.
    QMainWindow::resizeEvent(event);
    UpdateTitle();
}

void TfrmMainProj::closeEvent(QCloseEvent* event) {
    // A close for the work-folder restart skips the save question, which was already asked; the
    // geometry is stored only when the window really closes.
    if (closingForRestart_ || CanContinue()) {
        settings_.SetGeometry("project", saveGeometry());
        event->accept();
    } else {
        event->ignore();
    }
}

// ---- Project files ----

void TfrmMainProj::actFileNewExecute() {
    // After the save question the document starts empty.
    if (!CanContinue()) return;
    // A new project has no file yet: the next save asks for a name instead of writing over the file of
    // the project before.
    doc_->New();
    statusBar()->showMessage("Новый проект");
}

void TfrmMainProj::actFileOpenExecute() {
    if (!CanContinue()) return;
    // The chooser starts in the work folder; an empty answer means cancelled.
    const QString file = dialogs_.OpenProjectFile(this, WorkDirNative());
    if (file.isEmpty()) return;
    OpenProject(PathOf(file));
}

bool TfrmMainProj::OpenProject(const fs::path& file) {
    // On success the file joins the recent list and the status bar counts groups and routes, e.g.
    // two groups of 3 and 2 routes give "групп — 2, 5 маршрутов".
    try {
        doc_->Load(file);
    } catch (const std::exception& e) {
        // The project on screen and its file name stay as they were.
        reporter_.Error(e.what());
        return false;
    }
    RememberProject(file);
    int routes = 0;
    for (int g = 0; g < doc_->Project().GroupCount(); ++g) routes += doc_->Project().Group(g).Count();
    statusBar()->showMessage(QString("Проект открыт: групп — %1, %2 %3")
                                 .arg(doc_->Project().GroupCount())
                                 .arg(routes)
                                 .arg(RoutesWord(routes)));
    return true;
}

bool TfrmMainProj::actFileSaveExecute() {
    // A project without a file name is saved through "save as", so the user is asked for a name.
    if (doc_->FileName().empty()) return actFileSaveAsExecute();
    return SaveProjectTo(doc_->FileName());
}

bool TfrmMainProj::actFileSaveAsExecute() {
    // The dialog starts at the current file, or in the work folder for a new project.
    const QString start = doc_->FileName().empty() ? WorkDirNative() : NativeText(doc_->FileName());
    QString file = dialogs_.SaveProjectFile(this, start);
    if (file.isEmpty()) return false;
    // A name without an extension gets ".prj": "city" becomes "city.prj", while "city.txt" is kept
    // as typed.
    if (QFileInfo(file).suffix().isEmpty()) file += ".prj";
    return SaveProjectTo(PathOf(file));
}

bool TfrmMainProj::SaveProjectTo(const fs::path& file) {
    // A failed save is reported and returns false, so CanContinue stops the caller; only a
    // successful save updates the recent list.
    try {
        doc_->Save(file);
    } catch (const std::exception& e) {
        reporter_.Error(e.what());
        return false;
    }
    RememberProject(file);
    statusBar()->showMessage("Проект сохранён: " + NativeText(file));
    return true;
}

// ---- Groups and routes ----

int TfrmMainProj::TargetGroup() const {
    // The group new routes go to: the current node when it is selected, else the first selected
    // node. A route node gives its own group. With nothing selected the invalid index yields a
    // negative group, and std::max makes it 0.
    QModelIndex node = tvProject_->currentIndex();
    if (!node.isValid() || !tvProject_->selectionModel()->isSelected(node)) {
        const auto selected = tvProject_->selectionModel()->selectedIndexes();
        node = selected.isEmpty() ? QModelIndex() : selected.first();
    }
    return std::max(0, TProjectModel::GroupOf(node));
}

void TfrmMainProj::actAddGroupExecute() {
    // The push runs the command, which creates the group. The new group is then selected and its
    // name field opened, so the placeholder name can be typed over at once.
    auto* command = new TAddGroupCommand(*doc_, Cp("Группа"));
    doc_->UndoStack()->push(command);
    Select(command->Index());
    tvProject_->edit(model_->GroupIndex(command->Index()));
}

void TfrmMainProj::actRenameExecute() {
    // Renaming is only the tree's inline editor on a group; the model takes the new name.
    const QModelIndex current = tvProject_->currentIndex();
    if (TProjectModel::IsGroup(current)) tvProject_->edit(current);
}

void TfrmMainProj::actAddBusExecute() {
    // An empty list (cancelled dialog) adds nothing.
    const QStringList files = dialogs_.RouteFiles(this, WorkDirNative());
    if (!files.isEmpty()) AddRouteFiles(files);
}

void TfrmMainProj::actImportGtfsExecute() {
    // The import writes the work folder's stop database and route files.
    if (!SettingsLoaded()) return;
    const TGtfsImportDone done = dialogs_.ImportGtfs(this, app_, reporter_);
    if (done.routeFiles.isEmpty()) return;
    QUndoStack* undo = doc_->UndoStack();
    undo->beginMacro("Импорт GTFS");
    auto* group = new TAddGroupCommand(*doc_, done.groupName);
    undo->push(group);
    AddRouteFiles(done.routeFiles, group->Index());
    undo->endMacro();
}

int TfrmMainProj::AddRouteFiles(const QStringList& files, int g) {
    // A negative g means the selected group. Clamping keeps g inside the project's groups, e.g. a
    // g of 7 in a project of 3 groups goes to group 2.
    if (g < 0) g = TargetGroup();
    g = std::clamp(g, 0, doc_->Project().GroupCount() - 1);
    std::vector<TRouteEntry> entries;
    // Each file is read on its own: an unreadable file is reported and skipped, and the others are
    // still added.
    for (const QString& f : files) {
        try {
            entries.push_back(TRouteEntry::Of(*TProjectItem::FromRouteFile(StoredPath(PathOf(f)), reporter_)));
        } catch (const std::exception& e) {
            reporter_.Error(e.what());
        }
    }
    if (entries.empty()) return 0;
    auto* command = new TAddEntriesCommand(*doc_, g, std::move(entries));
    doc_->UndoStack()->push(command);
    const int added = command->Added();  // the command is gone when nothing was added
    // Routes already in the group are not added again, so the count can be 0 even with readable
    // files; the status bar then says so instead of selecting anything.
    if (added > 0) {
        Select(g, command->FirstIndex());
        statusBar()->showMessage(QString("Добавлено: %1 %2").arg(added).arg(RoutesWord(added)));
    } else {
        statusBar()->showMessage("Эти маршруты уже есть в группе");
    }
    return added;
}

void TfrmMainProj::actDeleteExecute() {
    std::set<int> groups;
    std::set<std::pair<int, int>> entries;
    SelectedNodes(groups, entries);
    // Groups need a confirmation that counts their routes, while routes alone are removed without
    // a question; either way one undo restores them.
    if (groups.empty() && entries.empty()) return;
    if (!groups.empty()) {
        int routes = 0;
        for (int g : groups) routes += doc_->Project().Group(g).Count();
        const QString what = groups.size() == 1
                                 ? "Группа «" + FromCp1251(doc_->Project().Group(*groups.begin()).Name()) + "»"
                                 : QString("Группы (%1)").arg(groups.size());
        const QString detail = what + QString(" и её маршруты (%1) будут убраны из проекта; файлы маршрутов "
                                              "останутся на диске. Удаление можно отменить (Ctrl+Z).")
                                          .arg(routes);
        if (!dialogs_.Confirm(this, "Вы действительно хотите удалить группу?", detail)) return;
    }
    // Where the selection goes afterwards, worked out before the removal: the entry after the last entry
    // deleted (else the one before it, else its group), or the group after the last group deleted.
    const TProject& project = doc_->Project();
    auto entryGone = [&](int g, int j) { return groups.count(g) || entries.count({g, j}); };
    int selGroup = -1, selEntry = -1;
    std::pair<int, int> lastEntry{-1, -1};
    // Routes inside a deleted group are ignored here, since they go with their group.
    for (const auto& e : entries)
        if (!groups.count(e.first)) lastEntry = e;
    // Example: group 0 holds routes 0..4 and routes 1 and 3 are deleted. lastEntry is (0,3) and
    // the forward search finds 4; the backward search runs only when nothing after is left.
    if (lastEntry.first >= 0) {
        selGroup = lastEntry.first;
        const int count = project.Group(selGroup).Count();
        for (int k = lastEntry.second + 1; k < count && selEntry < 0; ++k)
            if (!entryGone(selGroup, k)) selEntry = k;
        for (int k = lastEntry.second - 1; k >= 0 && selEntry < 0; --k)
            if (!entryGone(selGroup, k)) selEntry = k;
    } else {
        // Only groups deleted: the first surviving group after the last deleted one, else the
        // nearest one before it.
        for (int g = *groups.rbegin() + 1; g < project.GroupCount() && selGroup < 0; ++g)
            if (!groups.count(g)) selGroup = g;
        for (int g = *groups.rbegin() - 1; g >= 0 && selGroup < 0; --g)
            if (!groups.count(g)) selGroup = g;
    }
    // The same node after the removal.
    if (selGroup >= 0) {
        // Indices shift by the nodes deleted before the target. In the example, routes 1 and 3
        // precede 4, so selEntry becomes 2. Deleting groups {1,2} of four gives selGroup 3, with
        // two groups below it, so it becomes 1.
        const int groupsBefore = static_cast<int>(std::distance(groups.begin(), groups.lower_bound(selGroup)));
        int entriesBefore = 0;
        for (const auto& e : entries)
            if (e.first == selGroup && e.second < selEntry) ++entriesBefore;
        selGroup -= groupsBefore;
        if (selEntry >= 0) selEntry -= entriesBefore;
    }
    doc_->UndoStack()->push(new TRemoveCommand(*doc_, groups, entries));
    // With every group deleted selGroup is -1; std::max makes it 0, and Select then ignores a
    // group that no longer exists.
    Select(std::max(selGroup, 0), selEntry);
    statusBar()->showMessage("Удалено. Отменить: Ctrl+Z");
}

void TfrmMainProj::actMessagesExecute() {
    // The dialog edits a copy; a command is pushed only when it was accepted and the list really
    // changed, so no empty undo step appears.
    std::vector<std::string> messages = doc_->Project().Messages();
    if (!dialogs_.EditMessages(this, app_, reporter_, messages)) return;
    if (messages != doc_->Project().Messages())
        doc_->UndoStack()->push(new TSetMessagesCommand(*doc_, std::move(messages)));
}

// ---- Board templates over all routes ----

void TfrmMainProj::actBusFormScriptsExecute() {
    // This writes the route files directly and is not on the undo stack, hence the warning that it
    // cannot be undone.
    if (!SettingsLoaded()) return;
    if (!dialogs_.Confirm(this, "Вы уверены, что хотите сгенерировать скрипты табло для всех маршрутов проекта?",
                          "Сценарии табло всех остановок будут составлены заново по шаблонам и записаны в файлы "
                          "маршрутов; правки сценариев вручную пропадут. Это действие нельзя отменить."))
        return;
    // The bar starts at 0 of 1 and is reset per route by the callback, which acts only when a
    // route starts (stopsDone == 0).
    progress_->Begin(false);
    progress_->SetTotal(0, 1, "Применение шаблонов");
    std::vector<std::string> files;
    // Every route of every group is listed in project order, by the path stored in the entry.
    for (int g = 0; g < doc_->Project().GroupCount(); ++g)
        for (int j = 0; j < doc_->Project().Group(g).Count(); ++j)
            files.push_back(doc_->Project().Group(g).Item(j).Path());
    std::vector<TSkippedRoute> skipped;
    std::string error;
    try {
        TScriptGenerator generator(app_.Profile(), app_.Setup(), app_.Fonts(), app_.EffectSpeeds(), reporter_);
        skipped = GenerateRoutesScripts(generator, &app_.Stops(), files, reporter_,
                                        [this](int route, int routes, int stopsDone, int) {
                                            if (stopsDone == 0)
                                                progress_->SetTotal(route, routes, "Применение шаблонов");
                                        })
                      .skipped;
    } catch (const std::exception& e) {
        error = e.what();
    }
    progress_->End();  // before a box is shown
    if (!error.empty()) reporter_.Error(error);
    if (!skipped.empty()) reporter_.Warning(SkippedRoutesReport(skipped));
    if (error.empty()) {
        // Routes written are all listed files minus the skipped ones, e.g. 10 files with 2 skipped
        // report "8 маршрутов записано, пропущено — 2". Nothing is reported as done when an
        // exception ended the run.
        const int done = static_cast<int>(files.size() - skipped.size());
        statusBar()->showMessage(QString("Шаблоны табло применены: %1 %2 записано, пропущено — %3")
                                     .arg(done)
                                     .arg(RoutesWord(done))
                                     .arg(skipped.size()));
    }
}

// ---- Compile ----

void TfrmMainProj::actCompileExecute() {
    // The chooser starts at the last output folder when it still exists; a cancelled chooser gives
    // an empty name, which IsFolder rejects.
    if (!SettingsLoaded()) return;
    // The last output folder when it is still there, else the work folder.
    QString start = NativeText(NativePath(app_.Setup().OutDir));
    if (!IsFolder(start)) start = WorkDirNative();
    const QString folder = dialogs_.ChooseFolder(
        this, "Выберите папку для сохранения маршрута.\r\nВНИМАНИЕ! Рекомендуется использовать пустую папку!", start);
    if (!IsFolder(folder)) return;
    CompileInto(PathOf(folder));
}

bool TfrmMainProj::CompileInto(const fs::path& folder) {
    // The job is filled from the project, then told to store the output folder, to ask through a
    // confirmation box, and to report progress here.
    if (!SettingsLoaded()) return false;
    TCompileJob job = CompileJobFor(app_, reporter_, doc_->Project(), folder);
    job.rememberOutputFolder = true;
    job.ask = [this](const std::string& question) {
        return dialogs_.Confirm(this, FromUtf8(question),
                                "Файлы проекта будут записаны в эту папку, файлы с теми же именами будут заменены. "
                                "Для флэш-диска лучше взять пустую папку.");
    };
    // The bars appear with the first progress, after the question about a folder that is not empty.
    bool barsShown = false;
    int routes = 0;
    // The last routesTotal reported is kept for the final message, so a run that reports no
    // progress counts 0 routes.
    job.onProgress = [this, &barsShown, &routes](const TCompilerProgress& p) {
        if (!barsShown) {
            progress_->Begin(true);
            barsShown = true;
        }
        routes = p.routesTotal;
        progress_->SetTotal(p.routesDone, p.routesTotal,
                            QString("Обработано маршрутов: %1/%2").arg(p.routesDone).arg(p.routesTotal));
        progress_->SetStep(p.stepPosition, p.stepMax, FromUtf8(p.stepText));
        // OnCompileProgress, when set, is called after every progress update.
        if (OnCompileProgress) OnCompileProgress();
    };
    TCompileResult result;
    std::string error;
    try {
        result = CompileProject(job);
    } catch (const std::exception& e) {
        error = e.what();
    }
    progress_->End();  // before a box is shown
    // An error means the folder may hold a partial set of files, which the message warns about; a
    // cancelled run only updates the status bar.
    if (!error.empty()) {
        reporter_.Error("Файлы для флэш-диска не подготовлены.\n" + error + "\nВ папке " + folder.string() +
                        " могли остаться файлы, записанные до ошибки: не переносите их на флэш-диск.");
        statusBar()->showMessage("Подготовка файлов прервана ошибкой");
        return false;
    }
    if (result.cancelled) {
        statusBar()->showMessage("Подготовка файлов отменена");
        return false;
    }
    // The counts first: a long folder path is what the status bar may cut.
    QString done = QString("Файлы для флэш-диска готовы: %1 %2, файлов в папке — %3")
                       .arg(routes)
                       .arg(RoutesWord(routes))
                       .arg(CountFiles(folder));
    // Sound files the compiler could not find are counted in the status line but do not fail the
    // compilation.
    if (!result.missingFiles.empty())
        done += QString(", не найдено звуковых файлов — %1").arg(result.missingFiles.size());
    statusBar()->showMessage(done + " (" + NativeText(folder) + ")");
    return true;
}

// ---- The check of a compiled folder ----

void TfrmMainProj::actVerifyDiskExecute() {
    // The folder of the last compilation when it is still there.
    QString start = NativeText(NativePath(app_.Setup().OutDir));
    // The same start folder as for compiling: the last output folder if it is still there, else
    // the work folder.
    if (!IsFolder(start)) start = WorkDirNative();
    const QString folder =
        dialogs_.ChooseFolder(this, "Выберите папку с файлами, подготовленными для записи на флэш-диск.", start);
    if (!IsFolder(folder)) return;
    VerifyFolder(PathOf(folder));
}

bool TfrmMainProj::VerifyFolder(const fs::path& folder) {
    const DeviceProfile profile = app_.Profile();
    // The check copies the folder and the profile, so the function handed to the dialog below does
    // not refer to this frame's locals.
    auto check = [folder, profile] { return VerifyFlashDisk(folder, profile); };
    TVerifyReport report;
    // The wait cursor is restored before an error box or the result dialog appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string error;
    try {
        report = check();
    } catch (const std::exception& e) {
        error = e.what();
    }
    QApplication::restoreOverrideCursor();
    if (!error.empty()) {
        reporter_.Error(error);
        return false;
    }
    statusBar()->showMessage(QString("Флэш-диск проверен: ошибок — %1, предупреждений — %2 (%3)")
                                 .arg(report.Errors())
                                 .arg(report.Warnings())
                                 .arg(NativeText(folder)));
    // A finding leads to the project's route at the same place: groups and routes in project order are
    // what the compiler numbered.
    auto canOpen = [this](const TDiskPlace& place) {
        // A finding can open a route only when its group and route index exist in the current
        // project.
        const TProject& project = doc_->Project();
        return place.group >= 0 && place.group < project.GroupCount() && place.route >= 0 &&
               place.route < project.Group(place.group).Count();
    };
    auto open = [this](const TDiskPlace& place) {
        // The route opens at the finding's direction and stop through EditRouteEntry.
        EditRouteEntry(place.group, place.route, place.direction, place.stop);
    };
    dialogs_.DiskCheck(this, NativeText(folder), std::move(report), check, canOpen, open);
    return true;
}

// ---- Folders ----

void TfrmMainProj::actWorkDirExecute() {
    // The save question comes first, since a new work folder restarts the editor and this project
    // window closes.
    if (!CanContinue()) return;
    const QString folder = dialogs_.ChooseFolder(this,
                                                 "Выберите папку для сохранения БД остановок, файлов проекта и "
                                                 "маршрутов.\r\nВ этой же папке и ее подпапках рекомендуется "
                                                 "хранить звуковые файлы",
                                                 WorkDirNative());
    if (!IsFolder(folder)) return;
    try {
        // A failed write of the settings is reported and nothing restarts.
        app_.Setup().SetWorkDir(StoredPath(PathOf(folder)));
        app_.Setup().Save(false);
    } catch (const std::exception& e) {
        reporter_.Error(e.what());
        return;
    }
    // The flag makes closeEvent skip a second save question; OnRestart, when set, performs the
    // restart.
    closingForRestart_ = true;
    if (OnRestart) OnRestart();
}

void TfrmMainProj::actVideoDirExecute() {
    ChooseSettingsFolder("Выберите папку, содержащую видеоматериалы.", app_.Setup().VideoDir);
}

void TfrmMainProj::actImagesDirExecute() {
    ChooseSettingsFolder("Выберите папку, содержащую слайды.", app_.Setup().ImagesDir);
}

void TfrmMainProj::ChooseSettingsFolder(const QString& prompt, std::string& storedFolder) {
    // storedFolder refers to a field of the settings, so it is changed in place before saving.
    if (!SettingsLoaded()) return;
    const QString folder = dialogs_.ChooseFolder(this, prompt, NativeText(NativePath(storedFolder)));
    if (!IsFolder(folder)) return;
    const std::string old = storedFolder;
    storedFolder = StoredPath(PathOf(folder));
    try {
        app_.Setup().Save(true);
    } catch (const std::exception& e) {
        // If the save throws, the old value goes back, so the settings in memory keep matching the
        // file.
        storedFolder = old;
        reporter_.Error(e.what());
        return;
    }
    statusBar()->showMessage("Папка сохранена в настройках: " + folder);
}

// The same check guards every command that needs the settings; it reports the problem itself.
bool TfrmMainProj::SettingsLoaded() { return SettingsUsable(app_, reporter_); }

// ---- Fonts ----

void TfrmMainProj::actNewBusExecute() {
    // The target group is taken before the dialog opens, so the new route goes to the group that
    // was selected.
    if (!SettingsLoaded()) return;
    const int g = TargetGroup();
    const QString file = dialogs_.NewRoute(this, app_, reporter_);
    // A new route that was saved joins the selected group.
    if (!file.isEmpty()) AddRouteFiles({file}, g);
}

void TfrmMainProj::actEditBusExecute() {
    // A group or no current node opens nothing.
    const QModelIndex current = tvProject_->currentIndex();
    if (!current.isValid() || TProjectModel::IsGroup(current)) return;
    EditRouteEntry(TProjectModel::GroupOf(current), current.row());
}

void TfrmMainProj::EditRouteEntry(int g, int j, int direction, int stop) {
    // The entry is copied, not referenced, because the remove command below deletes it from the
    // project.
    const TRouteEntry before = TRouteEntry::Of(doc_->Project().Group(g).Item(j));
    // An empty expanded path means the stored path could not be turned into a file name.
    const auto file = NativePath(app_.Setup().ExpandPath(before.path));
    if (file.empty()) {
        reporter_.Error("Файл маршрута не найден: " + Cp1251ToUtf8(before.path));
        return;
    }
    // Both direction and stop must be valid to open the route at a stop (the flash-disk check does
    // this); otherwise the route opens normally.
    if (direction >= 0 && stop >= 0)
        dialogs_.EditRouteAt(this, app_, reporter_, NativeText(file), direction, stop);
    else
        dialogs_.EditRoute(this, app_, reporter_, NativeText(file));
    // The entry shows the route's number and name as the file now holds them, in its sorted place.
    std::unique_ptr<TProjectItem> renewed;
    try {
        renewed = TProjectItem::FromRouteFile(before.path, reporter_);
    } catch (const std::exception&) {
        return;  // reported; the entry stays as it was
    }
    // When the file cannot be re-read, or the route's number and name are unchanged, the entry
    // stays as it was.
    if (!renewed || (renewed->Number() == before.number && renewed->Name() == before.name)) return;
    QUndoStack* undo = doc_->UndoStack();
    undo->beginMacro("Обновить маршрут «" + FromCp1251(renewed->Number()) + "»");
    // Remove and add form one macro, so the entry moves to its sorted place as a single undo step;
    // FirstIndex gives the place where it landed.
    undo->push(new TRemoveCommand(*doc_, {}, {{g, j}}));
    auto* add = new TAddEntriesCommand(*doc_, g, {TRouteEntry::Of(*renewed)});
    undo->push(add);
    const int at = add->FirstIndex();
    undo->endMacro();
    Select(g, at);
}

void TfrmMainProj::actFontEditorExecute() {
    // The chooser starts in the Fonts folder next to the program; nothing happens if the editor
    // reports no save.
    const QString file = dialogs_.OpenFontFile(this, NativeText(app_.ProgramDirNative() / "Fonts"));
    if (file.isEmpty()) return;
    if (!dialogs_.RunFontEditor(this, file, reporter_)) return;
    // The library takes the saved font (no board is being previewed here); a font the library does not
    // list is only saved.
    if (app_.Fonts().ReloadFontFile(PathOf(file), reporter_))
        statusBar()->showMessage("Шрифт сохранён и загружен заново: " + file);
    else
        statusBar()->showMessage("Шрифт сохранён: " + file);
}

// ---- Scripts ----

void TfrmMainProj::actStopScriptExecute() {
    // The stop script is the file named in the settings, opened in the script editor.
    if (!SettingsLoaded()) return;
    dialogs_.RunScriptEditor(this, app_, NativeText(NativePath(app_.Setup().StopScriptPath)), reporter_);
}

void TfrmMainProj::actOpenScriptExecute() {
    // Any script file, chosen from the work folder, goes to the same editor.
    const QString file = dialogs_.OpenScriptFile(this, WorkDirNative());
    if (!file.isEmpty()) dialogs_.RunScriptEditor(this, app_, file, reporter_);
}

// ---- Sounds ----

void TfrmMainProj::actSoundFilesExecute() {
    if (!SettingsLoaded()) return;
    TSetup& setup = app_.Setup();
    // The dialog gets the current sounds and returns the new list, or nothing when cancelled.
    const auto sounds = dialogs_.ServiceSounds(this, setup.ServiceSounds, setup);
    if (!sounds) return;
    const auto old = setup.ServiceSounds;
    // The new list is set before saving and the old one put back if the save throws, as in
    // ChooseSettingsFolder.
    setup.ServiceSounds = *sounds;
    try {
        setup.Save(true);
    } catch (const std::exception& e) {
        setup.ServiceSounds = old;
        reporter_.Error(e.what());
        return;
    }
    statusBar()->showMessage("Служебные звуковые файлы сохранены в настройках");
}

// ---- Help ----

QString TfrmMainProj::GuideFile() const {
    // The guide is looked for in order: the installed share/doc folder, then the docs folder two
    // levels above the program, then the source folder's docs. The first one that exists is
    // returned as a canonical path, and an empty string means none was found.
    const QString bin = QApplication::applicationDirPath();
    for (const QString& candidate : {bin + "/../share/doc/tablo/guide.md", bin + "/../../docs/guide.md",
                                     QString(TABLO_SOURCE_DIR) + "/docs/guide.md"}) {
        if (QFileInfo(candidate).isFile()) return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

void TfrmMainProj::actGuideExecute() {
    // A missing guide and a guide that could not be opened are reported separately.
    const QString guide = GuideFile();
    if (guide.isEmpty()) {
        reporter_.Error("Руководство пользователя (guide.md) не найдено рядом с программой.");
        return;
    }
    if (!dialogs_.OpenDocument(guide))
        reporter_.Error("Не удалось открыть руководство пользователя " + guide.toStdString());
}

}  // namespace tablo
