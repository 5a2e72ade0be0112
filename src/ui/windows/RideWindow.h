#pragma once
// TfrmRide: "Поездка" — a trip replayed on the compiled files of a flash disk, as the controller will run
// it: the bus drives along the stop points of the direction's zones (or along a GPS track), every zone
// crossing runs its event, the board previews switch to the programs it turns on, the announcements are
// heard through the sound player, and the route editor behind follows the stop. The timeline lists every
// event in advance; "Старт"/"Пауза" plays it on a clock sped up as chosen, "Следующее событие" jumps to the
// next one.
#include <QDialog>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "flashdisk/Ride.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace tablo {

class TRideStepsModel;
class TSimplePlayer;
class TVisStringView;

class TfrmRide : public QDialog {
    Q_OBJECT
public:
    // The disk stays alive with the window; player may be null (no sound).
    TfrmRide(std::shared_ptr<const TFlashDisk> disk, int group, int route, int direction, TSimplePlayer* player,
             QWidget* parent = nullptr);
    ~TfrmRide() override;

    // The route editor follows the ride: called with the direction and the stop of every event run.
    std::function<void(int direction, int stop)> OnStop;
    // "Трек...": the track file to follow (native path; empty: cancelled). Tests answer it.
    std::function<QString(const QString& startDir)> ChooseTrack;

    // Works the ride out again with the direction, speed and track chosen and goes back to its start;
    // false (shown in the window) when the disk has no such direction.
    bool Ride();
    void Start();
    void Pause();
    bool Running() const { return timer_.isActive(); }
    // Back to the start of the trip: boards dark, nothing run.
    void Restart();
    // Runs the next event at once; false when the trip is over.
    bool NextEvent();
    // Advances the trip's clock by seconds of the trip, running the events that fall due.
    void Advance(double seconds);
    // "Трек..." and "По остановочным пунктам".
    bool LoadTrack(const QString& file);
    void ClearTrack();

    const TRide& RideData() const { return ride_; }
    int Done() const { return next_; }  // events run so far
    double Clock() const { return clock_; }
    const std::vector<TVisStringView*>& Previews() const { return previews_; }
    const std::vector<int>& PreviewBoards() const { return previewBoards_; }
    // Sounds handed to the player so far in this trip, native paths in order (missing ones not).
    const std::vector<QString>& SoundsPlayed() const { return played_; }
    QTableView* Timeline() const { return table_; }
    QComboBox* DirectionBox() const { return cbDirection_; }
    QDoubleSpinBox* SpeedBox() const { return spSpeed_; }
    QComboBox* PaceBox() const { return cbPace_; }
    QLabel* StatusLabel() const { return lbStatus_; }
    QPushButton* StartButton() const { return btnStart_; }

protected:
    void done(int result) override;

private:
    void CreatePreviews(QWidget* panel);
    void Apply(const TRideStep& step);
    void PlayNextSound();
    void UpdateStatus();
    double Pace() const;

    std::shared_ptr<const TFlashDisk> disk_;
    int group_, route_;
    TSimplePlayer* player_;
    TRideOptions options_;
    QString trackFile_;
    TRide ride_;
    int next_ = 0;      // the step to run next
    double clock_ = 0;  // seconds of the trip
    QTimer timer_;
    std::deque<QString> queue_;  // sounds waiting for the player
    bool sounding_ = false;
    std::vector<QString> played_;

    TRideStepsModel* model_;
    QTableView* table_;
    QComboBox* cbDirection_;
    QDoubleSpinBox* spSpeed_;
    QComboBox* cbPace_;
    QPushButton* btnStart_;
    QPushButton* btnNext_;
    QPushButton* btnRestart_;
    QPushButton* btnTrack_;
    QToolButton* btnNoTrack_;
    QLabel* lbTrack_;
    QLabel* lbClock_;
    QLabel* lbStop_;
    QLabel* lbSound_;
    QLabel* lbStatus_;
    std::vector<TVisStringView*> previews_;
    std::vector<int> previewBoards_;
};

}  // namespace tablo
