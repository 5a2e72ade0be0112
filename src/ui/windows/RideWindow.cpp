/*
 * Builds the ride window and plays a trip step by step. Ride() asks RideDirection for the steps of
 * the chosen direction and calls Restart(). The timer calls Advance, which runs every step whose
 * time has come through Apply; NextEvent runs just one. Apply moves the timeline row, switches the
 * board previews, queues sounds and calls OnStop. PlayNextSound drains the queue one file per
 * player Finished signal. next_, clock_, queue_ and sounding_ are shared by all of these. The
 * constructor does not call Ride(), so the timeline stays empty and Start does nothing until
 * Ride() runs or a direction or speed change triggers it.
 */
#include "ui/windows/RideWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "platform/Error.h"
#include "platform/Text.h"
#include "ui/Icons.h"
#include "ui/QtText.h"
#include "ui/SimplePlayer.h"
#include "ui/models/RideStepsModel.h"
#include "ui/widgets/VisStringView.h"

namespace tablo {

namespace fs = std::filesystem;

namespace {

// Each tick adds Pace() * 0.1 s of trip time: at ×10 that is one second of trip per 100 ms.
constexpr int kTickMs = 100;
constexpr double kPaces[] = {1, 5, 10, 30, 100};
// An index into kPaces, not a factor: index 2 selects ×10.
constexpr int kDefaultPace = 2;  // x10: a town route in a few minutes

}  // namespace

TfrmRide::TfrmRide(std::shared_ptr<const TFlashDisk> disk, int group, int route, int direction, TSimplePlayer* player,
                   QWidget* parent)
    : QDialog(parent), disk_(std::move(disk)), group_(group), route_(route), player_(player) {
    setObjectName("frmRide");
    const TDiskRoute* r = disk_->Route(group_, route_);
    // r is null when the disk has no such route; the title and the direction list then fall back
    // to empty.
    setWindowTitle("Поездка — " + (r ? FromCp1251(TrimRight(r->title)) : QString("маршрут")));
    resize(1200, 640);
    auto* layout = new QVBoxLayout(this);

    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel("Направление:", this));
    cbDirection_ = new QComboBox(this);
    cbDirection_->setObjectName("cbDirection");
    if (r)
        for (const TDiskDirection& d : r->directions)
            cbDirection_->addItem(
                QString("%1 — до «%2»").arg(d.number == 0 ? "прямое" : "обратное", FromCp1251(TrimRight(d.endName))));
    // Keeps the requested direction inside the list: with 2 directions a request of 5 gives 1.
    // With no directions, max(-1, 0) = 0 makes the range 0..0. This runs before the
    // currentIndexChanged connection below, so it does not trigger Ride().
    cbDirection_->setCurrentIndex(std::clamp(direction, 0, std::max(cbDirection_->count() - 1, 0)));
    options->addWidget(cbDirection_);
    options->addSpacing(12);
    options->addWidget(new QLabel("Скорость, км/ч:", this));
    spSpeed_ = new QDoubleSpinBox(this);
    spSpeed_->setObjectName("spSpeed");
    spSpeed_->setRange(5, 120);
    spSpeed_->setDecimals(0);
    // The spin box clamps the default speed from options_ into 5..120.
    spSpeed_->setValue(options_.speedKmh);
    spSpeed_->setToolTip("Скорость автобуса там, где у трека нет времени");
    options->addWidget(spSpeed_);
    options->addSpacing(12);
    btnTrack_ = new QPushButton(EditorIcon("document-open"), "Трек...", this);
    btnTrack_->setObjectName("btnTrack");
    btnTrack_->setToolTip("Ехать по треку GPS из файла GPX или KML");
    options->addWidget(btnTrack_);
    lbTrack_ = new QLabel(this);
    options->addWidget(lbTrack_);
    btnNoTrack_ = new QToolButton(this);
    btnNoTrack_->setText("×");
    btnNoTrack_->setToolTip("Ехать по остановочным пунктам");
    options->addWidget(btnNoTrack_);
    options->addStretch();
    options->addWidget(new QLabel("Темп:", this));
    cbPace_ = new QComboBox(this);
    cbPace_->setObjectName("cbPace");
    for (double pace : kPaces) cbPace_->addItem(QString("×%1").arg(pace));
    cbPace_->setCurrentIndex(kDefaultPace);
    cbPace_->setToolTip("Во сколько раз поездка идёт быстрее, чем в автобусе");
    options->addWidget(cbPace_);
    layout->addLayout(options);

