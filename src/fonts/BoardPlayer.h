#pragma once
// The interpreter of board programs: it plays the program bytes that the boards execute on emulated LED
// planes, one interpreter cycle at a time, on the thread that calls it. The board preview (TVisString)
// runs it on its animation thread; the command line runs it directly to render pictures.
//
// Program bytes: "B" n ... "C" a block repeated n times; 250 the end of the program; 253 s the text
// window (high nibble the first 8-row strip from 1, low nibble the number of strips); 0,1 text 255 a
// text to compose; 0,4 show it at once; 0,5|51,d text 255 a running line; 0,6..13,d a slide or curtain
// with frame delay d; 0,40 fix the text at the left; 0,39 release it; 0,3,s,h a pause. Inside a text:
// glyph numbers 1..249, 251 f font slot, 252 c colour, 254 n p m z a live data field.
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fonts/MyFont.h"

namespace tablo {

class TFontsLib;

// LED states of the planes: dark, or lit in one of the three colours (colour number + 1).
enum TLed : uint8_t { kLedOff = 0, kLedRed = 1, kLedYellow = 2, kLedGreen = 3 };

constexpr int kPlaneColumns = 2049;
constexpr int kPlaneRows = 65;
constexpr int kMaxSymbWidth = 256;  // 8-column modules the planes hold
constexpr int kMaxSymbHeight = 8;   // 8-row strips the planes hold

// The messages of playback.
extern const char* const kPlayFailed;      // "Ошибка проигрывания"
extern const char* const kProgramInvalid;  // "Программа составленна неверно"

// What the board shows: width x height LEDs, row by row.
struct TBoardFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> leds;  // TLed values
    uint8_t At(int column, int row) const {
        return column >= 0 && column < width && row >= 0 && row < height
                   ? leds[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)]
                   : static_cast<uint8_t>(kLedOff);
    }
    friend bool operator==(const TBoardFrame&, const TBoardFrame&) = default;
};

// What the interpreter needs from the one who runs it.
class TBoardPlayerHost {
public:
    virtual ~TBoardPlayerHost() = default;
    // A frame is ready in the display plane.
    virtual void Repaint() = 0;
    // Waits ms milliseconds (a frame delay or a pause). False: stop playing now.
    virtual bool Sleep(int ms) = 0;
    // Local time for the live data fields.
    virtual std::tm Now() = 0;
};

class TBoardPlayer {
public:
    enum class TStatus { Playing, Ended, Stopped, ProgramError, Failed };

    explicit TBoardPlayer(TBoardPlayerHost& host);
    ~TBoardPlayer();
    TBoardPlayer(const TBoardPlayer&) = delete;
    TBoardPlayer& operator=(const TBoardPlayer&) = delete;

    // Settings; change them only while nobody runs cycles.
    void SetProgram(std::string bytes) { prog_ = std::move(bytes); }
    const std::string& Program() const { return prog_; }
    // Board size in 8-column modules and 8-row strips: 0 counts as 1; clamped to what the planes hold.
    void SetSize(int symbWidth, int symbHeight);
    int SymbWidth() const { return symbWidth_; }
    int SymbHeight() const { return symbHeight_; }
    void SetFontsLib(const TFontsLib* lib) { lib_ = lib; }
    // Program font slot -> library font number. Empty: slot i is library font i.
    void SetFontMap(std::string map) { fontMap_ = std::move(map); }
    // The end of the program ends playing (Ended) instead of starting over.
    void SetStopAtEnd(bool stop) { stopAtEnd_ = stop; }
    // Draw the fixed columns a second time at the right end of the board (built-in route-number section).
    void SetBuiltInSofits(bool on) { builtInSofits_ = on; }

    // The next cycle starts the program from the beginning.
    void Restart() { restart_ = true; }
    // One interpreter cycle (at most one frame of an effect). Playing while the program goes on;
    // otherwise the program halted (Stopped: the host's Sleep said so). After ProgramError and Failed,
    // Message() holds the text; every halt but Stopped in the middle restarts on the next cycle.
    TStatus Cycle();
    const char* Message() const { return message_; }

    // Clears every plane.
    void Clear();
    // The board as it is shown: the visible display columns, with the built-in route-number section.
    TBoardFrame Frame() const;
    void Frame(TBoardFrame& out) const;
    // A display cell (tests and painting); outside the planes kLedOff.
    uint8_t Display(int column, int row) const;
    int FixedWidth() const { return fixed_; }

private:
    using TPlane = std::array<uint8_t, static_cast<size_t>(kPlaneColumns) * kPlaneRows>;
    struct TRepeat {
        size_t returnPos;
        int64_t count;
    };
    struct TProgramError {};
    struct TFailure {};

    static uint8_t Get(const TPlane& p, int column, int row);
    static void Put(TPlane& p, int column, int row, uint8_t value);

    void Reset();
    uint8_t Byte(size_t pos) const;  // TFailure beyond the end
    void Effect(uint8_t code);
    void Structure(uint8_t b);
    void TextByte(uint8_t b);
    void ShowAtOnce();
    void RunningStart(uint8_t code);
    void Transition(uint8_t code);
    void CurtainColour(const std::vector<uint8_t>& revealed);
    void Field(uint8_t type);
    void Glyph(int number);
    void CodeGlyph(uint8_t code);
    void DrawGlyph(const TMyChar& glyph, TPlane& plane, int column, bool writeUnlit, int& columns);
    void RunGlyph(const TMyChar& glyph, bool whole);
    void ScrollOut();
    void NextFrame(int delay);  // repaint and sleep the frame delay
    void Repaint() { host_.Repaint(); }
    TFontSelector SlotSelector(uint8_t slotByte) const;
    TMyChar GlyphByNumber(int number) const;
    TMyChar GlyphByCode(uint8_t code) const;
    uint8_t Lit() const;  // the current colour as a lit LED; TFailure above 2
    int WindowFirstRow() const { return ((window_ >> 4) - 1) * 8; }
    int WindowCount() const { return window_ & 15; }
    int WindowEndRow() const { return WindowFirstRow() + WindowCount() * 8; }
    int RowLo() const;  // the window's rows clipped to the planes
    int RowHi() const;
    int W() const { return symbWidth_ * 8; }

    TBoardPlayerHost& host_;
    std::unique_ptr<TPlane> display_, text_, saved_;
    std::string prog_ = std::string(1, '\xFF');
    std::string fontMap_;
    const TFontsLib* lib_ = nullptr;
    int symbWidth_ = 8;
    int symbHeight_ = 1;
    bool stopAtEnd_ = false;
    bool builtInSofits_ = false;

    bool restart_ = true;
    const char* message_ = nullptr;
    size_t pos_ = 0;
    uint8_t effect_ = 0;
    TFontSelector font_ = 0;
    uint8_t colour_ = 0;
    uint8_t delay_ = 1;
    int cursor_ = 0;
    uint8_t window_ = 17;
    uint8_t prevWindow_ = 17;
    int fixed_ = 0;
    int step_ = 0;
    int runCells_ = 0;  // cell width of the running glyph
    std::vector<TRepeat> repeats_;
};

}  // namespace tablo
