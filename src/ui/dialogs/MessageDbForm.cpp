/*
 * Implements the message list dialog around a vector of entries that is the working copy. Each
 * change is built as a new vector and pushed through Change as a snapshot undo step: a tick, a
 * typed text, an added message or a deleted one. The step's callback calls Put, which rewrites the
 * list items from the vector under filling_ and then refreshes the text field through
 * ShowSelected. Nothing outside the dialog changes until SaveMessages, which RunMessages calls
 * only after "Ок".
 */
#include "ui/dialogs/MessageDbForm.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <set>

#include "core/Setup.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "routedata/MessageDB.h"
#include "startup/Startup.h"
#include "ui/QtText.h"
#include "ui/commands/SnapshotCommand.h"
#include "ui/dialogs/DialogButtons.h"

namespace tablo {

namespace {
// Typing in one message is one undo step; the step ids of the messages' texts start here.
constexpr int kTextMerge = 1000;

// Messages are matched by the first 38 characters of their element text; a shorter string is its
// own key.
std::string GuidOf(const std::string& textForm) { return textForm.substr(0, 38); }

}  // namespace

TMessageDbForm::TMessageDbForm(const TMessageDB& db, const std::vector<std::string>& chosen, QWidget* parent)
    : QDialog(parent) {
    setObjectName("MessageDbForm");
    setWindowTitle("Текстовые сообщения");
    setMinimumSize(480, 350);
    auto* layout = new QVBoxLayout(this);
    lbMessages_ = new QListWidget(this);
    lbMessages_->setObjectName("lbMessages");
    // Long messages wrap instead of running off to the right.
    lbMessages_->setWordWrap(true);
    lbMessages_->setResizeMode(QListView::Adjust);
    lbMessages_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(lbMessages_);
    layout->addWidget(new QLabel("Текст сообщения:", this));
    edText_ = new QLineEdit(this);
    edText_->setObjectName("edText");
    layout->addWidget(edText_);
    auto* row = new QHBoxLayout;
    auto* btnAdd = new QPushButton("Добавить", this);
    btnAdd->setObjectName("btnAdd");
    btnDelete_ = new QPushButton("Удалить", this);
    btnDelete_->setObjectName("btnDelete");
    row->addWidget(btnAdd);
    row->addWidget(btnDelete_);
    row->addStretch();
    layout->addLayout(row);
    QDialogButtonBox* buttons = AddOkCancel(this);
    OkButton(buttons)->setAutoDefault(false);
    AddUndoShortcuts(this, undo_);
    resize(600, 380);

    // The chosen messages by GUID; one the database lacks joins the list with its own text.
    std::set<std::string> ticked, known;
    // A database message is ticked when its GUID appears among the chosen texts, and known
    // collects every database GUID.
    for (const std::string& m : chosen) ticked.insert(GuidOf(m));
    for (int i = 0; i < db.Count(); ++i) {
        const TMessageElement& e = db.At(i);
        entries_.push_back({e.GUID, e.Text, ticked.count(GuidOf(e.TextForm())) > 0});
        known.insert(GuidOf(e.TextForm()));
    }
    // A chosen message is added only if it parses and its GUID is new to known. So a duplicate in
    // chosen appears once, and a text that does not parse is dropped.
    for (const std::string& m : chosen)
        if (const auto e = TMessageElement::Parse(m); e && known.insert(GuidOf(m)).second)
            entries_.push_back({e->GUID, e->Text, true});
    // The list is filled before any signal is connected and with no row selected, so the text
    // field and "Удалить" start disabled.
    Put(entries_);
    lbMessages_->setCurrentRow(-1);
    ShowSelected();

    connect(btnAdd, &QPushButton::clicked, this, &TMessageDbForm::AddMessage);
    connect(btnDelete_, &QPushButton::clicked, this, &TMessageDbForm::DeleteMessage);
    connect(lbMessages_, &QListWidget::currentRowChanged, this, &TMessageDbForm::ShowSelected);
    connect(lbMessages_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int i = lbMessages_->row(item);
        // Check-state changes made by Put are ignored, as is an item that is no longer in the
        // list.
        if (filling_ || i < 0) return;
        auto after = entries_;
        after[static_cast<size_t>(i)].ticked = item->checkState() == Qt::Checked;
        if (after != entries_)
            Change(after[static_cast<size_t>(i)].ticked ? "Выбор сообщения" : "Отказ от сообщения", after);
    });
    connect(edText_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int i = lbMessages_->currentRow();
        if (i < 0) return;
        auto after = entries_;
        after[static_cast<size_t>(i)].text = ToCp1251(text);
        // All typing in row i shares the id kTextMerge + i, for example 1003 for row 3, which
        // keeps it apart from typing in other rows.
        Change("Текст сообщения", after, kTextMerge + i);
    });
}

