#pragma once
// TfrmBusNum: "Параметры маршрута" — a route's own parameters: number and name, the start and end names of
// the passages in three languages, the route-number section colours, the special city text and (through
// "Цвета", TfrmColorConfig) the colours of the colour boards. Value in and out: the dialog never touches a
// route; the route editor applies Params() to the route as one undo step.
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/DeviceProfile.h"
#include "routedata/LangStrings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tablo {

class TAltLineEdit;
class TColorsPreview;
class TFontsLib;
class TRoute;
class TfrmColorConfig;

// The values the dialog edits (texts Windows-1251). first and last are passage 0's start and end names;
// passage 1 runs the other way and takes them swapped.
struct TRouteParams {
    std::string number;
    std::string name;
    std::array<std::string, TLangStrings::kCount> first;
    std::array<std::string, TLangStrings::kCount> last;
    std::string spCity;
    uint8_t color0 = 0;
    uint8_t color1 = 0;
    std::array<uint32_t, kBoardCount> boardColors{};

    static TRouteParams Of(const TRoute& route);
    // Writes the values into the route: number and name (the route cuts them), passage 0's names as they
    // are and passage 1's swapped (its start from the end names, its end from the start names), the city
    // text, the board colours, and Color0/Color1 only when the profile uses route-number sections
    // (UseSofits above 0). The route is marked modified when anything changed.
    void ApplyTo(TRoute& route, const DeviceProfile& profile) const;

    friend bool operator==(const TRouteParams&, const TRouteParams&) = default;
};

class TfrmBusNum : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNumberLength = 4;
    static constexpr int kNameLength = 22;
    // An edited name and the number together fit in this many characters.
    static constexpr int kNumberAndName = 19;
    static constexpr int kSpCityLength = 22;

    // nameLimit: how many characters of the name the device's compiled route records hold (0: no limit);
    // the dialog shows it and marks a longer name, but does not cut to it.
    TfrmBusNum(const TRouteParams& params, const DeviceProfile& profile, const TFontsLib& fonts, int nameLimit,
               QWidget* parent = nullptr);
    ~TfrmBusNum() override;

    // The values as the fields hold them now (Color0/Color1 as given when the lists are hidden).
    TRouteParams Params() const;

    // The name length an edit of the number or the name cuts to: 19 minus the number's length.
    int NameLimit() const;
    // The board slot whose colours the sample shows (the first colour board that is not an interior
    // board); -1 when there is none and the sample and "Цвета" are hidden.
    int SampleSlot() const { return sampleSlot_; }
    TColorsPreview* Sample() const { return sample_; }
    // The name field the name picture shows (the one that last received the focus).
    TAltLineEdit* ShownNameField() const { return shownName_; }
    void ShowNameOf(TAltLineEdit* field);

    // "Цвета": the colour dialog on the current colours; on "Ок" the colours are taken and the sample redrawn.
    void ChooseColors();
    // Runs the colour dialog instead of exec() (tests answer it); true for "Ок".
    std::function<bool(TfrmColorConfig&)> RunColorConfig;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void NumberEdited();
    void NameEdited();
    void CutName();
    void ShowNameLimit();
    void DrawName();
    void DrawColors();
    QColor LeftColor() const;
    QColor RightColor() const;

    const DeviceProfile& profile_;
    const TFontsLib& fonts_;
    const int deviceNameLimit_;
    const TRouteParams start_;
    std::array<uint32_t, kBoardCount> boardColors_;
    int sampleSlot_ = -1;
    bool filling_ = false;

    QLineEdit* edNumber_;
    TAltLineEdit* edName_;
    QLabel* lbNameLimit_;
    std::array<TAltLineEdit*, TLangStrings::kCount> edFirst_{};
    std::array<TAltLineEdit*, TLangStrings::kCount> edLast_{};
    TAltLineEdit* shownName_ = nullptr;
    QLabel* imgName_;
    QComboBox* cbColor0_;
    QComboBox* cbColor1_;
    QLineEdit* edSpCity_;
    QWidget* pnlColors_;
    TColorsPreview* sample_;
};

}  // namespace tablo
