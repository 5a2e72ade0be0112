/*
 * Holds the route parameters and the dialog that edits them. TRouteParams::Of reads a route's
 * number, name, passage 0 names, city text and colours. ApplyTo writes them back, giving passage 1
 * the names swapped, and marks the route modified only when a before/after snapshot differs. The
 * dialog builds its widgets, fills them while filling_ is set, and only then connects the edit
 * handlers. Params() lays the current field values over the start_ copy. The name field's limit
 * follows the number's length, and the name picture follows whichever of the six name fields last
 * took the focus.
 */
#include "ui/dialogs/BusNum.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "routedata/Route.h"
#include "ui/QtText.h"
#include "ui/dialogs/ColorConfig.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/widgets/AltLineEdit.h"
#include "ui/widgets/ColorsPreview.h"
#include "ui/widgets/NamePreview.h"

namespace tablo {
namespace {

// "1 символ", "2 символа", "5 символов".
QString Characters(int n) {
    // Picks the Russian plural from the last two digits: 12 gives "символов" (11–14 win over
    // units), 21 gives "символ", 23 gives "символа", 111 gives "символов", 25 gives "символов".
    const int tens = n % 100, units = n % 10;
    const char* word = (tens >= 11 && tens <= 14)   ? "символов"
                       : units == 1                 ? "символ"
                       : (units >= 2 && units <= 4) ? "символа"
                                                    : "символов";
    return QString("%1 %2").arg(n).arg(word);
}

// The text cut to limit characters, without a lone Alt marker left at the end.
QString Cut(const QString& text, int limit) {
    // A negative limit is clamped to 0, so the result is then empty.
    QString cut = text.left(std::max(0, limit));
    // Only a cut that dropped characters is trimmed. With M as the marker, "abMc" cut to 3 gives
    // "abM" and then "ab". A marker that ends the uncut text stays.
    if (cut.size() < text.size() && cut.endsWith(TAltLineEdit::kMarker)) cut.chop(1);
    return cut;
}

}  // namespace

// Only passage 0 is read. Passage 1's names are not kept here, because ApplyTo rebuilds them from
// first and last.
TRouteParams TRouteParams::Of(const TRoute& route) {
    TRouteParams p;
    p.number = route.Number();
    p.name = route.Name();
    for (int lang = 0; lang < TLangStrings::kCount; ++lang) {
        p.first[lang] = route.Passage(0).First.Get(lang);
        p.last[lang] = route.Passage(0).Last.Get(lang);
    }
    p.spCity = route.SpCity;
    p.color0 = route.Color0();
    p.color1 = route.Color1();
    for (int slot = 0; slot < kBoardCount; ++slot) p.boardColors[slot] = route.BoardColor(slot);
    return p;
}

void TRouteParams::ApplyTo(TRoute& route, const DeviceProfile& profile) const {
    // Everything the parameters reach, before and after, to tell whether the route changed.
    auto state = [&route] { return std::make_tuple(Of(route), route.Passage(1).First, route.Passage(1).Last); };
    const auto before = state();
    route.SetNumber(number);
    route.SetName(name);
    for (int lang = 0; lang < TLangStrings::kCount; ++lang) {
        route.Passage(0).First.Set(lang, first[lang]);
        route.Passage(0).Last.Set(lang, last[lang]);
        // Passage 1 runs the other way. Its start takes passage 0's end name and its end takes
        // passage 0's start name.
        route.Passage(1).First.Set(lang, last[lang]);
        route.Passage(1).Last.Set(lang, first[lang]);
    }
    route.SpCity = spCity;
    // The colour setters mark the route modified even for the same value: only changes are written.
    if (profile.UseSofits > 0) {
        if (route.Color0() != color0) route.SetColor0(color0);
        if (route.Color1() != color1) route.SetColor1(color1);
    }
    for (int slot = 0; slot < kBoardCount; ++slot)
        if (route.BoardColor(slot) != boardColors[slot]) route.SetBoardColor(slot, boardColors[slot]);
    // Setting the same texts back changes no snapshot, so an apply with nothing edited leaves the
    // route unmarked.
    if (state() != before) route.SetModified();
}

TfrmBusNum::TfrmBusNum(const TRouteParams& params, const DeviceProfile& profile, const TFontsLib& fonts, int nameLimit,
                       QWidget* parent)
    : QDialog(parent),
      profile_(profile),
      fonts_(fonts),
      deviceNameLimit_(nameLimit),
      start_(params),
      boardColors_(params.boardColors) {
    setObjectName("frmBusNum");
    setWindowTitle("Параметры маршрута");
    auto* layout = new QVBoxLayout(this);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    // ---- Number and name ----
    auto* top = new QGridLayout;
    top->addWidget(new QLabel("Номер маршрута:", this), 0, 0);
    edNumber_ = new QLineEdit(this);
    edNumber_->setObjectName("edNumber");
    edNumber_->setMaxLength(kNumberLength);
    edNumber_->setMaximumWidth(90);
    top->addWidget(edNumber_, 0, 1, Qt::AlignLeft);
    top->addWidget(new QLabel("Название маршрута:", this), 1, 0);
    edName_ = new TAltLineEdit(this);
    edName_->setObjectName("edName");
    edName_->setFont(fixed);
    top->addWidget(edName_, 1, 1);
    lbNameLimit_ = new QLabel(this);
    lbNameLimit_->setObjectName("lbNameLimit");
    top->addWidget(lbNameLimit_, 2, 1);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);