std::vector<std::string> TMessageDbForm::Chosen() const {
    std::vector<std::string> out;
    for (const TEntry& e : entries_)
        if (e.ticked) out.push_back(TMessageElement(e.text, e.guid).TextForm());
    return out;
}

void TMessageDbForm::AddMessage() {
    auto after = entries_;
    after.push_back({TGuid::New(), {}, false});
    Change("Новое сообщение", after);
    // Selecting the new last row shows its empty text in the field, which then takes the focus.
    lbMessages_->setCurrentRow(lbMessages_->count() - 1);
    edText_->setFocus();
}

void TMessageDbForm::DeleteMessage() {
    const int i = lbMessages_->currentRow();
    if (i < 0) return;
    auto after = entries_;
    after.erase(after.begin() + i);
    Change("Удаление сообщения", after);
    // Put keeps the old row index, which would now point at the next message; clearing it leaves
    // nothing selected.
    lbMessages_->setCurrentRow(-1);
}

bool TMessageDbForm::SaveMessages(TStartup& app, TReporter& reporter) const {
    TMessageDB saved;
    // The file is written from a separate database first. The program's database is cleared and
    // refilled only after the save succeeded.
    for (const TEntry& e : entries_) saved.Add(std::make_unique<TMessageElement>(e.text, e.guid));
    try {
        saved.Save(JoinPath(app.Setup().WorkDir, "messages.db"));
    } catch (const TError& e) {
        reporter.Error(e.what());
        return false;
    }
    TMessageDB& db = app.Messages();
    db.Clear();
    // Each database owns its elements through unique_ptr, so the elements are built again for this
    // one.
    for (const TEntry& e : entries_) db.Add(std::make_unique<TMessageElement>(e.text, e.guid));
    return true;
}

void TMessageDbForm::Change(const QString& what, const std::vector<TEntry>& after, int mergeId) {
    // Every change except typing keeps the default mergeId of -1.
    undo_.push(new TSnapshotCommand<std::vector<TEntry>>(
        what, entries_, after, [this](const std::vector<TEntry>& v) { Put(v); }, mergeId));
}

// Shows a value of the working copy: the list keeps its selected row where it still exists.
void TMessageDbForm::Put(const std::vector<TEntry>& entries) {
    // entries_ is set first, so ShowSelected and the signal handlers see the new copy.
    entries_ = entries;
    filling_ = true;
    const int row = lbMessages_->currentRow();
    // Surplus items are deleted from the end and existing items are reused, which keeps the
    // selected row in place. Only new items need the check-box flag.
    while (lbMessages_->count() > static_cast<int>(entries_.size()))
        delete lbMessages_->takeItem(lbMessages_->count() - 1);
    for (size_t i = 0; i < entries_.size(); ++i) {
        QListWidgetItem* item = lbMessages_->item(static_cast<int>(i));
        if (!item) {
            item = new QListWidgetItem(lbMessages_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
        item->setText(FromCp1251(entries_[i].text));
        item->setCheckState(entries_[i].ticked ? Qt::Checked : Qt::Unchecked);
    }
    // A row that no longer exists becomes no selection; for example, row 4 is dropped once the
    // list has 4 items.
    lbMessages_->setCurrentRow(row < lbMessages_->count() ? row : -1);
    filling_ = false;
    // ShowSelected is called even when the row did not change, because its text may have changed.
    ShowSelected();
}

void TMessageDbForm::ShowSelected() {
    const int i = lbMessages_->currentRow();
    // The row is also checked against entries_, not only against the list.
    const bool any = i >= 0 && i < static_cast<int>(entries_.size());
    const QString text = any ? FromCp1251(entries_[static_cast<size_t>(i)].text) : QString();
    // The text is compared first so that the field being typed in keeps its cursor. setText does
    // not emit textEdited, so this makes no undo step.
    if (edText_->text() != text) edText_->setText(text);
    edText_->setEnabled(any);
    btnDelete_->setEnabled(any);
}

bool RunMessages(QWidget* parent, TStartup& app, TReporter& reporter, std::vector<std::string>& chosen) {
    TMessageDbForm form(app.Messages(), chosen, parent);
    // chosen is replaced only when the dialog was accepted and the save worked.
    if (form.exec() != QDialog::Accepted || !form.SaveMessages(app, reporter)) return false;
    chosen = form.Chosen();
    return true;
}

}  // namespace tablo
