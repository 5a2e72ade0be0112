/*
 * Lets the user edit the three service sound paths as text fields, each with a chooser button and
 * a play button, and turns the field texts back into stored paths. A stored Windows-1251 path is
 * shown in native form when it converts. Sounds() converts the texts back, and Play uses that same
 * conversion, so it plays exactly what "Ок" would store. The finished signal stops any sound still
 * playing, however the dialog is closed.
 */
#include "ui/dialogs/SoundFiles.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Setup.h"
#include "platform/Paths.h"
#include "ui/Icons.h"
#include "ui/QtText.h"
#include "ui/SimplePlayer.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/dialogs/OpenSoundFile.h"

namespace tablo {

TfrmSoundFiles::TfrmSoundFiles(const std::array<std::string, 3>& sounds, const TSetup& setup, TSimplePlayer* player,
                               QWidget* parent)
    : QDialog(parent), setup_(setup), player_(player) {
    setObjectName("frmSoundFiles");
    setWindowTitle("Служебные звуковые файлы");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const char* const captions[] = {
        "Звуковой файл \"Увеличить кондиционирование\":", "Звуковой файл \"Уменьшить кондиционирование\":",
        "Звуковой файл \"Включите обогрев\":"};
    for (int i = 0; i < 3; ++i) {
        // Each sound takes two grid rows: its caption spanning three columns, then the field, the
        // chooser and the play button.
        grid->addWidget(new QLabel(captions[i], this), 2 * i, 0, 1, 3);
        // Paths are shown as this system writes them.
        const std::string& stored = sounds[static_cast<size_t>(i)];
        const std::filesystem::path native = stored.empty() ? std::filesystem::path() : NativePath(stored);
        // An empty stored path, or one that NativePath gives nothing for, is shown as the decoded
        // stored text as it stands.
        auto* field = new QLineEdit(native.empty() ? FromCp1251(stored) : NativeText(native), this);
        field->setObjectName(QString("edSound%1").arg(i));
        field->setMinimumWidth(380);
        fields_[static_cast<size_t>(i)] = field;
        auto* choose = new QPushButton("Выбрать", this);
        choose->setObjectName(QString("btnChoose%1").arg(i));
        auto* play = new QPushButton("Проиграть", this);
        play->setObjectName(QString("btnPlay%1").arg(i));
        grid->addWidget(field, 2 * i + 1, 0);
        grid->addWidget(choose, 2 * i + 1, 1);
        grid->addWidget(play, 2 * i + 1, 2);
        // i is captured by value, so each button keeps its own index after the loop ends.
        connect(choose, &QPushButton::clicked, this, [this, i] { Choose(i); });
        connect(play, &QPushButton::clicked, this, [this, i] { Play(i); });
    }
    layout->addLayout(grid);
    AddOkCancel(this);
    connect(this, &QDialog::finished, this, [this] {
        // With a null player there is nothing to stop.
        if (player_) player_->Stop();
    });
}

std::array<std::string, 3> TfrmSoundFiles::Sounds() const {
    std::array<std::string, 3> sounds;
    for (size_t i = 0; i < 3; ++i) {
        const QString text = fields_[i]->text().trimmed();
        // Only text starting with '/' is treated as a native absolute path and converted. Anything
        // else, such as a bare name, is stored as typed in Windows-1251.
        sounds[i] = text.startsWith('/') ? StoredPath(PathOf(text)) : ToCp1251(text);
    }
    return sounds;
}

void TfrmSoundFiles::Choose(int i) {
    QLineEdit* field = fields_[static_cast<size_t>(i)];
    QString chosen;
    // When ChooseSound is set it replaces the chooser dialog entirely, which lets tests answer it.
    if (ChooseSound) {
        chosen = ChooseSound(field->text());
    } else {
        TOpenSoundFile chooser(NativeText(NativePath(setup_.WorkDir)), player_, false, false, false, this);
        // Only the first of the chosen files is used.
        if (chooser.exec() == QDialog::Accepted && !chooser.Chosen().isEmpty()) chosen = chooser.Chosen().first();
    }
    // A cancelled choice empties the field, as the settings have always had it.
    field->setText(chosen);
}

void TfrmSoundFiles::Play(int i) {
    // This plays the field's current text as Sounds() converts it, not the value the dialog was
    // opened with.
    if (player_) player_->PlayStored(Sounds()[static_cast<size_t>(i)], setup_);
}

}  // namespace tablo
