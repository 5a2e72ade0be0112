/*
 * Route editor window: a grid of the route's passages (columns) and stops (rows), a panel for the
 * selected stop, previews of the boards, and the file, stop, script, announcement and route
 * commands. The route and its undo stack live in TRouteDocument; every change goes through Edit,
 * which hands a lambda to the document as one named undo step and reports exceptions. The
 * document's Changed signal and the undo stack's index changes refresh the stop panel, title and
 * action states, and a model reset keeps the selected cell. FillStopPanel refills the panel from
 * the current cell with filling_ set, so the panel's own change signals do not write back into the
 * route.
 */
#include "ui/windows/FrmMain.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Setup.h"
#include "flashdisk/DiskSearch.h"
#include "flashdisk/Verify.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"
#include "routedata/MapKml.h"
#include "routedata/Route.h"
#include "routedata/RouteEditing.h"
#include "routedata/SoundTemplate.h"
#include "scripts/Encoder.h"
#include "scripts/Generation.h"
#include "scripts/ProgramInForce.h"
#include "startup/Startup.h"
#include "ui/QtReporter.h"
#include "ui/QtText.h"
#include "ui/SimplePlayer.h"
#include "ui/dialogs/ProjDialogs.h"
#include "ui/documents/RouteDocument.h"
#include "ui/models/PassagesModel.h"
#include "ui/models/PlaylistModel.h"
#include "ui/widgets/PlayListEditor.h"
#include "ui/widgets/VisStringView.h"
#include "ui/windows/ProjectActions.h"

