/*
 * Builds the template editor dialog and its preview widget. The dialog edits a copy of the texts.
 * Fill copies the current language's lines into the fields under filling_, and Edited turns each
 * user change into a snapshot undo step whose callback goes back through SetTexts and Fill. The
 * preview holds one Windows-1251 line. It is set by typing, by a click or focus on a field, or by
 * Fill for the focused field, and it repaints by drawing that line into a half-size image with the
 * library font.
 */
#include "ui/dialogs/LanguagesTemplates.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include "fonts/BoardPicture.h"
#include "fonts/FontsLib.h"
#include "scripts/TemplatePreview.h"
#include "ui/QtText.h"
#include "ui/commands/SnapshotCommand.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/widgets/AltLineEdit.h"

namespace tablo {

namespace {

constexpr int kPreviewFont = 2;  // the library font the preview is drawn with
// Each character moves x by 6 picture pixels whatever the glyph's own width, and a new row starts
// 8 pixels lower.
constexpr int kCharWidth = 6;
constexpr int kLineHeight = 8;
// A byte with this value in a run is not drawn itself; it makes the following byte be looked up as
// its alternative glyph.
constexpr unsigned char kAltMarker = 0x95;

}  // namespace

QString TemplateHint() {
    return QStringList{
        "В текстовых шаблонах могут быть использованы следующие переменные:",
        "",
        "%% - знак процента",
        "%num% - номер маршрута",
        "%stop% - название остановки",
        "%next_stop% - название следующей остановки",
        "%start_stop% - название начальной остановки",
        "%end_stop% - название конечной остановки",
        "%time% - вывод времени",
        "%date% - вывод даты в формате ДД.ММ (15.05)",
        "%t_out% - температура на улице в формате +ТТ°",
        "%t_in% - температура в салоне",
        "%list% - список остановок маршрута",
        "%key_list% - список ключевых остановок маршрута",
        "",
        "Команды: %r%, %y%, %g% - Переклчюиться на красный, желтый и ",
        "зеленый цвет соответственно",
        "",
        "Каждое текстовое сообщение выводится как отдельное сообщение. ",
        "Короткие сообщения выводятся по-центру, длинные - бегущей строкой.",
        "",
        "Для коротких сообщений число, указанное справа, является паузой",
        "в десятых секунды (например, 25 означает 2.5 секунды). ",
        "0 - не выводить данную строку.",
    }
        .join("\n");
}

TTemplatePreviewView::TTemplatePreviewView(const TFontsLib& fonts, QWidget* parent) : QWidget(parent), fonts_(fonts) {
    setObjectName("imgPreview");
    // 64 widget pixels give a 32-pixel picture, which is room for four preview rows of 8.
    setMinimumHeight(4 * kLineHeight * 2);
}

void TTemplatePreviewView::SetLine(const std::string& text) {
    line_ = text;
    update();
}

QImage TTemplatePreviewView::Picture() const {
    // The picture is half the widget size, at least 1×1, and paintEvent stretches it back, so each
    // picture pixel shows as a 2×2 block. A 200×64 widget gives 100×32, which holds four rows of
    // 16 characters, because the 17th character would end at 102.
    const int w = std::max(1, width() / 2), h = std::max(1, height() / 2);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    // With no font loaded, the preview stays black.
    if (fonts_.LoadedCount() == 0) return image;
    int x = 0, y = 0;
    // x and y carry on from one run to the next, so a colour change does not break the text.
    for (const TPreviewRun& run : TemplatePreviewRuns(line_)) {
        // The run's colour indexes the palette counting from the red entry.
        const QRgb lit = kBoardPalette[static_cast<size_t>(kPixRed + run.colour)];
        for (size_t i = 0; i < run.text.size(); ++i) {
            bool alt = false;
            auto code = static_cast<unsigned char>(run.text[i]);
            // A marker as the last byte has nothing to modify, so it is drawn as an ordinary code.
            if (code == kAltMarker && i + 1 < run.text.size()) {
                alt = true;
                code = static_cast<unsigned char>(run.text[++i]);
            }
            // Wrapping happens before a character that would cross the right edge. Rows below the
            // picture are still laid out but clipped.
            if (x + kCharWidth > w) {
                x = 0;
                y += kLineHeight;
            }
            const TMyChar g = fonts_.GetGlyphByCode(kPreviewFont, code, alt);
            // Pixels outside the picture are skipped, so a wide glyph at the edge or a row past
            // the bottom is cut off.
            for (int c = 0; c < g.width; ++c)
                for (int r = 0; r < g.height; ++r)
                    if (g.Pixel(c, r) && x + c < w && y + r < h) image.setPixel(x + c, y + r, lit);
            x += kCharWidth;
        }
    }
    return image;
}

void TTemplatePreviewView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(rect(), Picture());
}

