/*
 * A dialog window over the bus-stop database: a filtered, sorted table of stops with commands to
 * add, edit, delete and import stops and to strip a leading "*". Each command that changes the
 * database goes through the document's Edit call with an undo caption. The document's Changed
 * signal and the undo stack's index refresh the count label and the action states. The table shows
 * the model through a filter proxy, so view rows are mapped to source rows before the model is
 * asked for a stop. The window either browses, where activating a row edits it, or chooses, where
 * activating a row or the button returns one stop through done, which saves a modified database
 * first and can refuse to close.
 */
#include "ui/windows/BusStopsDB.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Setup.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "routedata/BusStopsDB.h"
#include "routedata/StopEditing.h"
#include "startup/Startup.h"
#include "ui/Icons.h"
#include "ui/QtText.h"
#include "ui/SimplePlayer.h"
#include "ui/dialogs/BusName.h"
#include "ui/dialogs/ProjDialogs.h"
#include "ui/documents/StopsDocument.h"
#include "ui/models/StopsModel.h"
#include "ui/windows/ProjectActions.h"

namespace tablo {

TfrmBusStopsDB::TfrmBusStopsDB(TStartup& app, TProjDialogs& dialogs, TReporter& reporter, QWidget* parent)
    : QDialog(parent),
      app_(app),
      dialogs_(dialogs),
      reporter_(reporter),
      doc_(std::make_unique<TStopsDocument>(app.Stops())) {
    setObjectName("frmBusStopsDB");
    setWindowTitle("База данных остановок");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The actions must exist before the tool bar adds them.
    CreateActions();
    // The model reads the document; the proxy filters and sorts it for the view.
    model_ = new TStopsModel(*doc_, this);
    proxy_ = new TStopsFilterProxy(model_, this);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setObjectName("tbStops");
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const TStopsActions& a = actions_;
    bar->addActions({a.actAdd, a.actEdit, a.actDelete});
    bar->addSeparator();
    // The two imports share one button with a menu.
    auto* import = new QToolButton(bar);
    import->setObjectName("btnImport");
    import->setText("Импорт");
    import->setIcon(EditorIcon("document-open"));
    import->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    import->setPopupMode(QToolButton::InstantPopup);
    import->addActions({a.actAddFromFolder, a.actImportMap});
    bar->addWidget(import);
    bar->addAction(a.actRemoveAsterisk);
    bar->addSeparator();
    bar->addActions({a.actUndo, a.actRedo});
    // Undo and Redo show only icons because UpdateActions puts the command caption into their
    // text, which would widen the bar.
    for (QAction* action : {a.actUndo, a.actRedo})
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(bar);

    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = new QLabel("Фильтр:", this);
    filterRow->addWidget(filterLabel);
    edFilter_ = new QLineEdit(this);
    edFilter_->setObjectName("edFilter");
    edFilter_->setPlaceholderText("часть названия, без учёта регистра");
    // The buddy lets the label's mnemonic move focus to the filter field.
    filterLabel->setBuddy(edFilter_);
    filterRow->addWidget(edFilter_, 1);
    auto* clear = new QToolButton(this);
    clear->setObjectName("btnClearFilter");
    clear->setText("X");
    clear->setToolTip("Очистить фильтр");
    filterRow->addWidget(clear);
    lbCount_ = new QLabel(this);
    lbCount_->setObjectName("lbCount");
    filterRow->addWidget(lbCount_);
    layout->addLayout(filterRow);

    lvStops_ = new QTableView(this);
    lvStops_->setObjectName("lvStops");
    // The view sits on the proxy, so every index it hands out is a proxy index.
    lvStops_->setModel(proxy_);
    lvStops_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvStops_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No editing in place; changes go through the stop editor.
    lvStops_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvStops_->setSortingEnabled(true);
    lvStops_->sortByColumn(TStopsModel::ColName, Qt::AscendingOrder);
    lvStops_->verticalHeader()->hide();
    // The row height follows the font, plus 6 pixels.
    lvStops_->verticalHeader()->setDefaultSectionSize(lvStops_->fontMetrics().height() + 6);
    lvStops_->horizontalHeader()->setSectionResizeMode(TStopsModel::ColName, QHeaderView::Stretch);
    lvStops_->horizontalHeader()->setSectionResizeMode(TStopsModel::ColSound, QHeaderView::Stretch);
    lvStops_->setWordWrap(false);
    lvStops_->setAlternatingRowColors(true);
    layout->addWidget(lvStops_, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnChoose_ = new QPushButton("Выбрать остановку", this);
    btnChoose_->setObjectName("btnChoose");
    auto* close = new QPushButton("Закрыть", this);
    close->setObjectName("btnClose");
    // Close is not an auto-default button, so Enter reaches Choose, which is made default in
    // choose mode.
    close->setAutoDefault(false);
    bottom->addWidget(btnChoose_);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    resize(900, 560);

    // The filter is matched in CP1251. A filter can hide selected rows, so the count and the
    // actions are refreshed.
    connect(edFilter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        proxy_->SetFilter(ToCp1251(text));
        UpdateCount();
        UpdateActions();
    });
    // Clearing the field fires textChanged, which resets the proxy's filter.
    connect(clear, &QToolButton::clicked, edFilter_, &QLineEdit::clear);
    connect(btnChoose_, &QPushButton::clicked, this, &TfrmBusStopsDB::ChooseStop);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Double-click or Enter on a row chooses it in choose mode and edits it otherwise.
    connect(lvStops_, &QAbstractItemView::activated, this, [this] {
        if (choosing_)
            ChooseStop();
        else
            EditStop();
    });
    connect(lvStops_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmBusStopsDB::UpdateActions);
    connect(doc_.get(), &TStopsDocument::Changed, this, [this] {
        UpdateCount();
        UpdateActions();
    });
    // Each undo or redo moves the index, which relabels and re-enables Undo and Redo.
    connect(doc_->UndoStack(), &QUndoStack::indexChanged, this, &TfrmBusStopsDB::UpdateActions);
    // The window starts in browse mode.
    StartBrowse();
}

TfrmBusStopsDB::~TfrmBusStopsDB() = default;

void TfrmBusStopsDB::CreateActions() {
    TStopsActions& a = actions_;
    a.actAdd = AddWindowAction(this, "actAdd", "Добавить остановку", "list-add", QKeySequence("Ins"));
    a.actEdit = AddWindowAction(this, "actEdit", "Изменить остановку", "accessories-text-editor", QKeySequence("F2"));
    a.actDelete = AddWindowAction(this, "actDelete", "Удалить остановку", "edit-delete", QKeySequence::Delete);
    a.actAddFromFolder =
        AddWindowAction(this, "actAddFromFolder", "Добавить остановки по имени файлов из папки", "folder-open");
    a.actImportMap = AddWindowAction(this, "actImportMap", "Импортировать из Google Earth", "edit-paste");
    a.actRemoveAsterisk = AddWindowAction(this, "actRemoveAsterisk", "Убрать символ \"*\"");
    a.actUndo = AddWindowAction(this, "actUndo", "Отменить", "edit-undo", QKeySequence::Undo);
    a.actRedo = AddWindowAction(this, "actRedo", "Повторить", "edit-redo", QKeySequence("Ctrl+Y"));
    // setShortcuts replaces the single shortcut given above with both Ctrl+Y and Ctrl+Shift+Z.
    a.actRedo->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    // The tool bar names the long commands shortly; their tooltips say them whole.
    a.actAdd->setIconText("Добавить");
    a.actEdit->setIconText("Изменить");
    a.actDelete->setIconText("Удалить");
    a.actAddFromFolder->setIconText("Из папки звуков");
    a.actImportMap->setIconText("Из Google Earth");
    a.actUndo->setIconText("Отменить");
    a.actRedo->setIconText("Повторить");
    a.actAddFromFolder->setStatusTip("Остановка \"*имя\" для каждого файла .mp3 и .wav выбранной папки");
    a.actImportMap->setStatusTip("Остановки из папки KML в буфере обмена (Google Earth: Копировать)");
    a.actRemoveAsterisk->setStatusTip("Убрать \"*\" в начале названий отмеченных остановок");
    connect(a.actAdd, &QAction::triggered, this, &TfrmBusStopsDB::AddStop);
    connect(a.actEdit, &QAction::triggered, this, &TfrmBusStopsDB::EditStop);
    connect(a.actDelete, &QAction::triggered, this, &TfrmBusStopsDB::DeleteStops);
    connect(a.actAddFromFolder, &QAction::triggered, this, &TfrmBusStopsDB::AddFromFolder);
    // The clipboard text is read when the command runs, not when the action is made.
    connect(a.actImportMap, &QAction::triggered, this, [this] { ImportMap(QApplication::clipboard()->text()); });
    connect(a.actRemoveAsterisk, &QAction::triggered, this, &TfrmBusStopsDB::RemoveAsterisk);
    connect(a.actUndo, &QAction::triggered, this, [this] { doc_->UndoStack()->undo(); });
    connect(a.actRedo, &QAction::triggered, this, [this] { doc_->UndoStack()->redo(); });
}

void TfrmBusStopsDB::UpdateActions() {
    const TStopsActions& a = actions_;
    const auto selected = Selected();
    QUndoStack* undo = doc_->UndoStack();
    // Edit needs exactly one selected stop and Delete at least one. The strings are the reasons
    // shown for a disabled action.
    EnableAction(a.actEdit, selected.size() == 1, "выберите одну остановку");
    EnableAction(a.actDelete, !selected.empty(), "ничего не выбрано");
    bool starred = false;
    // Enabled when any selected stop's first name starts with '*'.
    for (const auto& stop : selected) starred = starred || stop->Name.Get(0).starts_with('*');
    EnableAction(a.actRemoveAsterisk, starred, "нет отмеченных остановок с \"*\" в начале названия");
    EnableAction(a.actUndo, undo->canUndo(), "нечего отменять");
    EnableAction(a.actRedo, undo->canRedo(), "нечего повторять");
    // Undo and Redo carry the caption of the command they would undo or redo.
    a.actUndo->setText(undo->canUndo() ? "Отменить: " + undo->undoText() : "Отменить");
    a.actRedo->setText(undo->canRedo() ? "Повторить: " + undo->redoText() : "Повторить");
    // Choosing needs choose mode and exactly one selected stop.
    btnChoose_->setEnabled(choosing_ && selected.size() == 1);
    // Marks the window as modified while the document has unsaved changes.
    setWindowModified(doc_->IsModified());
}

void TfrmBusStopsDB::UpdateCount() {
    const int all = doc_->Db().Count(), shown = ShownCount();
    // For example, "Остановок: 120" with no rows hidden, or "Показано 5 из 120" while a filter
    // hides some.
    lbCount_->setText(shown == all ? QString("Остановок: %1").arg(all)
                                   : QString("Показано %1 из %2").arg(shown).arg(all));
}

// The rows left after the filter.
int TfrmBusStopsDB::ShownCount() const { return proxy_->rowCount(); }

void TfrmBusStopsDB::StartBrowse() {
    choosing_ = false;
    // Drops any stop chosen in an earlier run.
    chosen_.reset();
    btnChoose_->hide();
    UpdateCount();
    UpdateActions();
    lvStops_->setFocus();
}

void TfrmBusStopsDB::StartChoose(const TBusStopDescription* current) {
    choosing_ = true;
    chosen_.reset();
    btnChoose_->show();
    btnChoose_->setDefault(true);
    if (current) {
        // The current stop is looked up by its first name. When it is not found, nothing is
        // selected.
        const int index = doc_->Db().FindByName(current->Name.Get(0));
        if (index >= 0) Select({doc_->Db().Get(index)});
    }
    UpdateCount();
    UpdateActions();
    lvStops_->setFocus();
}

// Maps the proxy rows to source rows and sorts them, so stops come in database order whatever the
// view's sorting. Rows the model cannot resolve are skipped.
std::vector<TBusStopDescriptionPtr> TfrmBusStopsDB::Selected() const {
    std::vector<int> rows;
    for (const QModelIndex& i : lvStops_->selectionModel()->selectedRows())
        rows.push_back(proxy_->mapToSource(i).row());
    std::sort(rows.begin(), rows.end());
    std::vector<TBusStopDescriptionPtr> stops;
    for (const int row : rows)
        if (const TBusStopDescriptionPtr* stop = model_->StopAt(row)) stops.push_back(*stop);
    return stops;
}

TBusStopDescriptionPtr TfrmBusStopsDB::Current() const {
    // An invalid current index maps to an invalid source index and gives null.
    const QModelIndex i = proxy_->mapToSource(lvStops_->currentIndex());
    const TBusStopDescriptionPtr* stop = i.isValid() ? model_->StopAt(i.row()) : nullptr;
    return stop ? *stop : nullptr;
}

void TfrmBusStopsDB::Select(const std::vector<TBusStopDescriptionPtr>& stops) {
    // Gives the stop's proxy index, invalid when the stop is not in the database or is hidden by
    // the filter.
    auto rowOf = [this](const TBusStopDescriptionPtr& stop) {
        const int source = doc_->Db().IndexOf(stop.get());
        return source < 0 ? QModelIndex() : proxy_->mapFromSource(model_->index(source, 0));
    };
    // The filter is cleared only for a stop that is in the database; stops no longer in it are
    // ignored. This happens before any index is taken, since clearing changes the proxy rows.
    for (const auto& stop : stops)
        if (doc_->Db().IndexOf(stop.get()) >= 0 && !rowOf(stop).isValid()) {
            edFilter_->clear();  // the filter hides a stop to select: show them all
            break;
        }
    QItemSelectionModel* selection = lvStops_->selectionModel();
    selection->clearSelection();
    bool first = true;
    for (const auto& stop : stops) {
        const QModelIndex i = rowOf(stop);
        if (!i.isValid()) continue;
        const auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        // The first stop found becomes the current row and is scrolled into view; the rest are
        // only added to the selection.
        if (first)
            selection->setCurrentIndex(i, flags);
        else
            selection->select(i, flags);
        if (first) lvStops_->scrollTo(i);
        first = false;
    }
    UpdateActions();
}

TfrmBusName& TfrmBusStopsDB::StopEditor() {
    // The editor is made on first use, owned by this window and reused for later adds and edits.
    if (!editor_)
        editor_ = std::make_unique<TfrmBusName>(doc_->Db(), app_.Setup(), app_.Fonts(), dialogs_.player, this);
    return *editor_;
}

bool TfrmBusStopsDB::RunEditor() {
    TfrmBusName& editor = StopEditor();
    // When set, the hook runs the editor in place of the modal exec.
    return RunStopEditor ? RunStopEditor(editor) : editor.exec() == QDialog::Accepted;
}

void TfrmBusStopsDB::AddStop() {
    TfrmBusName& editor = StopEditor();
    editor.StartNew();
    if (!RunEditor()) return;
    TBusStopDescriptionPtr added;
    try {
        // A copy of the editor's working stop is added. A negative index means nothing was added,
        // so nothing is selected afterwards.
        doc_->Edit("Добавить остановку", [&](TBusStopsDB& db) {
            const int index = db.Add(TBusStopDescription::CopyOf(editor.Work()));
            if (index >= 0) added = db.Get(index);
        });
    } catch (const TError& e) {
        reporter_.Error(e.what());
    }
    if (added) Select({added});
}

void TfrmBusStopsDB::EditStop() {
    const auto selected = Selected();
    // Editing works only with exactly one selected stop.
    const TBusStopDescriptionPtr stop = selected.size() == 1 ? selected.front() : nullptr;
    if (!stop) return;
    TfrmBusName& editor = StopEditor();
    editor.StartEdit(*stop);
    if (!RunEditor()) return;
    TBusStopDescriptionPtr result;
    try {
        doc_->Edit("Изменить остановку \"" + FromCp1251(stop->Name.Get(0)) + "\"",
                   [&](TBusStopsDB& db) { result = db.ApplyEdit(stop, editor.Work(), editor.StartName()); });
    } catch (const TError& e) {
        reporter_.Error(e.what());
    }
    // Falls back to the original stop when the edit gave nothing or threw.
    Select({result ? result : stop});
}

void TfrmBusStopsDB::DeleteStops() {
    const auto selected = Selected();
    if (selected.empty()) return;
    if (!dialogs_.Confirm(this, QString("Остановок отмечено для удаления: %1.").arg(selected.size()),
                          "Продолжить удаление?"))
        return;
    // The proxy row is kept so the cursor can stay where the deleted stop was.
    const int row = lvStops_->currentIndex().row();
    // The undo caption names the stop when one is deleted and gives the count otherwise.
    doc_->Edit(selected.size() == 1 ? "Удалить остановку \"" + FromCp1251(selected.front()->Name.Get(0)) + "\""
                                    : QString("Удалить остановки (%1)").arg(selected.size()),
               [&](TBusStopsDB& db) {
                   // Routes that hold a deleted stop keep their description: the list only lets it go.
                   for (const auto& stop : selected)
                       if (const int index = db.FindByGuid(stop->guid); index >= 0) db.Delete(index);
               });
    // After a single delete, the row at the same place becomes current, or the last row. For
    // example, deleting row 4 of 5 shown leaves 4 rows and selects row 3.
    if (selected.size() == 1 && ShownCount() > 0) {
        const QModelIndex i = proxy_->index(std::min(row, ShownCount() - 1), 0);
        lvStops_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    UpdateActions();
}

void TfrmBusStopsDB::AddFromFolder() {
    // The folder dialog opens in the working folder. An empty result means it was cancelled.
    const QString folder =
        dialogs_.ChooseFolder(this, "Выберете папку с звуковыми файлами", NativeText(NativePath(app_.Setup().WorkDir)));
    if (folder.isEmpty()) return;
    try {
        int taken = 0;
        // Edit reports whether the database changed. With no change, a 0 count is shown as a
        // folder without sound files and any other count as all stops already present.
        const bool changed = doc_->Edit("Добавить остановки из папки", [&](TBusStopsDB& db) {
            taken = db.AddFromSoundFolder(StoredPath(PathOf(folder)), app_.Setup());
        });
        if (!changed)
            reporter_.Warning(taken == 0 ? "В папке нет звуковых файлов .mp3 и .wav."
                                         : "Остановки для всех звуковых файлов папки уже есть в базе.");
    } catch (const TError& e) {
        reporter_.Error(e.what());
    }
}

void TfrmBusStopsDB::ImportMap(const QString& text) {
    try {
        int imported = 0;
        // The clipboard text goes to the importer as UTF-8. A count of 0 gives a warning instead
        // of an error.
        doc_->Edit("Импортировать из Google Earth",
                   [&](TBusStopsDB& db) { imported = ImportMapStops(db, text.toStdString()); });
        if (imported == 0) reporter_.Warning("В буфере обмена нет остановок (папок KML с пунктами).");
    } catch (const TError& e) {
        reporter_.Error(e.what());
    }
}

void TfrmBusStopsDB::RemoveAsterisk() {
    const auto selected = Selected();
    doc_->Edit("Убрать символ \"*\"", [&](TBusStopsDB& db) { db.RemoveAsterisk(selected); });
    std::vector<TBusStopDescriptionPtr> still;
    for (const auto& stop : selected)
        if (doc_->Db().IndexOf(stop.get()) >= 0) still.push_back(stop);
    Select(still);
}

void TfrmBusStopsDB::ChooseStop() {
    // Works only in choose mode with exactly one stop. done then saves before the dialog returns
    // Accepted.
    if (!choosing_) return;
    const auto selected = Selected();
    if (selected.size() != 1) return;
    chosen_ = selected.front();
    done(QDialog::Accepted);
}

bool TfrmBusStopsDB::SaveOnClose() {
    // An unmodified database needs no saving, and the window may close.
    if (!doc_->IsModified()) return true;
    const TBusStopsDB& db = doc_->Db();
    // For a database that was not read completely, the user is asked before it is overwritten.
    // Declining closes the window without saving.
    if (!db.LoadedCompletely() &&
        !dialogs_.Confirm(this, "База данных остановок была прочитана не полностью.",
                          "Записать её с изменениями поверх файла " + NativeText(NativePath(db.Path())) +
                              "? Остановки, которые не удалось прочитать, будут потеряны."))
        return true;
    try {
        // When the save fails, the error is shown and the user decides whether to close anyway.
        // False keeps the window open.
        doc_->Save();
        return true;
    } catch (const TError& e) {
        reporter_.Error(e.what());
        return dialogs_.Confirm(this, "База данных остановок не сохранена.", "Закрыть окно без сохранения?");
    }
}

void TfrmBusStopsDB::done(int result) {
    // Accept, reject, Esc and the Close button all end here, so each close is checked for unsaved
    // changes.
    if (!SaveOnClose()) return;
    // Stops a sound the stop editor may still be playing.
    if (dialogs_.player) dialogs_.player->Stop();
    QDialog::done(result);
}

void RunStopsDatabase(QWidget* parent, TStartup& app, TProjDialogs& dialogs, TReporter& reporter) {
    TfrmBusStopsDB window(app, dialogs, reporter, parent);
    // The window is created on the stack and runs modally in browse mode.
    window.StartBrowse();
    window.exec();
}

}  // namespace tablo