namespace tablo {

namespace fs = std::filesystem;
namespace {

// AddStop refuses and UpdateActions disables "Добавить остановку" once the current column holds
// this many stops.
constexpr int kMaxStops = 255;  // stops a passage can hold
// Indexed by event number: the same index is the event tab, the playlist passed to EventPlayList,
// and the event given to ProgramInForce.
const char* const kEventNames[] = {"Отправка к остановке", "Приближение к остановке", "Остановка"};

// Merge ids of the typing steps: one per interior message field of a stop.
int MessageMergeId(int p, int k, int field) { return 1000 + (p * 256 + k) * 3 + field; }

}  // namespace

// The document gets the program's stop database, so route stops can refer to its descriptions.
TfrmMain::TfrmMain(TStartup& app, TProjDialogs& dialogs, TReporter& reporter, QWidget* parent)
    : QDialog(parent),
      app_(app),
      dialogs_(dialogs),
      reporter_(reporter),
      doc_(std::make_unique<TRouteDocument>(&app.Stops(), reporter)) {
    setObjectName("frmMain");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The actions must exist before the menu bar, toolbars and the model's views are wired to them
    // below.
    CreateActions();
    model_ = new TPassagesModel(*doc_, app_.Profile(), this);
    const TRouteActions& a = actions_;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* menu = new QMenuBar(this);
    CreateMenus(menu);
    layout->setMenuBar(menu);
    auto* bar = new QToolBar(this);
    bar->setObjectName("tbRoute");
    bar->setIconSize(QSize(24, 24));
    bar->addActions({a.actNew, a.actOpen, a.actSave});
    bar->addSeparator();
    bar->addActions({a.actUndo, a.actRedo});
    bar->addSeparator();
    bar->addActions(
        {a.actAddStop, a.actDeleteStop, a.actReplaceStop, a.actEditStopDb, a.actGenStopScript, a.actStopTemplates});
    bar->addSeparator();
    bar->addActions({a.actBackward, a.actGenScripts, a.actTemplates});
    layout->addWidget(bar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    // Left: the grid and the previews below it.
    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    sgBusStops_ = new QTableView(left);
    sgBusStops_->setObjectName("sgBusStops");
    sgBusStops_->setModel(model_);
    sgBusStops_->setSelectionMode(QAbstractItemView::SingleSelection);
    sgBusStops_->setSelectionBehavior(QAbstractItemView::SelectItems);
    sgBusStops_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgBusStops_->setDragEnabled(true);
    sgBusStops_->setAcceptDrops(true);
    sgBusStops_->setDropIndicatorShown(true);
    sgBusStops_->setDragDropMode(QAbstractItemView::DragDrop);
    sgBusStops_->setDefaultDropAction(Qt::MoveAction);
    sgBusStops_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Rows are one text line tall plus 6 pixels of padding.
    sgBusStops_->verticalHeader()->setDefaultSectionSize(sgBusStops_->fontMetrics().height() + 6);
    sgBusStops_->setWordWrap(false);
    leftLayout->addWidget(sgBusStops_, 1);
    pnlPreviews_ = new QWidget(left);
    pnlPreviews_->setObjectName("pnlPreviews");
    CreatePreviews(pnlPreviews_);
    auto* previewRow = new QHBoxLayout;
    auto* playButtons = new QVBoxLayout;
    auto* toolPlay = new QToolBar(left);
    toolPlay->setOrientation(Qt::Vertical);
    toolPlay->addActions({a.actPlay, a.actStop});
    playButtons->addWidget(toolPlay);
    playButtons->addStretch();
    previewRow->addLayout(playButtons);
    previewRow->addWidget(pnlPreviews_, 1);
    leftLayout->addLayout(previewRow);
    // CreatePreviews adds a view only for boards of non-zero length; a profile with none gets no
    // preview area and no play buttons.
    if (previews_.empty()) {
        pnlPreviews_->hide();
        toolPlay->hide();
    }

    // Right: the selected stop.
    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel("Остановка:", right));
    lbStopName_ = new QLabel(right);
    lbStopName_->setObjectName("lbStopName");
    lbStopName_->setStyleSheet("font-weight: bold;");
    nameRow->addWidget(lbStopName_, 1);
    rightLayout->addLayout(nameRow);
    rightLayout->addWidget(new QLabel("События:", right));
    pcEvents_ = new QTabWidget(right);
    pcEvents_->setObjectName("pcEvents");
    // The shared player from the dialogs is used when there is one; otherwise the window creates
    // its own, parented to itself.
    TSimplePlayer& player = dialogs_.player ? *dialogs_.player : *new TSimplePlayer(this);
    for (int e = 0; e < 3; ++e) {
        auto* panel =
            new TfPlayListEditor(mirrors_[static_cast<size_t>(e)], panelUndo_, app_.Setup(), player, pcEvents_);
        panel->setObjectName(QString("plEvent%1").arg(e));
        panel->SetStopChoices(true, true);
        // An edit of the panel is a step of the route: the stop's playlist of that event.
        panel->Model().Commit = [this, e](const QString& text, const TPlayList& after) {
            int p = 0, k = 0;
            if (!Current(p, k)) return;
            Edit(text, [&](TRoute& route) { route.EventPlayList(p, k, e).Assign(after); });
        };
        panels_[static_cast<size_t>(e)] = panel;
        pcEvents_->addTab(panel, kEventNames[e]);
    }
    rightLayout->addWidget(pcEvents_, 1);
    gbScript_ = new QGroupBox("Сценарий табло", right);
    gbScript_->setObjectName("gbScript");
    auto* scriptLayout = new QHBoxLayout(gbScript_);
    lbScript_ = new QLabel(gbScript_);
    lbScript_->setObjectName("lbScript");
    scriptLayout->addWidget(lbScript_, 1);
    auto* edit = new QPushButton("Редактировать", gbScript_);
    edit->setObjectName("btnEditScript");
    auto* clear = new QPushButton("Очистить", gbScript_);
    clear->setObjectName("btnClearScript");
    scriptLayout->addWidget(edit);
    scriptLayout->addWidget(clear);
    connect(edit, &QPushButton::clicked, this, &TfrmMain::EditScript);
    connect(clear, &QPushButton::clicked, this, &TfrmMain::ClearScript);
    rightLayout->addWidget(gbScript_);
    rightLayout->addWidget(new QLabel("Остановочный пункт:", right));
    lbPoints_ = new QListWidget(right);
    lbPoints_->setObjectName("lbPoints");
    lbPoints_->setMaximumHeight(110);
    rightLayout->addWidget(lbPoints_);
    // FillStopPanel clears and refills this list and sets its current row, so filling_ keeps that
    // from becoming an edit; each item's UserRole holds its point index.
    connect(lbPoints_, &QListWidget::currentRowChanged, this, [this](int row) {
        int p = 0, k = 0;
        if (filling_ || row < 0 || !Current(p, k)) return;
        const int point = lbPoints_->item(row)->data(Qt::UserRole).toInt();
        Edit("Выбрать остановочный пункт", [&](TRoute& route) { route.ChoosePoint(p, k, point); });
    });
    // The message fields exist only for device profile 21; FillStopPanel skips the entries that
    // hold no field.
    if (app_.Profile().Device == 21) {
        gbMessages_ = new QGroupBox("Сообщения салонного табло", right);
        gbMessages_->setObjectName("gbMessages");
        auto* messages = new QVBoxLayout(gbMessages_);
        for (int i = 0; i < 3; ++i) {
            auto* field = new QLineEdit(gbMessages_);
            field->setObjectName(QString("edMessage%1").arg(i));
            messages->addWidget(field);
            messageFields_[static_cast<size_t>(i)] = field;
            // Each keystroke is an edit of the stop's message field, converted to CP1251, with a
            // merge id per passage, stop and field; for passage 1, stop 2, field 0 the id is 1000
            // + (1*256 + 2)*3 + 0 = 1774.
            connect(field, &QLineEdit::textChanged, this, [this, i](const QString& text) {
                int p = 0, k = 0;
                if (filling_ || !Current(p, k)) return;
                Edit(
                    "Сообщение салонного табло", [&](TRoute& route) { route.SetMessage(p, k, i, ToCp1251(text)); },
                    MessageMergeId(p, k, i));
            });
        }
        rightLayout->addWidget(gbMessages_);
    }
    split->addWidget(left);
    split->addWidget(right);
    // The grid side gets three fifths of the width, the stop panel two fifths.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName("statusBar");
    layout->addWidget(statusBar_);
    resize(1000, 680);

    // The grid is read again after every change: the selected cell stays where it was.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const QModelIndex i = sgBusStops_->currentIndex();
        // The column is kept in x and the row in y; (-1, -1) means no cell was current.
        keptCell_ = i.isValid() ? QPoint(i.column(), i.row()) : QPoint(-1, -1);
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // The row is clamped to the new last row: a kept row 7 in a grid now 5 rows long selects
        // row 4; SelectStop turns a negative row into 0.
        if (keptCell_.x() >= 0) SelectStop(keptCell_.x(), std::min(keptCell_.y(), model_->rowCount() - 1));
    });
    connect(sgBusStops_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        FillStopPanel();
        UpdateActions();
    });
    connect(doc_.get(), &TRouteDocument::Changed, this, [this] {
        FillStopPanel();
        UpdateTitle();
        UpdateActions();
    });
    connect(doc_->UndoStack(), &QUndoStack::indexChanged, this, [this] {
        UpdateTitle();
        UpdateActions();
    });
    // Switching event tabs while a preview is running (Stop enabled) restarts the preview for the
    // newly shown event.
    connect(pcEvents_, &QTabWidget::currentChanged, this, [this] {
        if (actions_.actStop->isEnabled()) Play();
    });
    // The filter relays resizes of the preview area to LayoutPreviews.
    pnlPreviews_->installEventFilter(this);
    FillStopPanel();
    UpdateTitle();
    UpdateActions();
}

// Previews are stopped before the window's widgets go away.
TfrmMain::~TfrmMain() { StopPlay(); }

// ---- Actions and menus ----

