/*
 * Implements the preview's settings, thread control and frame publishing around one TBoardPlayer.
 * Each setter calls Stop before touching the player, so the player is changed only while no
 * animation thread runs. Start clears the stop request, restarts the player and launches Run,
 * which cycles the player until it stops playing or a stop is requested; the player calls Repaint,
 * Sleep and Now back on that thread. Frames, the fixed width and messages cross to the painting
 * side under frameMutex_, while stopRequested_ lives under wakeMutex_ so that Stop can cut a
 * waiting Sleep short through wake_.
 */
#include "fonts/VisString.h"

#include <chrono>
#include <utility>

namespace tablo {

// Publishing once here gives Frame and FixedWidth the player's starting frame before any Start.
TVisString::TVisString() : player_(*this) { Publish(); }

TVisString::~TVisString() { Stop(); }

void TVisString::SetProg(std::string bytes) {
    Stop();
    player_.SetProgram(std::move(bytes));
}

void TVisString::SetSymbWidth(int modules) {
    Stop();
    // Publish after a resize so the painting side takes the player's frame without waiting for a
    // Start.
    player_.SetSize(modules, player_.SymbHeight());
    Publish();
}

void TVisString::SetSymbHeight(int strips) {
    Stop();
    player_.SetSize(player_.SymbWidth(), strips);
    Publish();
}

void TVisString::SetBuiltInSofits(bool on) {
    Stop();
    builtInSofits_ = on;
    player_.SetBuiltInSofits(on);
    Publish();
}

void TVisString::SetFontsLib(const TFontsLib* lib) {
    Stop();
    lib_ = lib;
    player_.SetFontsLib(lib);
}

void TVisString::SetFontMap(std::string map) {
    Stop();
    player_.SetFontMap(std::move(map));
}

void TVisString::SetStopAtEnd(bool stop) {
    Stop();
    stopAtEnd_ = stop;
    player_.SetStopAtEnd(stop);
}

void TVisString::SetClock(TClock clock) {
    Stop();
    clock_ = std::move(clock);
}

void TVisString::SetSleep(TSleep sleep) {
    Stop();
    sleep_ = std::move(sleep);
}

void TVisString::Start() {
    // Stop joins any running thread first, so thread_ is never assigned while still joinable,
    // which would terminate the program.
    Stop();
    {
        std::lock_guard lock(wakeMutex_);
        stopRequested_ = false;
    }
    player_.Restart();
    running_ = true;
    thread_ = std::thread(&TVisString::Run, this);
}

void TVisString::Stop() {
    {
        std::lock_guard lock(wakeMutex_);
        // The flag is set under wakeMutex_ before the notify, so a Sleep waiting on wake_ cannot
        // miss it.
        stopRequested_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    running_ = false;
}

void TVisString::WaitHalted() {
    if (thread_.joinable()) thread_.join();
    running_ = false;
}

void TVisString::Clear() {
    Stop();
    player_.Clear();
    Publish();
}

void TVisString::Run() {
    for (;;) {
        {
            std::lock_guard lock(wakeMutex_);
            if (stopRequested_) break;
        }
        const auto status = player_.Cycle();
        if (status == TBoardPlayer::TStatus::Playing) continue;
        if (player_.Message()) {
            std::lock_guard lock(frameMutex_);
            messages_.emplace_back(player_.Message());
        }
        break;
    }
    Publish();  // the registers' last word (a text fixed just before the end) reaches the painting
    running_ = false;
}

void TVisString::Publish() {
    {
        std::lock_guard lock(frameMutex_);
        player_.Frame(frame_);
        fixedWidth_ = player_.FixedWidth();
    }
    repaintNeeded_ = true;
}

bool TVisString::Sleep(int ms) {
    if (sleep_) {
        {
            std::lock_guard lock(wakeMutex_);
            if (stopRequested_) return false;
        }
        return sleep_(ms);
    }
    std::unique_lock lock(wakeMutex_);
    // The predicate ends the wait early once Stop sets the flag, and false then tells the player
    // to halt.
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopRequested_; });
    return !stopRequested_;
}

std::tm TVisString::Now() {
    if (clock_) return clock_();
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

TBoardFrame TVisString::Frame() const {
    std::lock_guard lock(frameMutex_);
    return frame_;
}

int TVisString::FixedWidth() const {
    std::lock_guard lock(frameMutex_);
    return fixedWidth_;
}

std::vector<std::string> TVisString::TakeMessages() {
    std::lock_guard lock(frameMutex_);
    return std::exchange(messages_, {});
}

}  // namespace tablo
