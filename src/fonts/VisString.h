#pragma once
// The board preview: an emulated LED board that plays a board program (TBoardPlayer) on an animation
// thread of its own. The host (a window, or a test) sets the program, the board size, the fonts and the
// flags while the animation is stopped, starts it, and then only reads: it asks whether a new frame is
// ready (TakeRepaint), copies the frame (Frame) and collects the messages of playback (TakeMessages),
// which it shows on its own thread. The animation never paints and never shows anything itself.
//
// Time is injectable: a clock for the live data fields and a sleep for the frame delays and pauses, so
// that tests play programs exactly and without waiting.
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fonts/BoardPlayer.h"

namespace tablo {

class TFontsLib;

class TVisString : private TBoardPlayerHost {
public:
    // Local time for the live fields.
    using TClock = std::function<std::tm()>;
    // Waits ms milliseconds on the animation thread; false: halt playing now (as a Stop would).
    using TSleep = std::function<bool(int ms)>;

    TVisString();
    ~TVisString() override;  // stops and joins the animation
    TVisString(const TVisString&) = delete;
    TVisString& operator=(const TVisString&) = delete;

    // Settings. Each one stops the animation first; the next Start plays from the beginning.
    void SetProg(std::string bytes);
    const std::string& Prog() const { return player_.Program(); }
    void SetSymbWidth(int modules);  // 0 counts as 1
    void SetSymbHeight(int strips);  // 0 counts as 1
    int SymbWidth() const { return player_.SymbWidth(); }
    int SymbHeight() const { return player_.SymbHeight(); }
    void SetBuiltInSofits(bool on);
    bool BuiltInSofits() const { return builtInSofits_; }
    void SetFontsLib(const TFontsLib* lib);
    const TFontsLib* FontsLib() const { return lib_; }
    void SetFontMap(std::string map);  // program font slot -> library font number; empty: identity
    void SetStopAtEnd(bool stop);
    bool StopAtEnd() const { return stopAtEnd_; }
    void SetClock(TClock clock);  // empty: the system's local time
    void SetSleep(TSleep sleep);  // empty: real waiting, cut short by Stop

    // Plays from the beginning (a running animation is stopped first).
    void Start();
    // Halts the animation between two frames (a pause ends at once) and joins its thread.
    void Stop();
    bool Playing() const { return running_; }
    // Waits until the animation halts by itself (end of program with stop at end, an error, or the
    // injected sleep said so), and joins its thread.
    void WaitHalted();
    // Darkens the board (stops first).
    void Clear();

    // The painting side, from any thread: whether a frame was published since the last call, the last
    // frame, and the messages of playback since the last call ("Ошибка проигрывания", "Программа
    // составленна неверно").
    bool TakeRepaint() { return repaintNeeded_.exchange(false); }
    TBoardFrame Frame() const;
    std::vector<std::string> TakeMessages();
    int FixedWidth() const;

private:
    void Run();
    void Publish();
    // TBoardPlayerHost, on the animation thread.
    void Repaint() override { Publish(); }
    bool Sleep(int ms) override;
    std::tm Now() override;

    TBoardPlayer player_;
    const TFontsLib* lib_ = nullptr;
    bool builtInSofits_ = false;
    bool stopAtEnd_ = false;
    TClock clock_;
    TSleep sleep_;

    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> repaintNeeded_{false};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool stopRequested_ = false;  // guarded by wakeMutex_

    mutable std::mutex frameMutex_;
    TBoardFrame frame_;
    int fixedWidth_ = 0;
    std::vector<std::string> messages_;
};

}  // namespace tablo
