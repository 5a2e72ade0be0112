/*
 * Edits one bus stop in a working copy: its names and sound files per language, a key-stop flag,
 * and a row of stop points with coordinates, description and zone radii. StartNew or StartEdit
 * loads work_ and resets the language and point tabs, then FillAll pushes the copy into the
 * fields. The field handlers write back into work_ only while filling_ is false, so fills made by
 * the code do not echo back. The language tab picks which name and sound the upper fields edit,
 * and the point tab picks which point the coordinate fields edit. Clipboard text can fill one
 * point or the whole stop, and accept checks the first-language name before closing.
 */
#include "ui/dialogs/BusName.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

#include "core/Setup.h"
#include "platform/Collation.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "routedata/BusStopsDB.h"
#include "routedata/StopEditing.h"
#include "ui/QtReporter.h"
#include "ui/QtText.h"
#include "ui/SimplePlayer.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/OpenSoundFile.h"
#include "ui/widgets/AltLineEdit.h"
#include "ui/widgets/AzimuthPicture.h"
#include "ui/widgets/NamePreview.h"

namespace tablo {
namespace {

// Upper bound in metres for both zone radius fields.
constexpr int kMaxRadius = 1000;

QSpinBox* NumberField(QWidget* parent, const char* name, int max) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    field->setRange(0, max);
    field->setMinimumWidth(80);
    return field;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // With autoDefault off, Enter in a text field does not press this button in place of the
    // dialog's OK.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TfrmBusName::TfrmBusName(const TBusStopsDB& db, const TSetup& setup, const TFontsLib& fonts, TSimplePlayer* player,
                         QWidget* parent)
    : QDialog(parent), db_(db), setup_(setup), fonts_(fonts), player_(player) {
    setObjectName("frmBusName");
    setWindowTitle("Редактирование остановки");
    auto* layout = new QVBoxLayout(this);

    // ---- Names and sounds ----
    auto* names = new QGroupBox("Название и реклама", this);
    names->setObjectName("gbName");
    auto* nameLayout = new QGridLayout(names);
    tabLang_ = new QTabBar(names);
    tabLang_->setObjectName("tabLang");
    // One tab per language; the tab index is the language index passed to work_'s name and sound
    // getters and setters.
    for (int i = 1; i <= 3; ++i) tabLang_->addTab(QString("Язык №%1").arg(i));
    tabLang_->setDrawBase(true);
    nameLayout->addWidget(tabLang_, 0, 0, 1, 3);
    nameLayout->addWidget(new QLabel("Название остановки:", names), 1, 0, 1, 3);
    edName_ = new TAltLineEdit(names);
    edName_->setObjectName("edName");
    edName_->setMaxLength(kNameLength);
    edName_->setToolTip("Alt + клавиша вставляет букву, которой нет в Windows-1251 (её Alt-символ шрифта)");
    nameLayout->addWidget(edName_, 2, 0, 1, 3);
    imgName_ = new QLabel(names);
    imgName_->setObjectName("imgName");
    // Room for the name drawn in the board font plus a small margin.
    imgName_->setMinimumHeight(kNameCellHeight + 4);
    imgName_->setToolTip("Название шрифтом табло");
    nameLayout->addWidget(imgName_, 3, 0, 1, 3);
    nameLayout->addWidget(new QLabel("Звуковой файл остановки:", names), 4, 0);
    auto* choose = Button(names, "btnChoose", "Выбрать");
    auto* play = Button(names, "btnPlay", "Проиграть");
    nameLayout->addWidget(choose, 4, 1);
    nameLayout->addWidget(play, 4, 2);
    edSound_ = new QLineEdit(names);
    edSound_->setObjectName("edSound");
    nameLayout->addWidget(edSound_, 5, 0, 1, 3);
    nameLayout->setColumnStretch(0, 1);
    layout->addWidget(names);

    cbKey_ = new QCheckBox("Ключевая остановка", this);
    cbKey_->setObjectName("cbKey");
    cbKey_->setToolTip("Ключевые остановки можно выводить на табло отдельным списком");
    layout->addWidget(cbKey_);

    // ---- Stop points ----
    auto* points = new QGroupBox("Координаты остановочных пунктов", this);
    points->setObjectName("gbCoords");
    auto* pointLayout = new QVBoxLayout(points);
    tabPoints_ = new QTabBar(points);
    tabPoints_->setObjectName("tabPoints");
    // One tab per stop point; the tab index becomes point_.
    for (int i = 1; i <= kCoordCount; ++i) tabPoints_->addTab(QString("Пункт №%1").arg(i));
    tabPoints_->setExpanding(false);
    tabPoints_->setUsesScrollButtons(false);
    pointLayout->addWidget(tabPoints_);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Широта, долгота:", points), 0, 0);
    edCoords_ = new QLineEdit(points);
    edCoords_->setObjectName("edCoords");
    edCoords_->setPlaceholderText("55.751244, 37.618423");
    edCoords_->setToolTip("Широта и долгота в градусах через запятую, десятичный разделитель — точка");
    grid->addWidget(edCoords_, 0, 1);
    auto* swap = Button(points, "btnSwap", "Поменять местами");
    grid->addWidget(swap, 0, 2);
    lbLatitude_ = new QLabel(points);
    lbLatitude_->setObjectName("lbLatitude");
    lbLongitude_ = new QLabel(points);
    lbLongitude_->setObjectName("lbLongitude");
    grid->addWidget(lbLatitude_, 1, 1);
    grid->addWidget(lbLongitude_, 2, 1);
    auto* map = Button(points, "btnMap", "Показать на карте");
    map->setToolTip("Открыть пункт на карте OpenStreetMap в браузере");
    grid->addWidget(map, 1, 2);
    grid->addWidget(new QLabel("Описание остановочного пункта:", points), 3, 0);
    edPointName_ = new QLineEdit(points);
    edPointName_->setObjectName("edPointName");
    edPointName_->setToolTip("Маршруты используют только пункты с описанием");
    grid->addWidget(edPointName_, 3, 1);
    auto* pastePoint = Button(points, "btnPastePoint", "Вставить координаты из Google Earth");
    pastePoint->setToolTip("Метка из буфера обмена (KML Google Earth) или текст «широта, долгота»");
    grid->addWidget(pastePoint, 4, 1, 1, 2);
    auto* zones = new QFormLayout;
    // Number fields keep their size hint instead of stretching across the form.
    zones->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    seSize_ = NumberField(points, "seSize", kMaxRadius);
    seExtraSize_ = NumberField(points, "seExtraSize", kMaxRadius);
    seAzimuth_ = NumberField(points, "seAzimuth", 360);
    zones->addRow("Радиус зоны остановки (м.)", seSize_);
    zones->addRow("Радиус зоны приближения (м.)", seExtraSize_);
    auto* azimuthRow = new QHBoxLayout;
    azimuthRow->addWidget(seAzimuth_);
    imgAzimuth_ = new TAzimuthPicture(points);
    imgAzimuth_->setObjectName("imgAzimuth");
    azimuthRow->addWidget(imgAzimuth_);
    azimuthRow->addStretch();
    zones->addRow("Азимут (1-360), 0 - нет", azimuthRow);
    grid->addLayout(zones, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    pointLayout->addLayout(grid);
    layout->addWidget(points);

    lbMessage_ = new QLabel(this);
    lbMessage_->setObjectName("lbMessage");
    lbMessage_->setWordWrap(true);
    // Errors and notices are shown in red under the groups; SetMessage hides the label while the
    // text is empty.
    lbMessage_->setStyleSheet("color: #b00000;");
    lbMessage_->hide();
    layout->addWidget(lbMessage_);

    auto* bottom = new QHBoxLayout;
    auto* pasteStop = Button(this, "btnPasteStop", "Вставить остановку из Google Earth");
    pasteStop->setToolTip("Остановка целиком (папка KML) или метка для текущего пункта из буфера обмена");
    bottom->addWidget(pasteStop);
    bottom->addStretch();
    layout->addLayout(bottom);
    QDialogButtonBox* buttons = AddOkCancel(this);
    // AddOkCancel places the button box in the main layout; it is moved into the bottom row so the
    // paste-stop button sits at its left.
    layout->removeWidget(buttons);
    bottom->addWidget(buttons);

    // ---- Wiring ----
    connect(tabLang_, &QTabBar::currentChanged, this, &TfrmBusName::SelectLanguage);
    connect(tabPoints_, &QTabBar::currentChanged, this, &TfrmBusName::SelectPoint);
    // A name edit updates work_ for the current language and redraws the preview. Both are skipped
    // during fills; FillLanguage draws the preview itself afterwards.
    connect(edName_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (filling_) return;
        work_.SetName(lang_, ToCp1251(text));
        DrawName();
    });
    connect(edSound_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!filling_) work_.SetSoundFile(lang_, ToCp1251(text));
    });
    connect(choose, &QPushButton::clicked, this, &TfrmBusName::Choose);
    connect(play, &QPushButton::clicked, this, &TfrmBusName::Play);
    connect(cbKey_, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_) work_.key = on;
    });
    connect(edCoords_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (filling_) return;
        // The text is parsed here only to learn its state; ApplyCoordText is what updates the
        // current point.
        const TCoordInput input = ParseCoordText(ToCp1251(text));
        ApplyCoordText(Point(), ToCp1251(text));
        // For BadNumber the zone fields are refilled from the point under filling_, so their own
        // handlers do not store the values a second time.
        if (input.state == TCoordInput::TState::BadNumber) {
            // The point lost its zones with its coordinates: the fields show it, the coordinates keep the text.
            filling_ = true;
            seSize_->setValue(Point().size);
            seExtraSize_->setValue(Point().extraSize);
            seAzimuth_->setValue(Point().azimuth);
            imgAzimuth_->SetAzimuth(Point().azimuth);
            filling_ = false;
        }
        // The read-outs and the tab colours are refreshed for every text, valid or not.
        FillReadouts();
    });
    connect(swap, &QPushButton::clicked, this, &TfrmBusName::SwapCoords);
    connect(map, &QPushButton::clicked, this, &TfrmBusName::ShowOnMap);
    connect(edPointName_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!filling_) Point().value = ToCp1251(text);
    });
    connect(seSize_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!filling_) Point().size = v;
    });
    connect(seExtraSize_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!filling_) Point().extraSize = v;
    });
    connect(seAzimuth_, &QSpinBox::valueChanged, this, [this](int v) {
        if (filling_) return;
        Point().azimuth = v;
        imgAzimuth_->SetAzimuth(v);
    });
    // A click on the picture sets the spin box, whose handler then stores the azimuth and redraws
    // the picture.
    connect(imgAzimuth_, &TAzimuthPicture::Clicked, seAzimuth_, &QSpinBox::setValue);
    connect(pastePoint, &QPushButton::clicked, this, [this] { PastePoint(QApplication::clipboard()->text()); });
    connect(pasteStop, &QPushButton::clicked, this, [this] { PasteStop(QApplication::clipboard()->text()); });
    // Any close, OK or cancel, stops playback.
    connect(this, &QDialog::finished, this, [this] {
        if (player_) player_->Stop();
    });
    // The dialog starts on an empty stop; StartEdit loads an existing one.
    StartNew();
}

