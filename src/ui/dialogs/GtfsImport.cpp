/*
 * Loads a GTFS feed from an archive or folder picked through the ChooseFile and ChooseFolder
 * callbacks, and lists its routes with a check box each. On "Импортировать" it passes the checked
 * routes' short names, the stops database and the work folder to ImportGtfs. feed_ holds the
 * loaded feed, imported_ marks a finished import and result_ holds its counts, which ShowResult
 * writes into the report. After success the dialog locks everything except the main button, now
 * "Готово", and the project check box, whose state AddToProject reports to the caller.
 */
#include "ui/dialogs/GtfsImport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gtfs/GtfsFeed.h"
#include "platform/Text.h"
#include "ui/Icons.h"
#include "ui/QtText.h"

namespace tablo {

namespace {

// Column indices of the route list; ColNumber also carries each row's check box.
enum TColumn { ColNumber, ColName, ColDirections, ColTrips, ColStops };

}  // namespace

TfrmGtfsImport::TfrmGtfsImport(TBusStopsDB& db, const std::filesystem::path& workDir, QWidget* parent)
    : QDialog(parent), db_(db), workDir_(workDir) {
    setWindowTitle("Импорт GTFS");
    setObjectName("frmGtfsImport");
    resize(760, 560);
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel("Остановки и маршруты из открытых данных города (GTFS): архив .zip или папка с его "
                             "таблицами. Остановки добавятся в базу данных остановок, каждый выбранный маршрут "
                             "станет файлом маршрута в рабочей папке.",
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* source = new QHBoxLayout;
    edFeed_ = new QLineEdit(this);
    edFeed_->setObjectName("edFeed");
    edFeed_->setReadOnly(true);
    edFeed_->setPlaceholderText("Выберите файл или папку GTFS");
    auto* btnFile = new QPushButton(EditorIcon("document-open"), "Файл...", this);
    btnFile->setObjectName("btnFile");
    auto* btnFolder = new QPushButton(EditorIcon("folder-open"), "Папка...", this);
    btnFolder->setObjectName("btnFolder");
    source->addWidget(edFeed_, 1);
    source->addWidget(btnFile);
    source->addWidget(btnFolder);
    layout->addLayout(source);

    auto* listHead = new QHBoxLayout;
    listHead->addWidget(new QLabel("Маршруты:", this));
    listHead->addStretch();
    auto* btnAll = new QPushButton("Выбрать все", this);
    auto* btnNone = new QPushButton("Снять выбор", this);
    listHead->addWidget(btnAll);
    listHead->addWidget(btnNone);
    layout->addLayout(listHead);
    routes_ = new QTreeWidget(this);
    routes_->setObjectName("lvRoutes");
    routes_->setRootIsDecorated(false);
    routes_->setHeaderLabels({"Номер", "Название", "Направлений", "Рейсов", "Остановок"});
    routes_->header()->setStretchLastSection(false);
    routes_->header()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    routes_->setColumnWidth(ColNumber, 90);
    layout->addWidget(routes_, 2);

    chkOverwrite_ = new QCheckBox("Заменять существующие файлы маршрутов", this);
    chkOverwrite_->setObjectName("chkOverwrite");
    chkProject_ = new QCheckBox("Добавить маршруты в проект отдельной группой", this);
    chkProject_->setObjectName("chkProject");
    chkProject_->setChecked(true);
    layout->addWidget(chkOverwrite_);
    layout->addWidget(chkProject_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("pbImport");
    progress_->setVisible(false);
    layout->addWidget(progress_);
    lbStatus_ = new QLabel(this);
    lbStatus_->setObjectName("lbStatus");
    lbStatus_->setWordWrap(true);
    layout->addWidget(lbStatus_);
    report_ = new QPlainTextEdit(this);
    report_->setObjectName("edReport");
    report_->setReadOnly(true);
    report_->setVisible(false);
    layout->addWidget(report_, 1);

    auto* buttons = new QDialogButtonBox(this);
    btnImport_ = buttons->addButton("Импортировать", QDialogButtonBox::AcceptRole);
    btnImport_->setObjectName("btnImport");
    btnImport_->setDefault(true);
    btnClose_ = buttons->addButton("Отмена", QDialogButtonBox::RejectRole);
    btnClose_->setObjectName("btnClose");
    layout->addWidget(buttons);

    // Does nothing while ChooseFile is unset. An empty answer counts as a cancel and keeps the
    // current feed.
    connect(btnFile, &QPushButton::clicked, this, [this] {
        if (!ChooseFile) return;
        const QString file = ChooseFile(QString::fromStdString(workDir_.string()));
        if (!file.isEmpty()) LoadFeed(file);
    });
    connect(btnFolder, &QPushButton::clicked, this, [this] {
        if (!ChooseFolder) return;
        const QString folder = ChooseFolder(QString::fromStdString(workDir_.string()));
        if (!folder.isEmpty()) LoadFeed(folder);
    });
    connect(btnAll, &QPushButton::clicked, this, [this] { ChooseAll(true); });
    connect(btnNone, &QPushButton::clicked, this, [this] { ChooseAll(false); });
    // Every check toggle reaches here, so the Import button follows the choice.
    connect(routes_, &QTreeWidget::itemChanged, this, [this] { UpdateButtons(); });
    // "Импортировать" runs the import in the dialog; once done, the button closes it.
    connect(btnImport_, &QPushButton::clicked, this, [this] {
        // Only a successful Import sets imported_, so after that the same button accepts instead
        // of importing a second time.
        if (imported_)
            accept();
        else
            Import();
    });
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
    UpdateButtons();
}

TfrmGtfsImport::~TfrmGtfsImport() = default;

// The feed is read under a wait cursor, any std::exception becomes error text, and the cursor is
// restored right after. The path is shown and the old list cleared even when reading fails. In
// that case feed_ becomes the empty pointer, so a failed load also drops the previous feed and
// disables import.
bool TfrmGtfsImport::LoadFeed(const QString& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<TGtfsFeed> feed;
    QString error;
    try {
        feed = std::make_unique<TGtfsFeed>(TGtfsFeed::Load(PathOf(path)));
    } catch (const std::exception& e) {
        error = FromUtf8(e.what());
    }
    QApplication::restoreOverrideCursor();
    edFeed_->setText(path);
    routes_->clear();
    feed_ = std::move(feed);
    if (!feed_) {
        lbStatus_->setText("Данные GTFS не прочитаны: " + error);
        UpdateButtons();
        return false;
    }
    groupName_ = GtfsGroupName(*feed_);
    for (const TGtfsRoute& r : feed_->Routes()) {
        auto* item = new QTreeWidgetItem(routes_);
        item->setText(ColNumber, FromCp1251(r.shortName));
        item->setText(ColName, FromCp1251(r.longName));
        item->setText(ColDirections, QString::number(r.directions));
        item->setText(ColTrips, QString::number(r.trips));
        item->setText(ColStops, QString::number(r.stops));
        // Routes with trips start checked. A route with no trips is unchecked and disabled, so
        // ChooseAll cannot select it either.
        item->setCheckState(ColNumber, r.trips > 0 ? Qt::Checked : Qt::Unchecked);
        if (r.trips == 0) item->setDisabled(true);
    }
    // For example "Маршрутов: 12, остановок: 340", prefixed with the agency name and a period when
    // the feed has one.
    QString status = QString("Маршрутов: %1, остановок: %2").arg(feed_->Routes().size()).arg(feed_->Stops().size());
    if (!feed_->AgencyName().empty()) status = FromCp1251(feed_->AgencyName()) + ". " + status;
    lbStatus_->setText(status);
    UpdateButtons();
    return true;
}

// Disabled rows are skipped. Each change fires itemChanged, which updates the buttons.
void TfrmGtfsImport::ChooseAll(bool on) {
    for (int i = 0; i < routes_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = routes_->topLevelItem(i);
        if (!item->isDisabled()) item->setCheckState(ColNumber, on ? Qt::Checked : Qt::Unchecked);
    }
}

// Row i is read as Routes()[i]. This works because rows are added in the feed's order and the
// list's sorting stays off; changing either breaks the mapping. Without a feed the result is
// empty.
std::vector<std::string> TfrmGtfsImport::ChosenRoutes() const {
    std::vector<std::string> chosen;
    if (!feed_) return chosen;
    for (int i = 0; i < routes_->topLevelItemCount(); ++i)
        if (routes_->topLevelItem(i)->checkState(ColNumber) == Qt::Checked)
            chosen.push_back(feed_->Routes()[static_cast<size_t>(i)].shortName);
    return chosen;
}

// Still editable after the import, so the caller reads it once the dialog returns.
bool TfrmGtfsImport::AddToProject() const { return chkProject_->isChecked(); }

bool TfrmGtfsImport::Import() {
    const std::vector<std::string> chosen = ChosenRoutes();
    // Returns false without touching anything when there is no feed, nothing is checked, or the
    // import already ran.
    if (!feed_ || chosen.empty() || imported_) return false;
    TGtfsImportOptions options;
    options.routes = chosen;
    options.overwrite = chkOverwrite_->isChecked();
    progress_->setVisible(true);
    progress_->setValue(0);
    options.progress = [this](int done, int total) {
        // A total of 0 would give a 0..0 range, which QProgressBar shows as busy, so at least 1
        // keeps a normal bar. processEvents repaints the bar while keeping clicks and keys out
        // until the import returns.
        progress_->setMaximum(std::max(total, 1));
        progress_->setValue(done);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    try {
        result_ = ImportGtfs(*feed_, db_, workDir_, options);
        imported_ = true;
    } catch (const TGtfsRouteFileExists& e) {
        error = FromUtf8(e.what()) + ". Чтобы заменить файлы маршрутов, отметьте «" + chkOverwrite_->text() + "».";
    } catch (const std::exception& e) {
        error = "Ничего не записано: " + FromUtf8(e.what());
    }
    QApplication::restoreOverrideCursor();
    progress_->setVisible(false);
    // On failure the status line shows the error and the dialog stays open for another try, for
    // example after ticking the overwrite box.
    if (!imported_) {
        lbStatus_->setText(error);
        return false;
    }
    ShowResult();
    return true;
}

void TfrmGtfsImport::ShowResult() {
    QStringList lines;
    lines << QString("Остановок добавлено: %1, объединено с другими: %2, пунктов добавлено к остановкам базы: %3")
                 .arg(result_.stopsAdded)
                 .arg(result_.stopsMerged)
                 .arg(result_.pointsAdded);
    lines << QString("Файлов маршрутов записано: %1").arg(result_.routes.size());
    // One line per written route: its number, its name, the file name without its folder, and the
    // two values of r.stops.
    for (const TGtfsRouteFile& r : result_.routes)
        lines << QString("  %1 «%2» — %3 (остановок: %4 и %5)")
                     .arg(FromCp1251(r.number), FromCp1251(r.name), QFileInfo(NativeText(r.file)).fileName())
                     .arg(r.stops[0])
                     .arg(r.stops[1]);
    if (!result_.renamed.empty()) {
        lines << "Одноимённые остановки далеко друг от друга получили разные названия:";
        for (const TGtfsRenamedStop& s : result_.renamed)
            lines << "  " + FromCp1251(s.feedName) + " → " + FromCp1251(s.newName);
    }
    if (!result_.replacedLetters.empty()) {
        lines << "Буквы, которых нет в кодовой странице табло, заменены:";
        for (const std::string& letter : result_.replacedLetters) lines << "  " + FromCp1251(letter);
    }
    if (!result_.notes.empty()) {
        lines << "Замечания:";
        for (const std::string& note : result_.notes) lines << "  " + FromCp1251(note);
    }
    report_->setPlainText(lines.join("\n"));
    report_->setVisible(true);
    lbStatus_->setText("Импорт выполнен: база данных остановок сохранена, маршруты записаны в рабочую папку.");
    btnImport_->setText("Готово");
    // btnClose_ is hidden here. The loop below also disables it, together with the file, folder
    // and select buttons, because findChildren searches all descendants.
    btnClose_->setVisible(false);
    // The feed and the choice are done with; whether the routes go into the project can still change.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button != btnImport_) button->setEnabled(false);
    routes_->setEnabled(false);
    chkOverwrite_->setEnabled(false);
    // Keeps the main button enabled through the imported_ branch, whatever is checked.
    UpdateButtons();
}

void TfrmGtfsImport::UpdateButtons() {
    // Always enabled after an import. Before one, it needs a feed and at least one checked row,
    // which ChosenRoutes finds by walking every row.
    btnImport_->setEnabled(imported_ || (feed_ && !ChosenRoutes().empty()));
}

}  // namespace tablo
