#pragma once
// TfrmColorConfig: "Настройка цветов" — the four colours of every colour board of a route, a tab per board
// (captioned with the board's name) holding its colour panel. Value in and out: the route's eight board
// colour values; "Ок" writes the tabbed boards' values, the other slots keep theirs.
#include <QColor>
#include <QDialog>
#include <array>
#include <cstdint>

#include "core/DeviceProfile.h"

class QTabWidget;

namespace tablo {

class TTabloColors;

class TfrmColorConfig : public QDialog {
    Q_OBJECT
public:
    using TBoardColors = std::array<uint32_t, kBoardCount>;

    // Whether a board slot gets a tab: a board (Length not 0) that is a colour board and not a one-row
    // interior board.
    static bool HasTab(const TBoardProfile& board);

    // left and right: the section colours the samples show (invalid: none).
    TfrmColorConfig(const DeviceProfile& profile, const TBoardColors& colors, const QColor& left, const QColor& right,
                    QWidget* parent = nullptr);

    // The colour values: as given until "Ок", then with the tabbed boards' choices.
    const TBoardColors& Colors() const { return colors_; }
    // The panel of a board slot; null when the slot has no tab.
    TTabloColors* Panel(int slot) const;
    QTabWidget* Tabs() const { return tabs_; }

    void accept() override;

private:
    TBoardColors colors_;
    std::array<TTabloColors*, kBoardCount> panels_{};
    QTabWidget* tabs_;
};

}  // namespace tablo