TfrmBusName::~TfrmBusName() = default;

// With startName_ empty and editing_ false, accept asks to merge when the typed name is already
// anywhere in the database, and omits the warning about deletion.
void TfrmBusName::StartNew() {
    work_.Clear();
    startName_.clear();
    editing_ = false;
    lang_ = 0;
    point_ = 0;
    FillAll();
}

void TfrmBusName::StartEdit(const TBusStopDescription& stop) {
    work_.Assign(&stop);
    // The starting first-language name lets accept skip the duplicate check while that name is
    // unchanged.
    startName_ = stop.Name.Get(0);
    editing_ = true;
    lang_ = 0;
    point_ = 0;
    FillAll();
}

void TfrmBusName::FillAll() {
    // filling_ is cleared before FillLanguage and FillPoint because each sets and clears it on its
    // own.
    filling_ = true;
    tabLang_->setCurrentIndex(lang_);
    tabPoints_->setCurrentIndex(point_);
    cbKey_->setChecked(work_.key);
    filling_ = false;
    // Clears any message left over from the previous stop.
    SetMessage({});
    FillLanguage();
    FillPoint();
}

void TfrmBusName::SelectLanguage(int lang) {
    // Out-of-range indices, including -1, are ignored.
    if (lang < 0 || lang >= TLangStrings::kCount) return;
    lang_ = lang;
    // The tab is set only when it differs, so a call from the tab's own currentChanged signal does
    // not set it again.
    if (tabLang_->currentIndex() != lang) tabLang_->setCurrentIndex(lang);
    FillLanguage();
}