void TfrmMain::CreateActions() {
    TRouteActions& a = actions_;
    a.actNew = AddWindowAction(this, "actNew", "Новый маршрут", "document-new", QKeySequence::New);
    a.actOpen = AddWindowAction(this, "actOpen", "Открыть маршрут", "document-open", QKeySequence::Open);
    a.actSave = AddWindowAction(this, "actSave", "Сохранить маршрут", "document-save", QKeySequence::Save);
    a.actSaveAs = AddWindowAction(this, "actSaveAs", "Сохранить маршрут как...", "document-save-as");
    a.actClose = AddWindowAction(this, "actClose", "Закрыть", "application-exit");
    a.actUndo = AddWindowAction(this, "actUndo", "Отменить", "edit-undo", QKeySequence::Undo);
    a.actRedo = AddWindowAction(this, "actRedo", "Повторить", "edit-redo", QKeySequence("Ctrl+Y"));
    // Redo answers both Ctrl+Y and Ctrl+Shift+Z; this replaces the single shortcut given at
    // creation.
    a.actRedo->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    a.actAddStop = AddWindowAction(this, "actAddStop", "Добавить остановку", "list-add", QKeySequence("Ins"));
    a.actDeleteStop =
        AddWindowAction(this, "actDeleteStop", "Удалить остановку", "edit-delete", QKeySequence("Ctrl+Del"));
    a.actReplaceStop = AddWindowAction(this, "actReplaceStop", "Заменить остановку", "edit-find");
    a.actEditStopDb =
        AddWindowAction(this, "actEditStopDb", "Редактировать остановку (в БД)", "accessories-text-editor");
    a.actGenStopScript =
        AddWindowAction(this, "actGenStopScript", "Сгенерировать сценарии табло остановки", "format-justify-fill");
    a.actStopTemplates =
        AddWindowAction(this, "actStopTemplates", "Применить звуковые шаблоны к остановке", "audio-speakers");
    a.actStopVideo = AddWindowAction(this, "actStopVideo", "Редактировать список видеороликов", "folder-videos");
    a.actLockOrder = AddWindowAction(this, "actLockOrder", "Зафиксировать порядок остановок");
    a.actLockOrder->setCheckable(true);
    a.actBackward = AddWindowAction(this, "actBackward", "Построить обратный маршрут", "go-up");
    a.actGenScripts =
        AddWindowAction(this, "actGenScripts", "Сгенерировать сценарии табло", "x-office-document-template");
    a.actTemplates = AddWindowAction(this, "actTemplates", "Применить звуковые шаблоны", "audio-speakers");
    a.actAddScript = AddWindowAction(this, "actAddScript", "Дополнительный сценарий");
    a.actSwap = AddWindowAction(this, "actSwap", "Поменять местами прямое и обратное направление", "go-down");
    a.actPoints = AddWindowAction(this, "actPoints", "Определить остановочные пункты");
    a.actGoogleEarth = AddWindowAction(this, "actGoogleEarth", "Открыть маршрут в Google Earth");
    a.actParams = AddWindowAction(this, "actParams", "Параметры маршрута", "document-properties");
    a.actMessages = AddWindowAction(this, "actMessages", "Текстовые сообщения", "mail-message-new");
    a.actRouteVideo = AddWindowAction(this, "actRouteVideo", "Редактировать список видеороликов", "folder-videos");
    a.actExtSounds = AddWindowAction(this, "actExtSounds", "Внешние динамики", "audio-speakers");
    a.actTemplateConfig = AddWindowAction(this, "actTemplateConfig", "Настройка шаблонов");
    a.actStopsDb = AddWindowAction(this, "actStopsDb", "База данных остановок", "x-office-address-book");
    a.actStopScript = AddWindowAction(this, "actStopScript", "Сценарий СТОП");
    a.actPlay =
        AddWindowAction(this, "actPlay", "Показать табло остановки", "media-playback-start", QKeySequence("F5"));
    a.actStop = AddWindowAction(this, "actStop", "Остановить показ", "media-playback-stop");
    a.actRide = AddWindowAction(this, "actRide", "Поездка", "go-jump", QKeySequence("Ctrl+F5"));
    a.actRide->setStatusTip("Проехать маршрут по файлам флэш-диска: события, табло и объявления на каждой остановке");
    // Hints in the status bar, as the commands describe themselves.
    a.actNew->setStatusTip("Создать новый маршрут (текущий маршрут закрывается)");
    a.actOpen->setStatusTip("Открывает файл с сохраненным ранее маршрутом");
    a.actSave->setStatusTip("Сохраняет маршрут в том же файле, из которого он был открыт");
    a.actSaveAs->setStatusTip("Выбрать файл для сохранения маршрута");
    a.actClose->setStatusTip("Закрыть редактор маршрутов");
    a.actAddStop->setStatusTip("Добавить остановку в маршрут");
    a.actDeleteStop->setStatusTip("Удалить остановку из маршрута");
    a.actReplaceStop->setStatusTip("Заменить текущую остановку на другую из базы данных");
    a.actEditStopDb->setStatusTip("Редактировать текущую остановку в базе данных остановок");
    a.actGenStopScript->setStatusTip("Сгенерировать скрипты табло для отдельной остановки маршрута");
    a.actStopTemplates->setStatusTip("Применить звуковые шаблоны к остановке");
    a.actBackward->setStatusTip("Построить обратный маршрут");
    a.actGenScripts->setStatusTip("Сгенерировать скрипты табло для каждой остановки маршрута");
    a.actTemplates->setStatusTip("Применить звуковые шаблоны к каждой остановке маршрута");
    a.actStopsDb->setStatusTip("База данных остановок");
    a.actGoogleEarth->setStatusTip("Записать маршрут как карту (tmp.kml рабочей папки) и открыть её");
    a.actPoints->setStatusTip("Выбрать у каждой остановки пункт, описание которого ближе к следующей остановке");

    connect(a.actNew, &QAction::triggered, this, &TfrmMain::NewRoute);
    connect(a.actOpen, &QAction::triggered, this, [this] {
        // An unsaved route is offered for saving first; cancelling keeps the current route.
        if (!CanContinue()) return;
        // The file dialog starts at the route's own file, or at the work folder for a route never
        // saved.
        const QString start =
            doc_->FileName().empty() ? NativeText(NativePath(app_.Setup().WorkDir)) : NativeText(doc_->FileName());
        const QString file = dialogs_.OpenRouteFile(this, start);
        if (!file.isEmpty()) OpenRoute(PathOf(file));
    });
    connect(a.actSave, &QAction::triggered, this, [this] { SaveRoute(); });
    connect(a.actSaveAs, &QAction::triggered, this, [this] { SaveRouteAs(); });
    connect(a.actClose, &QAction::triggered, this, &QDialog::close);
    connect(a.actUndo, &QAction::triggered, this, [this] { doc_->UndoStack()->undo(); });
    connect(a.actRedo, &QAction::triggered, this, [this] { doc_->UndoStack()->redo(); });
    connect(a.actAddStop, &QAction::triggered, this, &TfrmMain::AddStop);
    connect(a.actDeleteStop, &QAction::triggered, this, &TfrmMain::DeleteStop);
    connect(a.actReplaceStop, &QAction::triggered, this, &TfrmMain::ReplaceStop);
    connect(a.actEditStopDb, &QAction::triggered, this, &TfrmMain::EditStopInDb);
    connect(a.actGenStopScript, &QAction::triggered, this, &TfrmMain::GenerateStopScript);
    connect(a.actStopTemplates, &QAction::triggered, this, &TfrmMain::ApplyStopTemplates);
    // Locking the order tells the model and turns off dragging in the grid, so stops cannot be
    // moved by drag and drop.
    connect(a.actLockOrder, &QAction::toggled, this, [this](bool on) {
        model_->SetOrderLocked(on);
        sgBusStops_->setDragEnabled(!on);
    });
    connect(a.actBackward, &QAction::triggered, this, &TfrmMain::BuildBackward);
    connect(a.actGenScripts, &QAction::triggered, this, &TfrmMain::GenerateScripts);
    connect(a.actTemplates, &QAction::triggered, this, &TfrmMain::ApplyTemplates);
    connect(a.actAddScript, &QAction::triggered, this, &TfrmMain::AdditionalScript);
    connect(a.actSwap, &QAction::triggered, this, &TfrmMain::SwapPassages);
    connect(a.actPoints, &QAction::triggered, this, &TfrmMain::ChoosePoints);
    connect(a.actGoogleEarth, &QAction::triggered, this, &TfrmMain::OpenInGoogleEarth);
    connect(a.actParams, &QAction::triggered, this, &TfrmMain::RouteParameters);
    connect(a.actMessages, &QAction::triggered, this, &TfrmMain::RouteMessages);
    connect(a.actExtSounds, &QAction::triggered, this, &TfrmMain::ExtSounds);
    connect(a.actStopsDb, &QAction::triggered, this, &TfrmMain::BrowseStops);
    connect(a.actTemplateConfig, &QAction::triggered, this, [this] { dialogs_.TemplateConfig(this, app_, reporter_); });
    connect(a.actRouteVideo, &QAction::triggered, this, [this] { VideoPlayList(false); });
    connect(a.actStopVideo, &QAction::triggered, this, [this] { VideoPlayList(true); });
    connect(a.actStopScript, &QAction::triggered, this, &TfrmMain::StopScript);
    connect(a.actPlay, &QAction::triggered, this, &TfrmMain::Play);
    connect(a.actStop, &QAction::triggered, this, &TfrmMain::StopPlay);
    connect(a.actRide, &QAction::triggered, this, &TfrmMain::Ride);
}

