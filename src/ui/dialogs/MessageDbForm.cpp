#include "ui/dialogs/MessageDbForm.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <set>

#include "routedata/MessageDB.h"
#include "ui/QtText.h"
#include "ui/dialogs/DialogButtons.h"

namespace tablo {

namespace {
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
    layout->addWidget(lbMessages_);
    AddOkCancel(this);

    std::set<std::string> ticked, known;
    for (const std::string& m : chosen) ticked.insert(GuidOf(m));
    for (int i = 0; i < db.Count(); ++i) forms_.push_back(db.At(i).TextForm());
    for (const std::string& f : forms_) known.insert(GuidOf(f));
    for (const std::string& m : chosen)
        if (!known.count(GuidOf(m))) forms_.push_back(m);
    for (const std::string& f : forms_) {
        const auto element = TMessageElement::Parse(f);
        auto* item = new QListWidgetItem(FromCp1251(element ? element->Text : f), lbMessages_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked.count(GuidOf(f)) ? Qt::Checked : Qt::Unchecked);
    }
}

std::vector<std::string> TMessageDbForm::Chosen() const {
    std::vector<std::string> out;
    for (int i = 0; i < lbMessages_->count(); ++i)
        if (lbMessages_->item(i)->checkState() == Qt::Checked) out.push_back(forms_[static_cast<size_t>(i)]);
    return out;
}

}  // namespace tablo
