#pragma once
// TfrmBusName: "Редактирование остановки" — one stop description: its names and announcement sounds in
// three languages, the key-stop flag, and its eight stop points (coordinates with their read-outs, the
// description, the two zone radii and the azimuth with its direction picture), with points and whole stops
// pasted from a map application's clipboard text. The dialog edits a working copy; the caller applies it
// (TBusStopsDB::ApplyEdit, or adds a new stop).
#include <QDialog>
#include <functional>
#include <string>

#include "routedata/BusStopDescription.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabBar;

namespace tablo {

class TAltLineEdit;
class TAzimuthPicture;
class TBusStopsDB;
class TFontsLib;
class TSetup;
class TSimplePlayer;

class TfrmBusName : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNameLength = 50;

    TfrmBusName(const TBusStopsDB& db, const TSetup& setup, const TFontsLib& fonts, TSimplePlayer* player,
                QWidget* parent = nullptr);
    ~TfrmBusName() override;

    // A new stop: the working copy cleared, language 1 and point 1.
    void StartNew();
    // An existing stop (or a route's own copy): the working copy takes its values.
    void StartEdit(const TBusStopDescription& stop);
    const TBusStopDescription& Work() const { return work_; }
    // The first-language name the stop had when editing began (empty for a new stop).
    const std::string& StartName() const { return startName_; }

    void SelectLanguage(int lang);
    void SelectPoint(int point);
    int Language() const { return lang_; }
    int PointIndex() const { return point_; }

    // "Вставить координаты из Google Earth", "Вставить остановку из Google Earth", "Поменять местами",
    // "Показать на карте"; the clipboard commands take the text given (the clipboard's by default).
    void PastePoint(const QString& text);
    void PasteStop(const QString& text);
    void SwapCoords();
    void ShowOnMap();
    void Choose();
    void Play();
    // The line under the points that says why a paste was refused; empty when nothing was.
    QString Message() const;

    // Hooks the editor leaves unset and tests answer: the sound chooser (native path chosen, empty when
    // cancelled), the question of "Ок" (true for Yes), the link opener.
    std::function<QString(const QString& current)> ChooseSound;
    std::function<bool(const QString& text)> Ask;
    std::function<bool(const QString& url)> OpenLink;

    void accept() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    TBusStopCoord& Point() { return work_.Point(point_); }
    void FillAll();
    void FillLanguage();
    void FillPoint();
    void FillReadouts();
    void MarkPoints();
    void DrawName();
    void SetMessage(const QString& text);

    const TBusStopsDB& db_;
    const TSetup& setup_;
    const TFontsLib& fonts_;
    TSimplePlayer* player_;
    TBusStopDescription work_;
    std::string startName_;
    bool editing_ = false;
    int lang_ = 0;
    int point_ = 0;
    bool filling_ = false;

    TAltLineEdit* edName_;
    QLabel* imgName_;
    QLineEdit* edSound_;
    QTabBar* tabLang_;
    QCheckBox* cbKey_;
    QLineEdit* edCoords_;
    QLabel* lbLatitude_;
    QLabel* lbLongitude_;
    QLineEdit* edPointName_;
    QSpinBox* seSize_;
    QSpinBox* seExtraSize_;
    QSpinBox* seAzimuth_;
    TAzimuthPicture* imgAzimuth_;
    QTabBar* tabPoints_;
    QLabel* lbMessage_;
};

}  // namespace tablo