void TfrmMain::CreateMenus(QMenuBar* bar) {
    const TRouteActions& a = actions_;
    const DeviceProfile& profile = app_.Profile();
    QMenu* file = bar->addMenu("Файл");
    file->addActions({a.actNew, a.actOpen, a.actSave, a.actSaveAs});
    file->addSeparator();
    file->addAction(a.actClose);
    QMenu* edit = bar->addMenu("Правка");
    edit->addActions({a.actUndo, a.actRedo});
    QMenu* stops = bar->addMenu("Остановки");
    stops->addActions({a.actAddStop, a.actDeleteStop, a.actReplaceStop, a.actEditStopDb});
    // The per-stop and per-route board script generation commands are left out of the menus for
    // device profile 21.
    if (profile.Device != 21) stops->addAction(a.actGenStopScript);
    stops->addAction(a.actStopTemplates);
    if (profile.UseVideo) stops->addAction(a.actStopVideo);
    stops->addSeparator();
    stops->addAction(a.actLockOrder);
    QMenu* route = bar->addMenu("Маршрут");
    route->addAction(a.actBackward);
    if (profile.Device != 21) route->addAction(a.actGenScripts);
    route->addAction(a.actTemplates);
    if (profile.UseAddScript) route->addAction(a.actAddScript);
    route->addActions({a.actSwap, a.actPoints, a.actGoogleEarth});
    route->addSeparator();
    route->addAction(a.actParams);
    if (profile.UseDisplay) route->addAction(a.actMessages);
    if (profile.UseVideo) route->addAction(a.actRouteVideo);
    if (profile.UseExtSound) route->addAction(a.actExtSounds);
    QMenu* settings = bar->addMenu("Настройки");
    settings->addActions({a.actTemplateConfig, a.actStopsDb});
    if (profile.UseStopScript) settings->addAction(a.actStopScript);
    QMenu* view = bar->addMenu("Просмотр");
    view->addActions({a.actPlay, a.actStop});
    view->addSeparator();
    view->addAction(a.actRide);
}

void TfrmMain::UpdateTitle() {
    // The bare title is kept only for an untouched blank route: no file, no number, no stops and
    // no changes; otherwise the file name or "новый маршрут" is shown, with " *" while modified.
    if (doc_->FileName().empty() && doc_->Route().Number().empty() && doc_->Route().TotalStopCount() == 0 &&
        !doc_->IsModified()) {
        setWindowTitle("Редактор маршрута");
    } else {
        const QString name =
            doc_->FileName().empty() ? QString("новый маршрут") : NativeText(doc_->FileName().filename());
        setWindowTitle("Редактор маршрута - " + name + (doc_->IsModified() ? " *" : ""));
    }
    setWindowModified(doc_->IsModified());
}