    auto* controls = new QHBoxLayout;
    btnStart_ = new QPushButton(EditorIcon("media-playback-start"), "Старт", this);
    btnStart_->setObjectName("btnStart");
    btnNext_ = new QPushButton(EditorIcon("media-skip-forward"), "Следующее событие", this);
    btnNext_->setObjectName("btnNext");
    btnRestart_ = new QPushButton(EditorIcon("media-seek-backward"), "Сначала", this);
    btnRestart_->setObjectName("btnRestart");
    controls->addWidget(btnStart_);
    controls->addWidget(btnNext_);
    controls->addWidget(btnRestart_);
    controls->addStretch();
    lbClock_ = new QLabel(this);
    lbClock_->setObjectName("lbClock");
    QFont big = lbClock_->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    lbClock_->setFont(big);
    controls->addWidget(lbClock_);
    layout->addLayout(controls);

    auto* middle = new QHBoxLayout;
    model_ = new TRideStepsModel(this);
    table_ = new QTableView(this);
    table_->setObjectName("tblTimeline");
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(TRideStepsModel::ColTime, 80);
    table_->setColumnWidth(TRideStepsModel::ColStop, 190);
    table_->setColumnWidth(TRideStepsModel::ColEvent, 220);
    table_->setColumnWidth(TRideStepsModel::ColBoards, 150);
    middle->addWidget(table_, 1);

    auto* side = new QGroupBox("Что видят и слышат пассажиры", this);
    auto* sideLayout = new QVBoxLayout(side);
    lbStop_ = new QLabel(side);
    lbStop_->setObjectName("lbStop");
    lbStop_->setWordWrap(true);
    lbSound_ = new QLabel(side);
    lbSound_->setObjectName("lbSound");
    lbSound_->setWordWrap(true);
    sideLayout->addWidget(lbStop_);
    sideLayout->addWidget(lbSound_);
    // CreatePreviews appends its form to side's existing layout, so it must run after sideLayout
    // is made and before the stretch, which keeps the previews above the empty space.
    CreatePreviews(side);
    sideLayout->addStretch();
    middle->addWidget(side, 0);
    layout->addLayout(middle, 1);

