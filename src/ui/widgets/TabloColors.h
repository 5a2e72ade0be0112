#pragma once
// TTabloColors: the colour panel of one colour board: four choosers of the 64 board colour codes
// ("Цвет шрифта номера", "Цвет фона номера", "Цвет шрифта текста", "Цвет фона текста") and "Предпросмотр:"
// with a sample of the board in the chosen colours, repainted on every choice.
#include <QWidget>
#include <array>
#include <cstdint>

class QComboBox;

namespace tablo {

struct TBoardProfile;
class TColorsPreview;

class TTabloColors : public QWidget {
    Q_OBJECT
public:
    // The chooser order, most significant code of a board colour value first.
    enum TChooser { NumberColor, NumberBack, TextColor, TextBack };
    static constexpr int kChoosers = 4;

    // The sample's sections follow the board: the number on the sections when it has a number section,
    // two section strips when it has a section width, else none.
    explicit TTabloColors(const TBoardProfile& board, QWidget* parent = nullptr);

    // The choosers take the four codes of a board colour value; Value composes them back
    // (number × 2^24 + number background × 2^16 + text × 2^8 + text background).
    void SetValue(uint32_t value);
    uint32_t Value() const;
    std::array<int, kChoosers> Codes() const;
    // The sample's section colours (invalid: none).
    void SetSectionColors(const QColor& left, const QColor& right);

    QComboBox* Chooser(int which) const { return choosers_[which]; }
    TColorsPreview* Preview() const { return preview_; }

private:
    void Repaint();

    std::array<QComboBox*, kChoosers> choosers_{};
    TColorsPreview* preview_ = nullptr;
};

}  // namespace tablo