void TfrmMain::UpdateActions() {
    const TRouteActions& a = actions_;
    int p = 0, k = 0;
    const bool stop = Current(p, k);
    const QString noStop = "выберите остановку в таблице";
    // Adding needs only a current cell, because a new stop may go in the empty row below a
    // passage's last stop, where Current is false.
    const int column = sgBusStops_->currentIndex().isValid() ? sgBusStops_->currentIndex().column() : -1;
    EnableAction(a.actAddStop, column >= 0 && doc_->Route().StopCount(column) < kMaxStops,
                 column < 0 ? "выберите направление в таблице" : "в направлении уже 255 остановок");
    for (QAction* action :
         {a.actDeleteStop, a.actReplaceStop, a.actEditStopDb, a.actGenStopScript, a.actStopTemplates, a.actPlay})
        EnableAction(action, stop, noStop);
    // The Stop command is disabled on every update; Play enables it after it starts the previews.
    EnableAction(a.actStop, false, "табло не показываются");
    EnableAction(a.actStopVideo, stop, noStop);
    QUndoStack* undo = doc_->UndoStack();
    EnableAction(a.actUndo, undo->canUndo(), "нечего отменять");
    EnableAction(a.actRedo, undo->canRedo(), "нечего повторять");
    // The undo and redo commands name the step they would undo or redo, as the undo stack labels
    // it.
    a.actUndo->setText(undo->canUndo() ? "Отменить: " + undo->undoText() : "Отменить");
    a.actRedo->setText(undo->canRedo() ? "Повторить: " + undo->redoText() : "Повторить");
    pcEvents_->setEnabled(stop);
    gbScript_->setEnabled(stop);
}

// ---- The current stop ----

bool TfrmMain::Current(int& p, int& k) const {
    // The grid has rows past a passage's last stop, so a valid cell may be no stop: with 3 stops
    // in passage 0, row 3 returns false while p and k are still set.
    const QModelIndex i = sgBusStops_->currentIndex();
    if (!i.isValid()) return false;
    p = i.column();
    k = i.row();
    return k < doc_->Route().StopCount(p);
}

int TfrmMain::CurrentPassage() const {
    const QModelIndex i = sgBusStops_->currentIndex();
    // Without a current cell the first passage is assumed.
    return i.isValid() ? i.column() : 0;
}

int TfrmMain::CurrentStop() const {
    int p = 0, k = 0;
    return Current(p, k) ? k : -1;
}

void TfrmMain::SelectStop(int p, int k) {
    // The column is clamped to the passages and the row to at least 0; a row beyond the model
    // gives an invalid index and nothing is selected.
    const QModelIndex i = model_->index(std::max(k, 0), std::clamp(p, 0, kPassages - 1));
    if (!i.isValid()) return;
    sgBusStops_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    sgBusStops_->scrollTo(i);
}

void TfrmMain::FillStopPanel() {
    int p = 0, k = 0;
    const bool stop = Current(p, k);
    const TRoute& route = doc_->Route();
    // While filling_ is set, the panel's change handlers ignore the text and row changes made
    // here.
    filling_ = true;
    lbStopName_->setText(stop ? FromCp1251(route.StopName(p, k)) : QString());
    for (int e = 0; e < 3; ++e) {
        // Without a stop, or without a playlist for the event, each panel shows an empty playlist.
        const TPlayList* list = stop ? route.Stop(p, k).Events.PlayList(e) : nullptr;
        panels_[static_cast<size_t>(e)]->Model().Replace(list ? *list : TPlayList());
    }
    lbScript_->setText(!stop                          ? QString()
                       : route.Stop(p, k).HasScript() ? QString("задан")
                                                      : QString("нет: табло показывают прежнее"));
    lbPoints_->clear();
    if (stop) {
        // The described points in order, up to the first without a description.
        const TBusStopDescription* d = route.Stop(p, k).DescriptionPtr().get();
        // At most kCoordCount points are listed; the item data keeps the point's index so a row
        // choice maps back to it.
        for (int i = 0; d && i < kCoordCount && !d->Point(i).value.empty(); ++i) {
            auto* item = new QListWidgetItem(FromCp1251(d->Point(i).value), lbPoints_);
            item->setData(Qt::UserRole, i);
            if (!d->Point(i).IsSet()) item->setToolTip("у пункта нет координат");
        }
        const int chosen = route.StopPoint(p, k);
        // The chosen point is highlighted only when it is one of the listed points.
        if (chosen != kNoPoint && chosen < lbPoints_->count()) lbPoints_->setCurrentRow(chosen);
    }
    for (int i = 0; i < 3; ++i)
        if (QLineEdit* field = messageFields_[static_cast<size_t>(i)])
            field->setText(stop ? FromCp1251(route.Stop(p, k).Messages[static_cast<size_t>(i)]) : QString());
    filling_ = false;
}

bool TfrmMain::Edit(const QString& text, const std::function<void(TRoute&)>& edit, int mergeId) {
    try {
        // Whatever the document returns is passed on; any std::exception thrown while editing is
        // shown and counts as no edit.
        return doc_->Edit(text, edit, mergeId);
    } catch (const std::exception& e) {
        reporter_.Error(e.what());
        return false;
    }
}

// ---- Files ----

bool TfrmMain::CanContinue() {
    if (!doc_->IsModified()) return true;
    switch (dialogs_.AskSaveChanges(this)) {
        // Choosing to save continues only if saving succeeded and left the route unmodified; any
        // answer other than Yes or No cancels.
        case TProjDialogs::TSaveAnswer::Yes: return SaveRoute() && !doc_->IsModified();
        case TProjDialogs::TSaveAnswer::No: return true;
        default: return false;
    }
}

void TfrmMain::NewRoute() {
    if (!CanContinue()) return;
    StopPlay();
    // A new route selects its first cell and goes straight to the parameters dialog.
    doc_->New();
    SelectStop(0, 0);
    RouteParameters();
}

bool TfrmMain::OpenRoute(const std::filesystem::path& file) {
    StopPlay();
    // Previews are stopped before loading; when loading fails the selection is not moved.
    if (!doc_->Load(file)) return false;
    SelectStop(0, 0);
    return true;
}

bool TfrmMain::OpenRouteAt(const std::filesystem::path& file, int p, int k) {
    if (!OpenRoute(file)) return false;
    SelectStop(p, k);
    return true;
}

