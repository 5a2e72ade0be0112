/*
 * Plays one sound file at a time and emits Finished once per play, always from a queued event-loop
 * call. A generation counter, raised by Play, Skip and Stop, voids any queued notice of an earlier
 * play. The media player and its audio output are made once and reused.
 */
#include "ui/SimplePlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include "core/Setup.h"
#include "platform/Paths.h"
#include "ui/QtText.h"

namespace tablo {

TSimplePlayer::TSimplePlayer(QObject* parent) : QObject(parent) {}

TSimplePlayer::~TSimplePlayer() { Stop(); }

void TSimplePlayer::Done() {
    // Through the event loop, and only for the play that asked for it.
    const int generation = generation_;
    // A notice queued before a later Stop, Play or Skip sees a different generation and is
    // dropped.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != generation_ || !playing_) return;
        playing_ = false;
        emit Finished();
    });
}

void TSimplePlayer::Play(const QString& file) {
    if (file.isEmpty()) return;
    Stop();
    playing_ = true;
    ++generation_;
    // A path starting with a colon, anything that is not a regular file, or a machine without
    // audio outputs finishes at once instead of playing.
    if (file.startsWith(':') || !QFileInfo(file).isFile() || QMediaDevices::audioOutputs().isEmpty()) {
        Done();
        return;
    }
    if (!player_) {
        player_ = new QMediaPlayer(this);
        output_ = new QAudioOutput(this);
        player_->setAudioOutput(output_);
        connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) Done();
        });
        connect(player_, &QMediaPlayer::errorOccurred, this, [this] { Done(); });
    }
    player_->setSource(QUrl::fromLocalFile(file));
    player_->play();
}

void TSimplePlayer::Skip() {
    Stop();
    playing_ = true;
    ++generation_;
    Done();
}

void TSimplePlayer::Stop() {
    ++generation_;
    playing_ = false;
    if (player_) player_->stop();
}

void TSimplePlayer::PlayStored(const std::string& stored, const TSetup& setup) {
    if (stored.empty()) return;
    const auto native = NativePath(setup.ExpandPath(stored));
    if (native.empty())
        Skip();
    else
        Play(NativeText(native));
}

}  // namespace tablo
