#pragma once
// TfrmConfig: "Настройки электронного табло" — "Настройка скорости вывода эффектов": each effect's delay
// between frames in milliseconds (1..255), worked on a copy of the effect-speed table.
#include <QDialog>

#include "platform/EffectSpeeds.h"

class QListWidget;
class QLineEdit;

namespace tablo {

class TfrmConfig : public QDialog {
    Q_OBJECT
public:
    TfrmConfig(const TEffectSpeeds& speeds, QWidget* parent = nullptr);
    // The table with the values entered.
    const TEffectSpeeds& Speeds() const { return speeds_; }
    // Applies the number field to the chosen effect, as leaving the field does: below 1 is 1, above 255
    // is 255, a text that is not a number is 1.
    void ApplyEntry();

private:
    void ShowEffect();

    TEffectSpeeds speeds_;
    QListWidget* lbEffects_;
    QLineEdit* edDelay_;
};

}  // namespace tablo