bool TfrmMain::SaveRoute() {
    // A route with no file yet is saved through the file dialog.
    if (doc_->FileName().empty()) return SaveRouteAs();
    try {
        doc_->Save(doc_->FileName());
        return true;
    } catch (const TError& e) {
        reporter_.Error(e.what());
        return false;
    }
}

bool TfrmMain::SaveRouteAs() {
    // The suggested file is the route's own, or in the work folder "Route<number>.bus": route
    // number 12 gives "Route12.bus", no number gives "Route.bus".
    const QString start =
        doc_->FileName().empty()
            ? NativeText(NativePath(app_.Setup().WorkDir) /
                         (doc_->Route().Number().empty() ? "Route.bus" : "Route" + doc_->Route().Number() + ".bus"))
            : NativeText(doc_->FileName());
    const QString file = dialogs_.SaveRouteFile(this, start);
    if (file.isEmpty()) return false;
    try {
        doc_->Save(PathOf(file));
        return true;
    } catch (const TError& e) {
        reporter_.Error(e.what());
        return false;
    }
}

void TfrmMain::done(int result) {
    // Closing is refused when the user cancels the save question.
    if (!CanContinue()) return;
    // An additional script lives only in memory: offer to keep it as a script file before it is gone.
    if (!doc_->Route().AdditionalScript.empty() && doc_->Route().AdditionalScript != savedAddScript_ &&
        dialogs_.Confirm(this, "Дополнительный сценарий маршрута не сохраняется в файле маршрута.",
                         "Сохранить его как файл сценария (.prg), чтобы он не пропал?")) {
        const QString file = dialogs_.SaveScriptFile(this, NativeText(NativePath(app_.Setup().WorkDir)));
        if (!file.isEmpty()) {
            try {
                // Script files hold the UTF-8 form of the script's text.
                WriteFileAtomic(PathOf(file), Cp1251ToUtf8(doc_->Route().AdditionalScript));
                savedAddScript_ = doc_->Route().AdditionalScript;
            } catch (const TError& e) {
                reporter_.Error(e.what());
                return;
            }
        }
    }
    StopPlay();
    QDialog::done(result);
}

// ---- Stops ----

void TfrmMain::AddStop() {
    const QModelIndex at = sgBusStops_->currentIndex();
    if (!at.isValid()) return;
    // The new stop goes at the current cell's row of the current column, which may be the empty
    // row past the last stop.
    const int p = at.column(), k = at.row();
    if (doc_->Route().StopCount(p) >= kMaxStops) return;
    int cp = 0, ck = 0;
    // The current stop's description is offered to the chooser for preselection; null when the
    // cell is no stop.
    const TBusStopDescription* current = Current(cp, ck) ? doc_->Route().Stop(cp, ck).DescriptionPtr().get() : nullptr;
    const auto chosen = dialogs_.ChooseStop(this, app_, reporter_, current);
    if (!chosen) return;
    // After the step, the row below the insertion point is selected: with k = 2 and 5 stops
    // afterwards, row 3.
    if (Edit("Добавить остановку", [&](TRoute& route) { route.InsertStop(p, k, std::make_unique<TBusStop>(chosen)); }))
        SelectStop(p, std::min(k, doc_->Route().StopCount(p) - 1) + 1);
}

void TfrmMain::ReplaceStop() {
    int p = 0, k = 0;
    if (!Current(p, k)) return;
    const auto chosen = dialogs_.ChooseStop(this, app_, reporter_, doc_->Route().Stop(p, k).DescriptionPtr().get());
    if (!chosen) return;
    // After replacing, the next row down is selected.
    if (Edit("Заменить остановку", [&](TRoute& route) { route.ReplaceStop(p, k, std::make_unique<TBusStop>(chosen)); }))
        SelectStop(p, k + 1);
}

void TfrmMain::DeleteStop() {
    int p = 0, k = 0;
    if (!Current(p, k)) return;
    Edit("Удалить остановку", [&](TRoute& route) { route.DeleteStop(p, k); });
    const int count = doc_->Route().StopCount(p);
    // The same row stays selected unless it is now past the end: deleting row 2 of 3 stops leaves
    // 2 stops and selects row 1; an emptied passage keeps row k.
    SelectStop(p, k >= count && count > 0 ? count - 1 : k);
}

void TfrmMain::EditStopInDb() {
    int p = 0, k = 0;
    if (!Current(p, k)) return;
    const auto stop = doc_->Route().Stop(p, k).DescriptionPtr();
    if (!stop) return;
    // The description is edited in the database, not as a route step, so no undo entry is made;
    // layoutChanged makes the grid repaint the names.
    if (dialogs_.EditStop(this, app_, reporter_, stop)) {
        emit model_->layoutChanged();
        FillStopPanel();
    }
}

void TfrmMain::BrowseStops() {
    dialogs_.StopsDatabase(this, app_, reporter_);
    // Names, keys and points may have changed under the route's stops.
    emit model_->layoutChanged();
    FillStopPanel();
}

// ---- Scripts ----

void TfrmMain::EditScript() {
    int p = 0, k = 0;
    if (!Current(p, k)) return;
    StopPlay();
    // Previews are stopped while the script is edited; a cancelled editor returns nothing and the
    // route is untouched.
    const auto text = dialogs_.EditScript(this, app_, reporter_, doc_->Route().Stop(p, k).Script, false);
    if (text) Edit("Изменить сценарий табло", [&](TRoute& route) { route.SetScript(p, k, *text); });
}

void TfrmMain::ClearScript() {
    int p = 0, k = 0;
    if (!Current(p, k)) return;
    // An empty script makes the panel say that the boards keep showing what they showed before.
    Edit("Очистить сценарий табло", [&](TRoute& route) { route.SetScript(p, k, {}); });
}

void TfrmMain::GenerateStopScript() {
    int p = 0, k = 0;
    if (!Current(p, k)) return;
    // The warning about losing a script is shown only when the stop already has one.
    if (doc_->Route().Stop(p, k).HasScript() &&
        !dialogs_.Confirm(this, "Повторная генерация сценария приведет к потере уже существующего сценария.",
                          "Вы действительно хотите продолжить операцию?"))
        return;
    Edit("Сгенерировать сценарий табло остановки", [&](TRoute& route) {
        // The generator is built inside the step so that any exception from it reaches Edit's
        // handler and leaves no step behind.
        TScriptGenerator generator(app_.Profile(), app_.Setup(), app_.Fonts(), app_.EffectSpeeds(), reporter_);
        route.SetScript(p, k, generator.GenerateRouteStop(route, p, k));
    });
}