void TfrmBusName::SelectPoint(int point) {
    if (point < 0 || point >= kCoordCount) return;
    point_ = point;
    if (tabPoints_->currentIndex() != point) tabPoints_->setCurrentIndex(point);
    FillPoint();
}

void TfrmBusName::FillLanguage() {
    filling_ = true;
    edName_->setText(FromCp1251(work_.GetName(lang_)));
    edSound_->setText(FromCp1251(work_.GetSoundFile(lang_)));
    filling_ = false;
    DrawName();
}

void TfrmBusName::FillPoint() {
    // p is a reference into the current point, so the defaults below are written into the working
    // copy, not only shown.
    TBusStopCoord& p = Point();
    if (!p.IsSet()) {
        // A point without coordinates shows (and takes) the zones of a new point.
        p.size = kDefaultZoneSize;
        p.extraSize = 0;
        p.azimuth = 0;
    }
    filling_ = true;
    // Every field is filled under filling_, so none of their handlers writes back into the point.
    edPointName_->setText(FromCp1251(p.value));
    edCoords_->setText(FromCp1251(CoordText(p)));
    seSize_->setValue(p.size);
    seExtraSize_->setValue(p.extraSize);
    seAzimuth_->setValue(p.azimuth);
    imgAzimuth_->SetAzimuth(p.azimuth);
    filling_ = false;
    FillReadouts();
}