    // ---- Start and end names ----
    auto* names = new QGroupBox("Начальная и конечная остановки", this);
    names->setObjectName("gbNames");
    auto* grid = new QGridLayout(names);
    grid->addWidget(new QLabel("Начальная", names), 0, 1);
    grid->addWidget(new QLabel("Конечная", names), 0, 2);
    const QString altTip = "Alt + клавиша вставляет букву, которой нет в Windows-1251 (её Alt-символ шрифта)";
    auto nameField = [&](const QString& objectName) {
        auto* field = new TAltLineEdit(names);
        field->setObjectName(objectName);
        field->setFont(fixed);
        field->setToolTip(altTip);
        // The dialog filters these fields so that eventFilter sees their FocusIn and moves the
        // name picture to them.
        field->installEventFilter(this);
        return field;
    };
    for (int lang = 0; lang < TLangStrings::kCount; ++lang) {
        grid->addWidget(new QLabel(QString("Язык %1").arg(lang + 1), names), lang + 1, 0);
        edFirst_[lang] = nameField(QString("edFirst%1").arg(lang));
        edLast_[lang] = nameField(QString("edLast%1").arg(lang));
        grid->addWidget(edFirst_[lang], lang + 1, 1);
        grid->addWidget(edLast_[lang], lang + 1, 2);
    }
    imgName_ = new QLabel(names);
    imgName_->setObjectName("imgName");
    imgName_->setMinimumHeight(kNameCellHeight + 4);
    imgName_->setToolTip("Название шрифтом табло");
    grid->addWidget(imgName_, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(names);

    // ---- Sections, city, colours ----
    auto* more = new QGridLayout;
    auto* lbSofits = new QLabel("Софиты:", this);
    lbSofits->setObjectName("lbSofits");
    more->addWidget(lbSofits, 0, 0);
    auto sectionList = [&](const char* objectName, int position) {
        auto* list = new QComboBox(this);
        list->setObjectName(objectName);
        list->addItems(SectionColorNames());
        // A stored index past the end of the colour list falls back to the first entry.
        list->setCurrentIndex(position < list->count() ? position : 0);
        return list;
    };
    cbColor0_ = sectionList("cbColor0", params.color0);
    cbColor1_ = sectionList("cbColor1", params.color1);
    auto* sections = new QHBoxLayout;
    sections->addWidget(cbColor0_);
    sections->addWidget(cbColor1_);
    sections->addStretch();
    more->addLayout(sections, 0, 1);
    // Hidden lists also mean Params() keeps start_'s colours, because it only reads the lists when
    // UseSofits is above 0.
    const bool useSofits = profile.UseSofits > 0;
    for (QWidget* w :
         {static_cast<QWidget*>(lbSofits), static_cast<QWidget*>(cbColor0_), static_cast<QWidget*>(cbColor1_)})
        w->setVisible(useSofits);
    auto* lbSpCity = new QLabel("Говорящий город:", this);
    lbSpCity->setObjectName("lbSpCity");
    more->addWidget(lbSpCity, 1, 0);
    edSpCity_ = new QLineEdit(this);
    edSpCity_->setObjectName("edSpCity");
    edSpCity_->setMaxLength(kSpCityLength);
    more->addWidget(edSpCity_, 1, 1);
    lbSpCity->setVisible(profile.UseSpCity);
    edSpCity_->setVisible(profile.UseSpCity);
    more->setColumnStretch(1, 1);
    layout->addLayout(more);

    pnlColors_ = new QWidget(this);
    pnlColors_->setObjectName("pnlColors");
    auto* colors = new QHBoxLayout(pnlColors_);
    colors->setContentsMargins(0, 0, 0, 0);
    sample_ = new TColorsPreview(pnlColors_);
    sample_->setObjectName("imgColors");
    sample_->SetText("Рыбацкое");
    sample_->SetNumber("27");
    sample_->SetSofitProportion(0.625);
    colors->addWidget(sample_, 1);
    auto* btnColors = new QPushButton("Цвета", pnlColors_);
    btnColors->setObjectName("btnColors");
    btnColors->setAutoDefault(false);
    colors->addWidget(btnColors, 0, Qt::AlignVCenter);
    layout->addWidget(pnlColors_);
    // The loop ends at the first active colour board that is not an interior board. With none,
    // sampleSlot_ stays -1 and the colour row is hidden.
    for (int slot = 0; slot < kBoardCount && sampleSlot_ < 0; ++slot) {
        const TBoardProfile& board = profile.Boards[slot];
        if (board.Active() && board.Color && !board.IsInner) sampleSlot_ = slot;
    }
    pnlColors_->setVisible(sampleSlot_ >= 0);

    AddOkCancel(this);

    // ---- Filling ----
    filling_ = true;
    edNumber_->setText(FromCp1251(params.number));
    // A stored name longer than the number leaves room for is shown whole; typing may not lengthen it.
    const QString name = FromCp1251(params.name);
    // The cap is min(22, max(NameLimit, stored length)). With number "27" the limit is 17: a
    // 20-character stored name gets 20, a 12-character one gets 17, and a 25-character one gets
    // 22, so QLineEdit truncates it to 22.
    edName_->setMaxLength(std::min<int>(kNameLength, std::max<int>(NameLimit(), static_cast<int>(name.size()))));
    edName_->setText(name);
    for (int lang = 0; lang < TLangStrings::kCount; ++lang) {
        edFirst_[lang]->setText(FromCp1251(params.first[lang]));
        edLast_[lang]->setText(FromCp1251(params.last[lang]));
    }
    edSpCity_->setText(FromCp1251(params.spCity));
    filling_ = false;
    // DrawName dereferences shownName_, so it has to be set before the first drawing.
    shownName_ = edFirst_[0];
    ShowNameLimit();
    DrawName();
    DrawColors();

    // ---- Wiring ----
    connect(edNumber_, &QLineEdit::textChanged, this, [this] { NumberEdited(); });
    connect(edName_, &QLineEdit::textChanged, this, [this] { NameEdited(); });
    for (int lang = 0; lang < TLangStrings::kCount; ++lang)
        for (TAltLineEdit* field : {edFirst_[lang], edLast_[lang]})
            connect(field, &QLineEdit::textChanged, this, [this, field] {
                if (field == shownName_) DrawName();
            });
    connect(cbColor0_, &QComboBox::currentIndexChanged, this, &TfrmBusNum::DrawColors);
    connect(cbColor1_, &QComboBox::currentIndexChanged, this, &TfrmBusNum::DrawColors);
    connect(btnColors, &QPushButton::clicked, this, &TfrmBusNum::ChooseColors);
}

TfrmBusNum::~TfrmBusNum() = default;

TRouteParams TfrmBusNum::Params() const {
    // Starting from start_ keeps the values no widget edits, such as the colours when the section
    // lists are hidden.
    TRouteParams p = start_;
    p.number = ToCp1251(edNumber_->text());
    p.name = ToCp1251(edName_->text());
    for (int lang = 0; lang < TLangStrings::kCount; ++lang) {
        p.first[lang] = ToCp1251(edFirst_[lang]->text());
        p.last[lang] = ToCp1251(edLast_[lang]->text());
    }
    p.spCity = ToCp1251(edSpCity_->text());
    if (profile_.UseSofits > 0) {
        // currentIndex is -1 for a list with no selection, so it becomes 0 before the narrowing
        // cast.
        p.color0 = static_cast<uint8_t>(std::max(0, cbColor0_->currentIndex()));
        p.color1 = static_cast<uint8_t>(std::max(0, cbColor1_->currentIndex()));
    }
    p.boardColors = boardColors_;
    return p;
}

// Number "27" leaves 17, and a four-character number leaves 15. kNumberLength keeps the result at
// or above 15.
int TfrmBusNum::NameLimit() const { return kNumberAndName - static_cast<int>(edNumber_->text().size()); }

void TfrmBusNum::NumberEdited() {
    // CutName's own setText emits textChanged again. The guard stops that from re-entering.
    if (filling_) return;
    CutName();
}

void TfrmBusNum::NameEdited() {
    if (filling_) return;
    CutName();
}

void TfrmBusNum::CutName() {
    // Only an edit cuts: a stored name longer than the limit stays whole until the user changes the
    // number or the name.
    const int limit = NameLimit();
    const QString text = edName_->text();
    // Cut may drop one more character for a trailing marker, so the text can end shorter than
    // limit.
    if (text.size() > limit) {
        filling_ = true;
        edName_->setText(Cut(text, limit));
        filling_ = false;
    }
    // After the first edit, the allowance a long stored name had at construction is replaced by
    // the plain limit.
    edName_->setMaxLength(limit);
    ShowNameLimit();
}

void TfrmBusNum::ShowNameLimit() {
    lbNameLimit_->setVisible(deviceNameLimit_ > 0);
    if (deviceNameLimit_ <= 0) return;
    // The length is counted on the Windows-1251 text as it will be stored, not on the QString.
    const int length = static_cast<int>(ToCp1251(edName_->text()).size());
    QString text = "на табло: " + Characters(deviceNameLimit_);
    // Device limit 15 and 18 characters gives "на табло: 15 символов, лишних символов: 3" in red.
    // The name is only marked, not cut.
    if (length > deviceNameLimit_) {
        text += QString(", лишних символов: %1").arg(length - deviceNameLimit_);
        lbNameLimit_->setStyleSheet("color: #b00000;");
    } else {
        lbNameLimit_->setStyleSheet({});
    }
    lbNameLimit_->setText(text);
}

void TfrmBusNum::ShowNameOf(TAltLineEdit* field) {
    if (!field) return;
    shownName_ = field;
    DrawName();
}

void TfrmBusNum::DrawName() {
    const QImage picture = NamePicture(fonts_, ToCp1251(shownName_->text()), palette());
    // A null picture from NamePicture clears the label rather than keeping the previous image.
    imgName_->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

// Going through Params() means the current list choice is used, or the starting colour when the
// lists are hidden.
QColor TfrmBusNum::LeftColor() const { return SectionColor(Params().color0); }
QColor TfrmBusNum::RightColor() const { return SectionColor(Params().color1); }

void TfrmBusNum::DrawColors() {
    if (sampleSlot_ < 0) return;
    using K = TColorsPreview::TSofitKind;
    const TBoardProfile& board = profile_.Boards[sampleSlot_];
    // The kind is None without sections, Number for a board with NumberSofit, and Standart
    // otherwise.
    sample_->SetSofitKind(profile_.UseSofits == 0 ? K::None : board.NumberSofit ? K::Number : K::Standart);
    sample_->SetBoardColor(boardColors_[sampleSlot_]);
    sample_->SetLeftColor(LeftColor());
    sample_->SetRightColor(RightColor());
}

void TfrmBusNum::ChooseColors() {
    // The colour dialog works on a copy. boardColors_ changes only when it returns "Ок".
    TfrmColorConfig dialog(profile_, boardColors_, LeftColor(), RightColor(), this);
    // When set, the hook replaces exec(), so a test can answer without a modal loop.
    const bool ok = RunColorConfig ? RunColorConfig(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok) return;
    boardColors_ = dialog.Colors();
    DrawColors();
}

bool TfrmBusNum::eventFilter(QObject* watched, QEvent* event) {
    // Focus into any of the six name fields switches the picture. The event still goes on to
    // QDialog.
    if (event->type() == QEvent::FocusIn)
        for (int lang = 0; lang < TLangStrings::kCount; ++lang)
            for (TAltLineEdit* field : {edFirst_[lang], edLast_[lang]})
                if (watched == field) ShowNameOf(field);
    return QDialog::eventFilter(watched, event);
}

void TfrmBusNum::changeEvent(QEvent* event) {
    // NamePicture draws with palette(), so the name is redrawn when the window becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) DrawName();
    QDialog::changeEvent(event);
}

}  // namespace tablo