void TfrmMain::GenerateScripts() {
    if (!dialogs_.Confirm(this, "Вы хотите сгенерировать сценарии электронных табло?",
                          "ВНИМАНИЕ! Все существующие сценарии будут заменены!"))
        return;
    // The parameters come first: cancelled, nothing is generated.
    auto copy = std::make_unique<TRoute>();
    // The parameters dialog edits a copy; cancelling it leaves the route and its scripts as they
    // are.
    copy->AssignFrom(doc_->Route());
    if (!dialogs_.RouteParameters(this, app_, *copy)) return;
    StopPlay();
    Edit("Сгенерировать сценарии табло", [&](TRoute& route) {
        // Copying the parameters back inside the same step makes new parameters and generated
        // scripts one undo step.
        route.AssignFrom(*copy);
        TScriptGenerator generator(app_.Profile(), app_.Setup(), app_.Fonts(), app_.EffectSpeeds(), reporter_);
        generator.GenerateRouteScripts(route);
    });
}

void TfrmMain::AdditionalScript() {
    StopPlay();
    const auto text = dialogs_.EditScript(this, app_, reporter_, doc_->Route().AdditionalScript, true);
    if (text) Edit("Дополнительный сценарий", [&](TRoute& route) { route.AdditionalScript = *text; });
}

void TfrmMain::StopScript() {
    dialogs_.RunScriptEditor(this, app_, NativeText(NativePath(app_.Setup().StopScriptPath)), reporter_);
}

// ---- Announcements ----

void TfrmMain::ReportMissing(const std::vector<std::string>& missing) {
    // Success is said in the status bar; missing files in a box of their own.
    if (missing.empty())
        statusBar_->showMessage(FromUtf8(SoundTemplatesReport(missing)), 5000);
    else
        reporter_.Warning(SoundTemplatesReport(missing));
}

void TfrmMain::ApplyTemplates() {
    if (!dialogs_.Confirm(this, FromUtf8(SoundTemplatesQuestion()), {})) return;
    std::vector<std::string> missing;
    // The report is skipped only when the step failed and no missing files were collected;
    // otherwise success or the missing files are reported.
    if (!Edit("Применить звуковые шаблоны",
              [&](TRoute& route) { missing = ApplySoundTemplates(route, app_.Setup()); }) &&
        missing.empty())
        return;
    ReportMissing(missing);
}

void TfrmMain::ApplyStopTemplates() {
    int p = 0, k = 0;
    if (!Current(p, k)) return;
    std::vector<std::string> missing;
    Edit("Применить звуковые шаблоны к остановке", [&](TRoute& route) {
        // Checking that the setup is loaded inside the step turns a failure into an error report
        // through Edit.
        app_.Setup().RequireLoaded();
        missing = ApplySoundTemplatesToStop(route, p, k, TSoundTemplatesForEvents(app_.Setup()), app_.Setup().WorkDir);
    });
    ReportMissing(missing);
}

void TfrmMain::ExtSounds() {
    // Both passages' external sounds are edited as copies and written back together as one step.
    TPlayList forward = doc_->Route().Passage(0).ExtSounds, backward = doc_->Route().Passage(1).ExtSounds;
    if (!dialogs_.ExtSounds(this, app_.Setup(), forward, backward)) return;
    Edit("Внешние динамики", [&](TRoute& route) {
        route.ExtSounds(0).Assign(forward);
        route.ExtSounds(1).Assign(backward);
    });
}

// ---- The route ----

void TfrmMain::BuildBackward() {
    // The question is asked only when the backward passage already has stops, since they are
    // replaced.
    if (doc_->Route().StopCount(1) > 0 &&
        !dialogs_.Confirm(this, "Обратный маршрут уже содержит остановки.",
                          "Вы хотите удалить остановки и сформировать маршрут повторно?"))
        return;
    // The backward passage is cleared, filled with a copy of the forward passage, and reversed.
    Edit("Построить обратный маршрут", [](TRoute& route) {
        route.ClearPassage(1);
        route.CopyPassage(0, 1);
        route.ReversePassage(1);
    });
}

void TfrmMain::SwapPassages() {
    Edit("Поменять местами направления", [](TRoute& route) { route.SwapPassages(); });
}

void TfrmMain::ChoosePoints() {
    Edit("Определить остановочные пункты", [](TRoute& route) { ChooseStopPoints(route); });
}

void TfrmMain::RouteParameters() {
    // The dialog works on a copy; accepting replaces the whole route from it in one step.
    TRoute copy;
    copy.AssignFrom(doc_->Route());
    if (!dialogs_.RouteParameters(this, app_, copy)) return;
    Edit("Параметры маршрута", [&](TRoute& route) { route.AssignFrom(copy); });
}

void TfrmMain::RouteMessages() {
    std::vector<std::string> messages = doc_->Route().Messages();
    if (!dialogs_.EditMessages(this, app_, reporter_, messages)) return;
    Edit("Текстовые сообщения", [&](TRoute& route) { route.SetMessages(messages); });
}

void TfrmMain::VideoPlayList(bool stop) {
    int p = 0, k = 0;
    if (stop && !Current(p, k)) return;
    // A copy of the stop's or the route's video playlist is edited; cancelling discards it.
    TVideoPlayList list = stop ? doc_->Route().Stop(p, k).Video : doc_->Route().Video;
    // A stop's playlist has the default interval of its own.
    if (!dialogs_.VideoPlayList(this, app_, reporter_, list, stop)) return;
    Edit(stop ? "Список видеороликов остановки" : "Список видеороликов маршрута", [&](TRoute& route) {
        if (stop)
            route.Stop(p, k).Video = list;
        else
            route.Video = list;
    });
}

