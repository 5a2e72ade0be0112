#pragma once
// TfrmSoundFiles: "Служебные звуковые файлы" — the three service sounds of the settings (air conditioning
// up and down, heating on), each with "Выбрать" (the sound chooser; cancelling it empties the field) and
// "Проиграть". A value in and out: the caller stores the three paths and saves the settings.
#include <QDialog>
#include <array>
#include <functional>
#include <string>

class QLineEdit;

namespace tablo {

class TSetup;
class TSimplePlayer;

class TfrmSoundFiles : public QDialog {
    Q_OBJECT
public:
    // sounds: the stored paths (Windows-1251).
    TfrmSoundFiles(const std::array<std::string, 3>& sounds, const TSetup& setup, TSimplePlayer* player,
                   QWidget* parent = nullptr);
    std::array<std::string, 3> Sounds() const;
    QLineEdit* Field(int i) const { return fields_[static_cast<size_t>(i)]; }

    // The chooser for "Выбрать": the path chosen (native), empty when cancelled. Unset: the sound chooser on
    // the work folder.
    std::function<QString(const QString& current)> ChooseSound;
    void Choose(int i);
    void Play(int i);

private:
    const TSetup& setup_;
    TSimplePlayer* player_;
    std::array<QLineEdit*, 3> fields_{};
};

}  // namespace tablo
