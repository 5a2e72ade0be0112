#pragma once
// TfrmBlockParams: "Параметры сообщений в блоке:" — the speed and the pause after each text of a program
// block ("Пауза после выполнения:", seconds 0..255 and hundredths 0..99).
#include <QDialog>

class QComboBox;
class QSpinBox;

namespace tablo {

struct TBlockParams {
    int speed = 2;
    int pause = 50;  // high byte seconds, low byte hundredths
};

class TfrmBlockParams : public QDialog {
    Q_OBJECT
public:
    TfrmBlockParams(const TBlockParams& params, QWidget* parent = nullptr);
    TBlockParams Params() const;

private:
    QComboBox* cbSpeed_;
    QSpinBox* seSec_;
    QSpinBox* seHund_;
};

// The speed captions in index order ("Очень медленно" ... "Очень быстро").
QStringList SpeedCaptions();

}  // namespace tablo
