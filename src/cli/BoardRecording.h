#pragma once
// Boards played on a virtual clock and their pictures written as PNG, for the commands that show what
// a board shows (`preview`, `ride --png`).
#include <ctime>
#include <functional>
#include <string>

#include "core/DeviceProfile.h"
#include "fonts/BoardPlayer.h"

namespace tablo {
class TFontsLib;
}

namespace tablo::cli {

constexpr bool kLargeLeds = true;  // 3 x 3 pixels per LED at a pitch of 4: a picture for people

// Plays a program on the calling thread in virtual time and hands on each picture the board shows,
// with the millisecond it appears at.
class TRecorder : public TBoardPlayerHost {
public:
    using TSink = std::function<void(const TBoardFrame&, long long atMs)>;
    TRecorder(const std::tm& clock, long long limitMs, TSink sink)
        : player_(*this), limitMs_(limitMs), sink_(std::move(sink)) {
        std::tm c = clock;
        start_ = timegm(&c);
    }
    TBoardPlayer& Player() { return player_; }

    // Plays until the limit; returns the playback message of a bad program (nullptr when none).
    const char* Play() {
        player_.SetStopAtEnd(false);  // the board plays its program over and over
        player_.Restart();
        for (;;) {
            const auto status = player_.Cycle();
            if (status == TBoardPlayer::TStatus::Stopped) break;
            if (status != TBoardPlayer::TStatus::Playing) return player_.Message();
            // A program that loops without ever waiting (an empty endless block) shows a still picture.
            if (++idleCycles_ > 1000000) {
                Sleep(static_cast<int>(std::max(0LL, limitMs_ - nowMs_)));
                break;
            }
        }
        return nullptr;
    }
    long long NowMs() const { return nowMs_; }

private:
    void Repaint() override {}
    bool Sleep(int ms) override {
        idleCycles_ = 0;
        player_.Frame(frame_);
        if (!any_ || !(frame_ == last_)) {
            sink_(frame_, nowMs_);
            last_ = frame_;
            any_ = true;
        }
        nowMs_ += ms;
        return nowMs_ < limitMs_;
    }
    std::tm Now() override {
        const std::time_t t = start_ + static_cast<std::time_t>(nowMs_ / 1000);
        std::tm tm{};
        gmtime_r(&t, &tm);
        return tm;
    }

    TBoardPlayer player_;
    std::time_t start_ = 0;
    long long limitMs_;
    long long nowMs_ = 0;
    long idleCycles_ = 0;
    TSink sink_;
    TBoardFrame frame_, last_;
    bool any_ = false;
};

// Sets the player up as the route editor's preview shows the board: the number section's modules left
// out of the width, the built-in number section drawn when the board has one; program begins with the
// board width byte.
void LoadBoard(TBoardPlayer& player, const TBoardProfile& geometry, const TFontsLib* fonts, const std::string& program);

// The board's picture (large LEDs, no frame) as a palette PNG.
std::string PngBytes(const TBoardFrame& frame);

}  // namespace tablo::cli