void TfrmMain::OpenInGoogleEarth() {
    // The map is always written to tmp.kml in the work folder, replacing any earlier one.
    const std::filesystem::path file = NativePath(app_.Setup().WorkDir) / "tmp.kml";
    try {
        WriteFileAtomic(file, RouteKml(doc_->Route(), app_.Profile().UseAzimuth));
    } catch (const TError& e) {
        reporter_.Error(e.what());
        return;
    }
    // A false result from the document opener is reported as no program for .kml files.
    if (!dialogs_.OpenDocument(NativeText(file)))
        reporter_.Error("Не удалось открыть карту маршрута " + file.string() + ": нет программы для файлов .kml");
}

// ---- Previews ----

void TfrmMain::CreatePreviews(QWidget* panel) {
    const DeviceProfile& profile = app_.Profile();
    // One preview per board of non-zero length; previewBoards_ keeps each preview's board index at
    // the same position as previews_.
    for (int b = 0; b < kBoardCount; ++b) {
        const TBoardProfile& board = profile.Boards[static_cast<size_t>(b)];
        if (board.Length == 0) continue;
        auto* view = new TVisStringView(panel);
        view->setObjectName(QString("pbBoard%1").arg(b));
        view->SetBoard(board);
        view->Vis().SetFontsLib(&app_.Fonts());
        view->setToolTip(FromCp1251(board.Name));
        // A preview's messages stay in the status bar for 5 seconds.
        connect(view, &TVisStringView::message, this, [this](const QString& text) {
            if (statusBar_) statusBar_->showMessage(text, 5000);
        });
        previews_.push_back(view);
        previewBoards_.push_back(b);
    }
    LayoutPreviews();
}

void TfrmMain::LayoutPreviews() {
    // Left to right, 10 pixels apart; a preview that does not fit starts a new row below the tallest.
    const int width = std::max(pnlPreviews_->width(), 200);
    int x = 0, y = 2, rowHeight = 0, bottom = 0;
    for (TVisStringView* view : previews_) {
        const QSize size = view->sizeHint();
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + 5;
            rowHeight = 0;
        }
        view->setGeometry(x, y, size.width(), size.height());
        x += size.width() + 10;
        rowHeight = std::max(rowHeight, size.height());
        bottom = std::max(bottom, y + size.height());
    }
    // The area is never shorter than 79 pixels plus a 5-pixel margin.
    pnlPreviews_->setMinimumHeight(std::max(79, bottom) + 5);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnlPreviews_ && event->type() == QEvent::Resize) LayoutPreviews();
    return QDialog::eventFilter(watched, event);
}

void TfrmMain::Play() {
    int p = 0, k = 0;
    // Nothing plays without a stop or without previews, and running previews are stopped before
    // new programs are loaded.
    if (!Current(p, k) || previews_.empty()) return;
    StopPlay();
    const int event = pcEvents_->currentIndex();
    try {
        TProgramEncoder encoder(app_.Profile(), app_.Fonts(), app_.EffectSpeeds(), reporter_);
        for (size_t i = 0; i < previews_.size(); ++i) {
            // Each board gets the program in force for the stop and the shown event; a program
            // under 2 characters is skipped, and the first character is dropped before it is
            // loaded.
            const std::string program = ProgramInForce(encoder, doc_->Route(), p, k, event, previewBoards_[i]);
            if (program.size() < 2) continue;
            previews_[i]->Vis().SetProg(program.substr(1));
            previews_[i]->Start();
        }
    } catch (const std::exception& e) {
        // An encoding error is reported, and Stop is not enabled.
        reporter_.Error(e.what());
        return;
    }
    EnableAction(actions_.actStop, true);
    statusBar_->showMessage(QString("Табло на остановке «%1», событие «%2»")
                                .arg(FromCp1251(doc_->Route().StopName(p, k)), kEventNames[event]),
                            5000);
}

void TfrmMain::StopPlay() {
    for (TVisStringView* view : previews_) view->Stop();
    // Stop is enabled only when the action exists.
    if (actions_.actStop) EnableAction(actions_.actStop, false, "табло не показываются");
}

void TfrmMain::Ride() {
    const TRoute& route = doc_->Route();
    // The folder of the last compilation when it is still there.
    std::error_code ec;
    fs::path start = NativePath(app_.Setup().OutDir);
    // The folder dialog starts at the output folder when it exists, otherwise at the work folder.
    if (start.empty() || !fs::is_directory(start, ec)) start = NativePath(app_.Setup().WorkDir);
    const QString folder = dialogs_.ChooseFolder(
        this, "Выберите папку с файлами для флэш-диска, подготовленными из проекта с этим маршрутом.",
        NativeText(start));
    if (folder.isEmpty() || !fs::is_directory(PathOf(folder), ec)) return;
    std::vector<TDiskFinding> findings;
    // The disk is read with the device profile and shared with the ride dialog.
    auto disk = std::make_shared<TFlashDisk>(ReadFlashDisk(PathOf(folder), app_.Profile(), findings));
    const std::string stem = doc_->FileName().stem().string();
    // The route is looked up on the disk by number, name and the route file's stem converted to
    // CP1251; when it is not found an error explains what to prepare.
    const auto at = FindRouteOnDisk(*disk, route.Number(), route.Name(), Utf8ToCp1251(stem));
    if (!at) {
        reporter_.Error("Маршрута «" + Cp1251ToUtf8(route.Number() + "-" + route.Name()) +
                        "» нет среди файлов в папке " + folder.toStdString() +
                        ". Подготовьте файлы для записи на флэш-диск из проекта с этим маршрутом и выберите их папку.");
        return;
    }
    StopPlay();
    // The ride uses the prepared files, so unsaved changes are only pointed out in the status bar.
    if (doc_->IsModified())
        statusBar_->showMessage("Поездка идёт по подготовленным файлам: несохранённых изменений маршрута в них нет",
                                8000);
    // The ride starts at the passage and stop found on the disk along with the grid's current
    // passage, and its callback selects a stop in the grid.
    dialogs_.Ride(this, std::move(disk), at->first, at->second, CurrentPassage(),
                  [this](int p, int k) { SelectStop(p, k); });
}

}  // namespace tablo