void TfrmBusName::MarkPoints() {
    // Points without coordinates are greyed in the tabs: the set ones stand out.
    for (int i = 0; i < kCoordCount; ++i)
        tabPoints_->setTabTextColor(
            i, palette().color(work_.Point(i).IsSet() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
}

// Runs after each coordinate change, keeping the tab colours and the latitude and longitude
// read-outs current.
void TfrmBusName::FillReadouts() {
    MarkPoints();
    lbLatitude_->setText(FromCp1251(LatitudeReadout(Point())));
    lbLongitude_->setText(FromCp1251(LongitudeReadout(Point())));
}

void TfrmBusName::DrawName() {
    const QImage picture = NamePicture(fonts_, work_.GetName(lang_), palette());
    // A null picture clears the label instead of leaving the previous name on show.
    imgName_->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void TfrmBusName::SetMessage(const QString& text) {
    lbMessage_->setText(text);
    // An empty text hides the label, so it takes no space.
    lbMessage_->setVisible(!text.isEmpty());
}

QString TfrmBusName::Message() const { return lbMessage_->text(); }

void TfrmBusName::PastePoint(const QString& text) {
    try {
        // On text it cannot read, ParseMapPlacemark throws TError; the message is shown and the
        // point is not touched.
        const TMapPlacemark placemark = ParseMapPlacemark(text.toStdString());
        SetMessage({});
        // The description is replaced only when the placemark carries a name; otherwise the one
        // typed stays.
        if (!placemark.name.empty()) edPointName_->setText(FromCp1251(placemark.name));
        TBusStopCoord shown;
        shown.latitude = placemark.latitude;
        shown.longitude = placemark.longitude;
        // Through the field, as if typed: the point takes the coordinates and the read-outs follow.
        edCoords_->setText(FromCp1251(CoordText(shown)));
    } catch (const TError& e) {
        SetMessage(QString::fromStdString(e.what()));
    }
}

void TfrmBusName::PasteStop(const QString& text) {
    try {
        // ReadMapStop fills work_ using the current point index; on success the checkbox, the
        // language fields and the point fields are all refilled from it.
        ReadMapStop(text.toStdString(), work_, point_);
        SetMessage({});
        // The checkbox is set outside filling_, so its handler stores the same value back into
        // work_.
        cbKey_->setChecked(work_.key);
        FillLanguage();
        FillPoint();
    } catch (const TError& e) {
        SetMessage(QString::fromStdString(e.what()));
    }
}

void TfrmBusName::SwapCoords() {
    TBusStopCoord& p = Point();
    // Both values are read before either setter runs, because SetLatitude changes p.latitude.
    const double lat = p.latitude, lon = p.longitude;
    // Through the setters: a latitude beyond ±90 after the swap is no coordinate.
    p.SetLatitude(lon);
    p.SetLongitude(lat);
    // FillPoint redraws the fields from the swapped point; a point that lost its coordinates in
    // the swap also takes the default zones there.
    FillPoint();
}

void TfrmBusName::ShowOnMap() {
    // An empty link is reported as a point without coordinates, and nothing is opened.
    const std::string link = MapLink(Point());
    if (link.empty()) {
        SetMessage("У пункта нет координат.");
        return;
    }
    SetMessage({});
    const QString url = QString::fromStdString(link);
    // OpenLink, when set, takes the place of the system URL handler; a false result from either
    // shows the link in the message.
    if (OpenLink ? !OpenLink(url) : !QDesktopServices::openUrl(QUrl(url)))
        SetMessage("Не удалось открыть браузер для ссылки " + url);
}

void TfrmBusName::Choose() {
    QString chosen;
    // ExpandPath turns the field's stored form into the full path the chooser starts from; an
    // empty field starts nowhere in particular.
    const std::string stored = ToCp1251(edSound_->text().trimmed());
    const std::filesystem::path current =
        stored.empty() ? std::filesystem::path() : NativePath(setup_.ExpandPath(stored));
    // ChooseSound, when set, takes the place of the file dialog and receives the current path.
    if (ChooseSound) {
        chosen = ChooseSound(NativeText(current));
    } else {
        TOpenSoundFile chooser(NativeText(NativePath(setup_.WorkDir)), player_, false, false, false, this);
        if (!current.empty()) chooser.OpenFolder(NativeText(current.parent_path()));
        // The chooser opens at the work folder, moves to the current file's folder when there is
        // one, and only the first chosen file is taken.
        if (chooser.exec() == QDialog::Accepted && !chooser.Chosen().isEmpty()) chosen = chooser.Chosen().first();
    }
    // A cancelled choice empties the field; a chosen file is kept in the work folder's relative form.
    edSound_->setText(chosen.isEmpty() ? QString() : FromCp1251(setup_.RelativePath(StoredPath(PathOf(chosen)))));
}

void TfrmBusName::Play() {
    // Plays the current language's sound as stored in work_, resolved through the settings.
    if (player_) player_->PlayStored(work_.GetSoundFile(lang_), setup_);
}

void TfrmBusName::accept() {
    const std::string& name = work_.GetName(0);
    // A missing first-language name switches to that tab, shows why and keeps the dialog open.
    if (name.empty()) {
        SelectLanguage(0);
        SetMessage("Введите название остановки на первом языке.");
        edName_->setFocus();
        return;
    }
    // The duplicate check runs only when the name differs from the one the edit started with, so
    // saving a stop under its own name asks nothing.
    if (CompareText(name, startName_) != 0 && db_.FindByName(name) >= 0) {
        QString question = "Остановка с указанным именем уже существует в БД. Объединить полученную остановку с ней?";
        if (editing_) question += "\nВнимание! Редактируемая остановка будет удалена из БД!";
        // Ask, when set, takes the place of the yes/no box; a No keeps the dialog open.
        if (!(Ask ? Ask(question) : AskYesNo(this, question))) return;
    }
    // This is the only path that closes the dialog as accepted.
    QDialog::accept();
}

void TfrmBusName::changeEvent(QEvent* event) {
    // Leaving the window stops what it plays.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && player_) player_->Stop();
    QDialog::changeEvent(event);
}

}  // namespace tablo
