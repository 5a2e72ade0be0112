// The sound player without a sound card (as in tests and CI): every play is done at once through the event
// loop, a missing file or a variable too, and a stop cancels the notice.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "QtSupport.h"
#include "ui/SimplePlayer.h"

namespace tablo {
namespace {

TEST(SimplePlayer, EveryPlayEndsAndAStopCancelsIt) {
    test::EnsureQtApp();
    TSimplePlayer player;
    QSignalSpy finished(&player, &TSimplePlayer::Finished);
    player.Play("");  // nothing
    EXPECT_FALSE(player.Playing());
    const QString demo = QString(TABLO_SOURCE_DIR) + "/data/demo/WorkDir/Sounds/service/gong.mp3";
    for (const QString& file : {demo, QString("/none/x.mp3"), QString(":C")}) {
        SCOPED_TRACE(file.toStdString());
        const int before = finished.count();
        player.Play(file);
        EXPECT_EQ(finished.count(), before);  // never from inside Play
        EXPECT_TRUE(finished.wait(10000));
        EXPECT_FALSE(player.Playing());
    }
    player.Play("/none/x.mp3");
    player.Stop();
    EXPECT_FALSE(finished.wait(200));
}

}  // namespace
}  // namespace tablo