    lbStatus_ = new QLabel(this);
    lbStatus_->setObjectName("lbStatus");
    lbStatus_->setWordWrap(true);
    layout->addWidget(lbStatus_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("Закрыть", QDialogButtonBox::RejectRole)->setObjectName("btnClose");
    layout->addWidget(buttons);

    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Advance(Pace() * kTickMs / 1000.0); });
    connect(btnStart_, &QPushButton::clicked, this, [this] { Running() ? Pause() : Start(); });
    connect(btnNext_, &QPushButton::clicked, this, [this] { NextEvent(); });
    connect(btnRestart_, &QPushButton::clicked, this, [this] { Restart(); });
    connect(btnTrack_, &QPushButton::clicked, this, [this] {
        if (!ChooseTrack) return;
        const QString file = ChooseTrack(trackFile_.isEmpty() ? QString() : QFileInfo(trackFile_).absolutePath());
        if (!file.isEmpty()) LoadTrack(file);
    });
    connect(btnNoTrack_, &QToolButton::clicked, this, [this] { ClearTrack(); });
    // These two are connected only after the initial values are set, so building the window
    // computes no ride. Afterwards every change recomputes the ride and restarts it.
    connect(cbDirection_, &QComboBox::currentIndexChanged, this, [this] { Ride(); });
    connect(spSpeed_, &QDoubleSpinBox::valueChanged, this, [this] { Ride(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (player_)
        connect(player_, &TSimplePlayer::Finished, this, [this] {
            // A Finished signal continues the queue only while this window has a sound playing.
            // After Restart or done() has cleared sounding_, a late signal plays nothing.
            if (sounding_) PlayNextSound();
        });
    UpdateStatus();
}

TfrmRide::~TfrmRide() = default;

void TfrmRide::CreatePreviews(QWidget* panel) {
    auto* form = new QFormLayout;
    // Boards with Length 0 get no preview. previewBoards_ runs parallel to previews_, giving each
    // preview's board index for Apply.
    for (int b = 0; b < kBoardCount; ++b) {
        const TBoardProfile& board = disk_->profile.Boards[static_cast<size_t>(b)];
        if (board.Length == 0) continue;
        auto* view = new TVisStringView(panel);
        view->setObjectName(QString("pbRideBoard%1").arg(b));
        view->SetBoard(board);
        view->Vis().SetFontsLib(disk_->fonts.get());
        const QString name = board.Name.empty() ? QString("Табло %1").arg(b) : FromCp1251(board.Name);
        view->setToolTip(name);
        form->addRow(name + ":", view);
        previews_.push_back(view);
        previewBoards_.push_back(b);
    }
    // Assumes the panel already has a box layout (the side group's QVBoxLayout).
    static_cast<QBoxLayout*>(panel->layout())->addLayout(form);
}

// The clamp keeps the lookup inside kPaces' five entries, including index -1 from an empty combo
// box.
double TfrmRide::Pace() const { return kPaces[std::clamp(cbPace_->currentIndex(), 0, 4)]; }

bool TfrmRide::Ride() {
    options_.speedKmh = spSpeed_->value();
    bool done = true;
    try {
        // A throw leaves an empty ride whose only content is the message. UpdateStatus lists it,
        // and Start finds no steps.
        ride_ = RideDirection(*disk_, group_, route_, cbDirection_->currentIndex(), options_);
    } catch (const std::exception& e) {
        ride_ = {};
        ride_.problems.push_back(e.what());
        done = false;
    }
    // The model is reset before Restart, whose SetCurrent(-1) and clearSelection then act on the
    // new rows.
    model_->Reset(&ride_);
    Restart();
    return done;
}

void TfrmRide::Restart() {
    timer_.stop();
    next_ = 0;
    clock_ = 0;
    model_->SetCurrent(-1);
    table_->clearSelection();
    for (TVisStringView* view : previews_) {
        // The program is emptied as well as the view cleared, so the first Apply compares against
        // empty and starts any board that has a program.
        view->Vis().SetProg({});
        view->Clear();
    }
    // The queue is emptied before stopping the player, so a Finished signal caused by the stop
    // finds nothing more to play.
    queue_.clear();
    if (sounding_ && player_) player_->Stop();
    sounding_ = false;
    played_.clear();
    lbStop_->setText("Автобус у начала маршрута");
    lbSound_->setText("Звучит: —");
    UpdateStatus();
}

void TfrmRide::Start() {
    // Pressing Start after the last step replays from the beginning. An empty ride returns without
    // starting the timer.
    if (next_ >= static_cast<int>(ride_.steps.size())) Restart();
    if (ride_.steps.empty()) return;
    timer_.start();
    UpdateStatus();
}

void TfrmRide::Pause() {
    timer_.stop();
    UpdateStatus();
}

bool TfrmRide::NextEvent() {
    if (next_ >= static_cast<int>(ride_.steps.size())) return false;
    // The clock jumps forward to the step's time but never back. It may already be past that time,
    // for example after Advance.
    clock_ = std::max(clock_, ride_.steps[static_cast<size_t>(next_)].time);
    Apply(ride_.steps[static_cast<size_t>(next_++)]);
    UpdateStatus();
    return true;
}

void TfrmRide::Advance(double seconds) {
    clock_ += seconds;
    // Several steps can fall due in one tick: at ×100 a tick adds 10 s, and every step up to the
    // new clock runs in order.
    while (next_ < static_cast<int>(ride_.steps.size()) && ride_.steps[static_cast<size_t>(next_)].time <= clock_)
        Apply(ride_.steps[static_cast<size_t>(next_++)]);
    // Stopping at the end makes Running() false, so the button shows "Старт" again.
    if (next_ >= static_cast<int>(ride_.steps.size())) timer_.stop();
    UpdateStatus();
}

void TfrmRide::Apply(const TRideStep& step) {
    // The row comes from pointer arithmetic, so step must be an element of ride_.steps, as in both
    // callers.
    const int row = static_cast<int>(&step - ride_.steps.data());
    model_->SetCurrent(row);
    table_->selectRow(row);
    table_->scrollTo(model_->index(row, 0));
    for (size_t i = 0; i < previews_.size(); ++i) {
        TVisStringView* view = previews_[i];
        // The board plays what follows the program's width byte.
        const std::string& inForce = step.inForce[static_cast<size_t>(previewBoards_[i])];
        // An empty entry means the board is dark. Otherwise the first byte, the width byte, is cut
        // off.
        const std::string program = inForce.empty() ? std::string() : inForce.substr(1);
        // An unchanged program is not set again, so the running preview keeps going.
        if (program == view->Vis().Prog()) continue;
        view->Vis().SetProg(program);
        if (program.empty())
            view->Clear();
        else
            view->Start();
    }
    lbStop_->setText("Остановка " + TRideStepsModel::StopText(step) + ": " + TRideStepsModel::EventText(step));
    for (const auto& [file, present] : step.sounds)
        if (present) queue_.push_back(NativeText(disk_->root / file));
    // While a sound plays, new sounds wait in the queue for the player's Finished signal.
    if (!sounding_) PlayNextSound();
    // OnStop is called only for steps tied to a stop (stop >= 0).
    if (OnStop && step.stop >= 0) OnStop(cbDirection_->currentIndex(), step.stop);
}

void TfrmRide::PlayNextSound() {
    // With a player, one file starts and the loop returns until Finished calls back. Without one,
    // every queued file is recorded in played_ in turn and the label ends at "—".
    while (!queue_.empty()) {
        const QString file = queue_.front();
        queue_.pop_front();
        played_.push_back(file);
        lbSound_->setText("Звучит: " + QFileInfo(file).fileName());
        if (player_) {
            sounding_ = true;
            player_->Play(file);
            return;
        }
    }
    sounding_ = false;
    lbSound_->setText("Звучит: —");
}

void TfrmRide::UpdateStatus() {
    const int total = static_cast<int>(ride_.steps.size());
    lbClock_->setText(TRideStepsModel::TimeText(clock_));
    btnStart_->setText(Running() ? "Пауза" : "Старт");
    btnStart_->setIcon(EditorIcon(Running() ? "media-playback-pause" : "media-playback-start"));
    // Start is usable only when the ride has steps. Next stays usable until every step has run.
    btnStart_->setEnabled(total > 0);
    btnNext_->setEnabled(next_ < total);
    lbTrack_->setText(trackFile_.isEmpty() ? QString("по остановочным пунктам") : QFileInfo(trackFile_).fileName());
    btnNoTrack_->setVisible(!trackFile_.isEmpty());
    QStringList lines;
    lines << QString("Событий: %1, выполнено: %2").arg(total).arg(next_) +
                 (next_ >= total && total > 0 ? QString(" — поездка окончена") : QString());
    for (const std::string& problem : ride_.problems) lines << FromUtf8(problem);
    lbStatus_->setText(lines.join("\n"));
}

bool TfrmRide::LoadTrack(const QString& file) {
    try {
        options_.track = ReadTrack(PathOf(file));
    } catch (const std::exception& e) {
        // On a read error the current track, trackFile_ and ride stay as they were. The message
        // stays until the next UpdateStatus replaces it.
        lbStatus_->setText(FromUtf8(e.what()));
        return false;
    }
    trackFile_ = file;
    // Ride() recomputes along the new track and goes back to the start.
    Ride();
    return true;
}

void TfrmRide::ClearTrack() {
    // With no track the ride follows the stop points again.
    options_.track.clear();
    trackFile_.clear();
    Ride();
}

void TfrmRide::done(int result) {
    // Everything that runs on its own is stopped before the dialog closes: the timer, the sound
    // chain (queue first, as in Restart) and the preview animations.
    timer_.stop();
    queue_.clear();
    if (sounding_ && player_) player_->Stop();
    sounding_ = false;
    for (TVisStringView* view : previews_) view->Stop();
    QDialog::done(result);
}

}  // namespace tablo
