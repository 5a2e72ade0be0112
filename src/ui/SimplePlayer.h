#pragma once
// TSimplePlayer: the one sound player of the editor (Qt Multimedia). It plays a ".mp3" or ".wav" file and
// says when it is done. A file that is missing, cannot be played, or a machine without any sound output
// is done at once: a sequence of sounds always reaches its end and never stalls. "Done" always comes from
// the event loop, never from inside Play.
#include <QObject>
#include <QString>
#include <memory>
#include <string>

class QAudioOutput;
class QMediaPlayer;

namespace tablo {

class TSetup;

class TSimplePlayer : public QObject {
    Q_OBJECT
public:
    explicit TSimplePlayer(QObject* parent = nullptr);
    ~TSimplePlayer() override;

    // Plays a file (native path). Empty: nothing happens. A variable (starting with ":") or a file that
    // cannot be played: Finished comes at once.
    void Play(const QString& file);
    // A sound that cannot be found: Finished comes at once, as for a file that cannot be played.
    void Skip();
    // Plays a stored path (relative to the work folder or absolute); one that leads to no file is skipped.
    // Empty: nothing happens.
    void PlayStored(const std::string& stored, const TSetup& setup);
    // Stops playing; no Finished follows.
    void Stop();
    bool Playing() const { return playing_; }

signals:
    void Finished();

private:
    void Done();

    QMediaPlayer* player_ = nullptr;  // made on the first play of a file
    QAudioOutput* output_ = nullptr;
    bool playing_ = false;
    int generation_ = 0;  // a Stop or a new Play makes pending "done" notices void
};

}  // namespace tablo