TfrmLanguagesTemplates::TfrmLanguagesTemplates(const TEventTexts& texts, const TFontsLib& fonts, QWidget* parent)
    : QDialog(parent), texts_(texts) {
    setObjectName("frmLanguagesTemplates");
    setWindowTitle("Текстовые шаблоны");
    AddUndoShortcuts(this, undo_);
    auto* outer = new QVBoxLayout(this);
    auto* layout = new QHBoxLayout;
    outer->addLayout(layout, 1);
    auto* left = new QVBoxLayout;
    layout->addLayout(left, 5);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName("tcLanguages");
    // The tab index is the language index that Fill and Edited use.
    for (int l = 0; l < kLanguages; ++l) tabs_->addTab(QString("Язык №%1").arg(l + 1));
    left->addWidget(tabs_);
    auto* group = new QGroupBox("Текстовые сообщения", this);
    group->setObjectName("gbMessages");
    auto* grid = new QGridLayout(group);
    preview_ = new TTemplatePreviewView(fonts, this);
    for (int i = 0; i < kTemplateLines; ++i) {
        auto* line = new TAltLineEdit(group);
        line->setObjectName(QString("edLine%1").arg(i));
        auto* time = new QSpinBox(group);
        time->setObjectName(QString("seTime%1").arg(i));
        // The starting 3 is set before the signal below is connected. Fill later overwrites it
        // under filling_, so neither value makes an undo step.
        time->setRange(0, 100);
        time->setValue(3);
        grid->addWidget(line, i, 0);
        grid->addWidget(time, i, 1);
        lines_[static_cast<size_t>(i)] = line;
        times_[static_cast<size_t>(i)] = time;
        // textEdited fires only for user typing, not for setText in Fill, so refills caused by
        // undo steps create no new steps.
        connect(line, &QLineEdit::textEdited, this, [this, i] { Edited(i, false); });
        line->installEventFilter(this);
        connect(time, &QSpinBox::valueChanged, this, [this, i] { Edited(i, true); });
    }
    grid->setColumnStretch(0, 1);
    left->addWidget(group);
    left->addWidget(preview_, 1);
    auto* hintGroup = new QGroupBox("Подсказка", this);
    hintGroup->setObjectName("gbHint");
    auto* hintLayout = new QVBoxLayout(hintGroup);
    auto* hint = new QPlainTextEdit(TemplateHint(), hintGroup);
    hint->setObjectName("meHint");
    hint->setReadOnly(true);
    hint->setLineWrapMode(QPlainTextEdit::NoWrap);
    hintLayout->addWidget(hint);
    auto* right = new QVBoxLayout;
    right->addWidget(hintGroup, 1);
    layout->addLayout(right, 6);
    // Switching tabs only changes which language is shown; the working copy is untouched.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int l) {
        language_ = l;
        Fill();
    });
    AddOkCancel(this);
    Fill();
    resize(1120, 540);
}

bool TfrmLanguagesTemplates::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
        if (auto* line = qobject_cast<QLineEdit*>(watched)) preview_->SetLine(ToCp1251(line->text()));
    return QDialog::eventFilter(watched, event);
}

void TfrmLanguagesTemplates::ShowLanguage(int language) { tabs_->setCurrentIndex(language); }

void TfrmLanguagesTemplates::SetTexts(const TEventTexts& texts) {
    texts_ = texts;
    Fill();
}

void TfrmLanguagesTemplates::Fill() {
    filling_ = true;
    const auto& lines = texts_[static_cast<size_t>(language_)];
    for (int i = 0; i < kTemplateLines; ++i) {
        const TTemplateStr& s = lines[static_cast<size_t>(i)];
        TAltLineEdit* line = lines_[static_cast<size_t>(i)];
        // setText runs only when the text differs. This way a field being typed in keeps its
        // cursor when the step for that same edit refills the dialog.
        if (ToCp1251(line->text()) != s.string) line->setText(FromCp1251(s.string));
        times_[static_cast<size_t>(i)]->setValue(s.time);
        // The focused field's current text reaches the preview, for example after a tab switch or
        // an undo step.
        if (line->hasFocus()) preview_->SetLine(s.string);
    }
    filling_ = false;
}

void TfrmLanguagesTemplates::Edited(int line, bool time) {
    // Changes made by Fill itself are ignored.
    if (filling_) return;
    TEventTexts after = texts_;
    TTemplateStr& s = after[static_cast<size_t>(language_)][static_cast<size_t>(line)];
    if (time)
        s.time = times_[static_cast<size_t>(line)]->value();
    else
        s.string = ToCp1251(lines_[static_cast<size_t>(line)]->text());
    // An edit that leaves the copy as it was, such as a spin box set to its old value, pushes no
    // step.
    if (after == texts_) return;
    if (!time) preview_->SetLine(s.string);
    const int key = (language_ * kTemplateLines + line) * 2 + (time ? 1 : 0);
    undo_.push(new TSnapshotCommand<TEventTexts>(
        time ? "Время строки" : "Текст строки", texts_, after,
        [this](const TEventTexts& t) {
            // Values already shown are skipped; any other value goes through SetTexts, so the
            // fields and preview follow the command's before and after values.
            if (t != texts_) SetTexts(t);
        },
        key));
}

}  // namespace tablo
