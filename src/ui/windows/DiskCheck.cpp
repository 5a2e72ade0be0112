/*
 * Shows a flash-disk check report in a dialog. Show stores the report, resets the findings model
 * from it, and derives the summary, icon, folder line and which widgets are visible. The table
 * reads the findings through a filter proxy, so Selected maps the proxy's current row back to the
 * model before fetching a finding. Recheck runs the check callback again and hands its report to
 * Show. Opening a route depends on the owner setting OpenPlace (and optionally CanOpen), and
 * UpdateButtons re-evaluates both buttons after each report, filter toggle or change of current
 * row.
 */
#include "ui/windows/DiskCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

#include "ui/Icons.h"
#include "ui/QtText.h"
#include "ui/models/DiskFindingsModel.h"

namespace tablo {

// Unknown, and any value not listed in the switch, falls through to the "not recognised" text.
QString DiskLayoutText(TDiskLayout layout) {
    switch (layout) {
        case TDiskLayout::FullSet: return "папки групп и маршрутов с файлами событий";
        case TDiskLayout::TableSet: return "папки таблиц табло по номерам маршрутов";
        case TDiskLayout::RouteFiles: return "файлы маршрутов в папках групп";
        case TDiskLayout::PanelEvents: return "списки событий панелей";
        case TDiskLayout::Unknown: break;
    }
    return "файлы не распознаны";
}

// Only builds the widgets and wiring; nothing is shown in the summary or table until Show or
// Recheck is called.
TfrmDiskCheck::TfrmDiskCheck(const QString& folder, std::function<TVerifyReport()> check, QWidget* parent)
    : QDialog(parent), folder_(folder), check_(std::move(check)) {
    setWindowTitle("Проверка флэш-диска");
    setObjectName("frmDiskCheck");
    resize(900, 520);
    auto* layout = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    lbIcon_ = new QLabel(this);
    lbIcon_->setFixedSize(48, 48);
    head->addWidget(lbIcon_);
    auto* texts = new QVBoxLayout;
    lbSummary_ = new QLabel(this);
    lbSummary_->setObjectName("lbSummary");
    QFont big = lbSummary_->font();
    big.setPointSizeF(big.pointSizeF() * 1.25);
    big.setBold(true);
    lbSummary_->setFont(big);
    lbSummary_->setWordWrap(true);
    lbFolder_ = new QLabel(this);
    lbFolder_->setWordWrap(true);
    lbFolder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(lbSummary_);
    texts->addWidget(lbFolder_);
    head->addLayout(texts, 1);
    layout->addLayout(head);

    chkErrorsOnly_ = new QCheckBox("Только ошибки", this);
    chkErrorsOnly_->setObjectName("chkErrorsOnly");
    layout->addWidget(chkErrorsOnly_);

    // The filter sits between the model and the table, so table rows are proxy rows; the column
    // widths use the model's column numbers, which the proxy keeps.
    model_ = new TDiskFindingsModel(this);
    filter_ = new TDiskFindingsFilter(model_, this);
    table_ = new QTableView(this);
    table_->setObjectName("tblFindings");
    table_->setModel(filter_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(TDiskFindingsModel::ColFile, 170);
    table_->setColumnWidth(TDiskFindingsModel::ColWhat, 290);
    table_->setColumnWidth(TDiskFindingsModel::ColWhere, 230);
    layout->addWidget(table_, 1);

    auto* buttons = new QDialogButtonBox(this);
    btnOpen_ = buttons->addButton("Открыть маршрут", QDialogButtonBox::ActionRole);
    btnOpen_->setObjectName("btnOpen");
    btnOpen_->setIcon(EditorIcon("go-jump"));
    btnOpen_->setToolTip("Открыть редактор маршрута на остановке, к которой относится строка (двойной щелчок)");
    btnRecheck_ = buttons->addButton("Проверить снова", QDialogButtonBox::ActionRole);
    btnRecheck_->setObjectName("btnRecheck");
    btnRecheck_->setIcon(EditorIcon("view-refresh"));
    QPushButton* close = buttons->addButton("Закрыть", QDialogButtonBox::RejectRole);
    close->setObjectName("btnClose");
    layout->addWidget(buttons);

    // Hiding warnings can remove the current row from view, so the buttons are re-evaluated after
    // the filter changes.
    connect(chkErrorsOnly_, &QCheckBox::toggled, this, [this](bool on) {
        filter_->SetErrorsOnly(on);
        UpdateButtons();
    });
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateButtons(); });
    // A double click or Enter on a row opens it just as the button does.
    connect(table_, &QTableView::activated, this, [this] { OpenSelected(); });
    connect(btnOpen_, &QPushButton::clicked, this, [this] { OpenSelected(); });
    connect(btnRecheck_, &QPushButton::clicked, this, [this] { Recheck(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    UpdateButtons();
}

TfrmDiskCheck::~TfrmDiskCheck() = default;

void TfrmDiskCheck::Show(TVerifyReport report) {
    // The report is moved into the member first, because the model is given the address of
    // report_.disk and must see the copy the window keeps.
    report_ = std::move(report);
    model_->Reset(report_.findings, &report_.disk);
    const int errors = report_.Errors();
    const int warnings = report_.Warnings();
    QString summary;
    // Three summaries: no errors and no warnings; warnings only (for example 0 errors, 2 warnings
    // gives "предупреждений: 2"); or any error, which also shows the warning count.
    if (errors == 0 && warnings == 0)
        summary = "Ошибок нет: файлы можно записывать на флэш-диск";
    else if (errors == 0)
        summary = QString("Ошибок нет, предупреждений: %1 — проверьте зоны остановок").arg(warnings);
    else
        summary =
            QString("Ошибок: %1, предупреждений: %2 — не записывайте эти файлы на флэш-диск").arg(errors).arg(warnings);
    lbSummary_->setText(summary);
    // Errors outrank warnings for the icon; with neither, the "all good" emblem is used.
    const char* icon = errors ? "dialog-error" : warnings ? "dialog-warning" : "emblem-default";
    lbIcon_->setPixmap(EditorIcon(icon).pixmap(48, 48));
    lbFolder_->setText(QString("Папка: %1\nФайлы: %2").arg(folder_, DiskLayoutText(report_.disk.layout)));
    table_->setVisible(!report_.findings.empty());
    // The errors-only box is offered only when the report has both errors and warnings.
    chkErrorsOnly_->setVisible(errors && warnings);
    // Making the first visible row current lets "Открыть маршрут" act at once without a click.
    if (filter_->rowCount() > 0) table_->setCurrentIndex(filter_->index(0, 0));
    UpdateButtons();
}

bool TfrmDiskCheck::Recheck() {
    // With no check callback there is nothing to rerun, and the button is disabled by
    // UpdateButtons for the same reason.
    if (!check_) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool done = true;
    try {
        Show(check_());
    } catch (const std::exception& e) {
        // On failure the previous report stays in the table; only the summary text tells that the
        // check did not run.
        lbSummary_->setText("Проверка не выполнена: " + FromUtf8(e.what()));
        done = false;
    }
    QApplication::restoreOverrideCursor();
    return done;
}

const TDiskFinding* TfrmDiskCheck::Selected() const {
    // An invalid current index (no rows, or nothing chosen) maps to an invalid source index and
    // yields nullptr.
    const QModelIndex index = filter_->mapToSource(table_->currentIndex());
    return index.isValid() ? model_->FindingAt(index.row()) : nullptr;
}

bool TfrmDiskCheck::OpenSelected() {
    const TDiskFinding* f = Selected();
    // An unset CanOpen counts as permission; an unset OpenPlace or no selected finding refuses.
    if (!f || !OpenPlace || (CanOpen && !CanOpen(f->place))) return false;
    const TDiskPlace place = f->place;  // the report may be read again while the editor is open
    OpenPlace(place);
    return true;
}

void TfrmDiskCheck::UpdateButtons() {
    const TDiskFinding* f = Selected();
    // Enabled only for a finding with a non-negative group and route, with OpenPlace set and
    // CanOpen either unset or agreeing to the place.
    const bool can = f && OpenPlace && f->place.group >= 0 && f->place.route >= 0 && (!CanOpen || CanOpen(f->place));
    btnOpen_->setEnabled(can);
    btnRecheck_->setEnabled(static_cast<bool>(check_));
}

}  // namespace tablo
