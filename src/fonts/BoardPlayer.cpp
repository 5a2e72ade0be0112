/*
 * Interprets a board program byte by byte on three LED planes: display holds what the board shows,
 * text holds a composed text waiting for an effect, and saved carries plane contents across an
 * effect. Cycle reads the byte at pos_ and hands it to Effect after the command prefix, to
 * Structure outside a text, or to TextByte inside one. Each handler advances pos_ itself.
 * Multi-frame effects do one frame and return, so the next Cycle calls them again with step_ and
 * cursor_ keeping their progress. Stops, program errors and other failures travel as exceptions
 * that Cycle turns into a status and a pending restart.
 */
#include "fonts/BoardPlayer.h"

#include <algorithm>

#include "fonts/FontsLib.h"
#include "fonts/ProgramCodes.h"

namespace tablo {

const char* const kPlayFailed = "Ошибка проигрывания";
const char* const kProgramInvalid = "Программа составленна неверно";

namespace {
constexpr uint8_t kTwoStripWindow = 18;  // strips 1 and 2

// Thrown when the host's Sleep returns false; Cycle catches it and reports Stopped.
struct TStopped {};

int Delay(uint8_t d) { return d == 0 ? 1 : d; }  // a frame delay of 0 counts as 1
}  // namespace

// Clear leaves every plane dark; restart_ starts true, so the first Cycle still runs Reset before
// any program byte.
TBoardPlayer::TBoardPlayer(TBoardPlayerHost& host)
    : host_(host),
      display_(std::make_unique<TPlane>()),
      text_(std::make_unique<TPlane>()),
      saved_(std::make_unique<TPlane>()) {
    Clear();
}

TBoardPlayer::~TBoardPlayer() = default;

// Values below 1, including 0, become 1 and large ones are clamped: 300 modules give 256, so W()
// is 2048, and column 2048 just past the board still lies inside the 2049-column planes.
void TBoardPlayer::SetSize(int symbWidth, int symbHeight) {
    symbWidth_ = std::clamp(symbWidth, 1, kMaxSymbWidth);
    symbHeight_ = std::clamp(symbHeight, 1, kMaxSymbHeight);
}

// Planes are column-major, index column * 65 + row, so column 2, row 3 is index 133. Reads outside
// a plane give dark, so shifts may read one column past an edge without their own checks.
uint8_t TBoardPlayer::Get(const TPlane& p, int column, int row) {
    if (column < 0 || column >= kPlaneColumns || row < 0 || row >= kPlaneRows) return kLedOff;
    return p[static_cast<size_t>(column) * kPlaneRows + static_cast<size_t>(row)];
}

// Writes outside a plane are dropped, so drawing code clips simply by calling Put.
void TBoardPlayer::Put(TPlane& p, int column, int row, uint8_t value) {
    if (column < 0 || column >= kPlaneColumns || row < 0 || row >= kPlaneRows) return;
    p[static_cast<size_t>(column) * kPlaneRows + static_cast<size_t>(row)] = value;
}

uint8_t TBoardPlayer::Display(int column, int row) const { return Get(*display_, column, row); }

void TBoardPlayer::Clear() {
    display_->fill(kLedOff);
    text_->fill(kLedOff);
    saved_->fill(kLedOff);
}

// Back to the program start: window 17 is strip 1 with one strip (rows 0..7), delay 1, no fixed
// columns, an empty repeat stack and dark planes. restart_ is left to Cycle.
void TBoardPlayer::Reset() {
    pos_ = 0;
    effect_ = 0;
    font_ = 0;
    colour_ = 0;
    delay_ = 1;
    cursor_ = 0;
    window_ = 17;
    prevWindow_ = 17;
    fixed_ = 0;
    step_ = 0;
    repeats_.clear();
    Clear();
}

// Window 17 gives rows 0..7; high nibble 9 with one strip gives 64..72, clipped to 64..65; high
// nibble 0 starts at row -8, clipped to 0.
int TBoardPlayer::RowLo() const { return std::max(0, WindowFirstRow()); }
int TBoardPlayer::RowHi() const { return std::min(kPlaneRows, WindowEndRow()); }

// A read past the last program byte throws TFailure, so a cut-off command ends the cycle with
// status Failed.
uint8_t TBoardPlayer::Byte(size_t pos) const {
    if (pos >= prog_.size()) throw TFailure{};
    return static_cast<uint8_t>(prog_[pos]);
}

// Colour numbers 0, 1 and 2 become kLedRed, kLedYellow and kLedGreen; a larger colour byte makes
// any drawing fail.
uint8_t TBoardPlayer::Lit() const {
    if (colour_ > 2) throw TFailure{};
    return static_cast<uint8_t>(colour_ + 1);
}

// TStopped unwinds out of any effect loop straight back to Cycle.
void TBoardPlayer::NextFrame(int delay) {
    Repaint();
    if (!host_.Sleep(delay)) throw TStopped{};
}

// A pending restart resets everything, shows the blank board and waits 50 ms as its own cycle.
// Otherwise the command prefix selects an effect; other bytes are structure while effect_ is 0 and
// text content inside a text.
TBoardPlayer::TStatus TBoardPlayer::Cycle() {
    message_ = nullptr;
    try {
        if (restart_) {
            Reset();
            restart_ = false;
            Repaint();
            if (!host_.Sleep(50)) throw TStopped{};
            return TStatus::Playing;
        }
        const uint8_t b = Byte(pos_);
        if (b == kPrgCommand) {
            Effect(Byte(pos_ + 1));
        } else if (effect_ == 0) {
            // At the program end, stopAtEnd_ reports Ended and leaves the restart for the next
            // call; otherwise the program starts over at once after a blank board and a 100 ms
            // wait.
            if (b == kPrgEnd) {
                if (stopAtEnd_) {
                    restart_ = true;
                    return TStatus::Ended;
                }
                Reset();
                Repaint();
                if (!host_.Sleep(100)) throw TStopped{};
                return TStatus::Playing;
            }
            Structure(b);
        } else {
            TextByte(b);
        }
        return TStatus::Playing;
    } catch (const TStopped&) {
        restart_ = true;
        return TStatus::Stopped;
    } catch (const TProgramError&) {
        restart_ = true;
        message_ = kProgramInvalid;
        return TStatus::ProgramError;
    } catch (...) {
        restart_ = true;
        message_ = kPlayFailed;
        return TStatus::Failed;
    }
}

// Handles the byte after the command prefix. Each case advances pos_ by its command length: 2 for
// text start, show, fix and release, 3 for running lines and transitions, 4 for a pause. A
// transition that still has frames to go leaves pos_ where it is.
void TBoardPlayer::Effect(uint8_t code) {
    switch (code) {
        case kPrgTextStart:
        case 2:  // read as a text start too; a glyph in its text is a program error
            effect_ = code;
            // A new text restarts composition at column 0 of an empty text plane; glyphs collect
            // there until an effect shows them.
            cursor_ = 0;
            text_->fill(kLedOff);
            pos_ += 2;
            break;
        case kPrgPause: {
            // Seconds byte times 1000 plus hundredths byte times 10: operands 2 and 50 wait 2500
            // ms.
            const int ms = Byte(pos_ + 2) * 1000 + Byte(pos_ + 3) * 10;
            if (!host_.Sleep(ms)) throw TStopped{};
            pos_ += 4;
            break;
        }
        case kEffectInstant: ShowAtOnce(); break;
        case kEffectRunning:
        case kEffectRunningStop: RunningStart(code); break;
        case kEffectUnfix:
            fixed_ = 0;
            pos_ += 2;
            break;
        // Shows the composed text with no fixed part first, then takes the text's width (cursor_)
        // as the number of left columns that later effects and scrolling leave alone.
        case kEffectFix:
            fixed_ = 0;
            ShowAtOnce();
            Repaint();
            fixed_ = cursor_;
            break;
        default:
            if (IsTransitionEffect(code)) {
                Transition(code);
                break;
            }
            throw TProgramError{};
    }
}

void TBoardPlayer::Structure(uint8_t b) {
    switch (b) {
        case kPrgBlock:
            // The return position is just after the two-byte header, so each repeat starts with
            // the block's first inner byte; nested blocks stack.
            repeats_.push_back({pos_ + 2, Byte(pos_ + 1)});
            pos_ += 2;
            break;
        case kPrgBlockEnd: {
            if (repeats_.empty()) throw TFailure{};
            TRepeat& top = repeats_.back();
            // A count of 0 goes on through the negative numbers: practically for ever.
            if (--top.count != 0) {
                pos_ = top.returnPos;
            } else {
                repeats_.pop_back();
                pos_ += 1;
            }
            break;
        }
        case kPrgWindow: {
            // Byte 0x12 gives rows 0..15, two strips. Byte 0x92 starts at row 64, still overlaps
            // the planes and is accepted; 0xA1 starts at 72 and is rejected. prevWindow_ keeps the
            // old window for the clearing rule in ShowAtOnce and RunningStart.
            const uint8_t w = Byte(pos_ + 1);
            const int top = ((w >> 4) - 1) * 8;
            const int end = top + (w & 15) * 8;
            // A window is clipped to the planes; one that lies wholly outside them is no window.
            if ((w & 15) == 0 || end <= 0 || top >= kPlaneRows) throw TProgramError{};
            prevWindow_ = window_;
            window_ = w;
            pos_ += 2;
            break;
        }
        default: throw TProgramError{};
    }
}

// The low six bits select the program slot and the top two bits pass through as selector flags.
// Without a map the slot must be a loaded library font; with one, the map byte's low six bits give
// the library number. Slot byte 0x42 with map byte 5 at index 2 gives selector 0x45.
TFontSelector TBoardPlayer::SlotSelector(uint8_t slotByte) const {
    const int slot = slotByte & 63;
    int number;
    if (fontMap_.empty()) {
        if (!lib_ || slot >= lib_->LoadedCount()) throw TFailure{};
        number = slot;
    } else {
        if (slot >= static_cast<int>(fontMap_.size())) throw TFailure{};
        number = static_cast<uint8_t>(fontMap_[static_cast<size_t>(slot)]) & 63;
    }
    return static_cast<TFontSelector>(number | (slotByte & 192));
}

// Font and colour take one operand byte and a field takes four. The text end scrolls the line off
// the board only for kEffectRunning, then leaves text mode. Any other byte is a glyph number.
void TBoardPlayer::TextByte(uint8_t b) {
    switch (b) {
        case kPrgFont:
            font_ = SlotSelector(Byte(pos_ + 1));
            pos_ += 2;
            break;
        case kPrgColour:
            colour_ = Byte(pos_ + 1);
            pos_ += 2;
            break;
        case kPrgField:
            Field(Byte(pos_ + 1));
            pos_ += 5;
            break;
        case kPrgTextEnd:
            if (effect_ == kEffectRunning) ScrollOut();
            effect_ = 0;
            pos_ += 1;
            break;
        default: Glyph(b); break;
    }
}

// The glyph as the current window places it: an 8-row font in a window of two strips gets the two-line
// cell (its upper or, with the lower-line bit, its lower strip).
TMyChar TBoardPlayer::GlyphByNumber(int number) const {
    const TMyFont* font = lib_ ? lib_->Font(FontNumberOf(font_)) : nullptr;
    if (!font || number < 1 || number > font->Count()) throw TFailure{};
    TFontSelector sel = font_ & static_cast<TFontSelector>(~kFontTwoLine);
    // A font with CellHeight 8 in a window of two strips uses the two-line cell; a 16-row font
    // would need a window of four strips.
    if (WindowCount() == 2 * (font->CellHeight() / 8)) sel |= kFontTwoLine;
    return lib_->GetGlyphByNumber(sel, number);
}

TMyChar TBoardPlayer::GlyphByCode(uint8_t code) const {
    const TMyFont* font = lib_ ? lib_->Font(FontNumberOf(font_)) : nullptr;
    if (!font) throw TFailure{};
    TFontSelector sel = font_ & static_cast<TFontSelector>(~kFontTwoLine);
    if (WindowCount() == 2 * (font->CellHeight() / 8)) sel |= kFontTwoLine;
    // Looks glyphs up by character code for the digits and signs of fields, with the same two-line
    // rule.
    return lib_->GetGlyphByCode(sel, code, false);
}

void TBoardPlayer::DrawGlyph(const TMyChar& glyph, TPlane& plane, int column, bool writeUnlit, int& columns) {
    // Bitmaps are column-major with s bytes per column, bit k of a byte being row k of its strip.
    // rowBase puts the glyph's bottom strip on the window's bottom strip: a one-strip glyph in
    // window 0x12 gets (2 - 1 + 1 - 1) * 8 = 8. Only window rows are written; writeUnlit also
    // darkens clear bits so old content is overwritten. columns returns the advance width.
    const int s = std::max(1, glyph.height / 8);
    const int rowBase = (WindowCount() - s + (window_ >> 4) - 1) * 8;  // a low glyph sits on the bottom
    const int lo = RowLo(), hi = RowHi();
    const size_t end = DrawnBytes(glyph, font_);
    columns = GlyphWidth(glyph, glyph.width, font_);
    for (size_t i = 0; i < end; ++i) {
        const int col = column + static_cast<int>(i) / s;
        const uint8_t byte = glyph.bitmap[i];
        for (int k = 0; k < 8; ++k) {
            const int row = static_cast<int>(i % static_cast<size_t>(s)) * 8 + k + rowBase;
            if (row < lo || row >= hi) continue;
            if (byte & (1 << k))
                Put(plane, col, row, Lit());
            else if (writeUnlit)
                Put(plane, col, row, kLedOff);
        }
    }
}

void TBoardPlayer::Glyph(int number) {
    // In a composed text the glyph is appended at cursor_. In a running line each call is one
    // frame: step_ 0 fetches and places the glyph, later calls pass an empty glyph only to keep
    // shifting, and pos_ moves on when step_ is back to 0, after the glyph has fully entered.
    if (effect_ == kPrgTextStart) {
        int columns = 0;
        DrawGlyph(GlyphByNumber(number), *text_, cursor_, false, columns);
        cursor_ += columns;
        pos_ += 1;
    } else if (effect_ == kEffectRunning || effect_ == kEffectRunningStop) {
        if (step_ == 0)
            RunGlyph(GlyphByNumber(number), false);
        else
            RunGlyph(TMyChar{}, false);
        if (step_ == 0) pos_ += 1;
    } else {
        throw TProgramError{};
    }
}

// One frame of the running line, or all frames of the glyph when whole is set. A new glyph (step 0) is
// drawn just right of the visible columns and then moved in one column per frame.
void TBoardPlayer::RunGlyph(const TMyChar& glyph, bool whole) {
    if (step_ == 0) {
        int columns = 0;
        DrawGlyph(glyph, *display_, W(), true, columns);
        step_ = columns;
        runCells_ = glyph.width;
    }
    const int lo = RowLo(), hi = RowHi();
    do {
        // Everything from the fixed columns to the glyph's far edge moves one column left, so
        // fixed columns never move.
        for (int c = fixed_; c <= W() + runCells_ - 1; ++c)
            for (int r = lo; r < hi; ++r) Put(*display_, c, r, Get(*display_, c + 1, r));
        --step_;
        NextFrame(delay_);
    } while (whole && step_ > 0);
}

// Shifts the window rows left W() - fixed_ times and feeds dark into the last visible column, so
// the unfixed part ends blank. With W() 64 and 16 fixed columns that is 48 frames.
void TBoardPlayer::ScrollOut() {
    const int lo = RowLo(), hi = RowHi();
    for (int n = W() - fixed_; n > 0; --n) {
        for (int c = fixed_; c < W() - 1; ++c)
            for (int r = lo; r < hi; ++r) Put(*display_, c, r, Get(*display_, c + 1, r));
        for (int r = lo; r < hi; ++r) Put(*display_, W() - 1, r, kLedOff);
        NextFrame(delay_);
    }
}

// Going from the two-strip window to a one-strip one clears every row right of the fixed columns.
// In every case the new window's rows are cleared there, and the operand after the code is the
// frame delay.
void TBoardPlayer::RunningStart(uint8_t code) {
    const int lo = RowLo(), hi = RowHi();
    if (prevWindow_ == kTwoStripWindow && WindowCount() == 1)
        for (int c = fixed_; c < kPlaneColumns; ++c)
            for (int r = 0; r < kPlaneRows; ++r) Put(*display_, c, r, kLedOff);
    for (int c = fixed_; c < kPlaneColumns; ++c)
        for (int r = lo; r < hi; ++r) Put(*display_, c, r, kLedOff);
    Repaint();
    step_ = 0;
    effect_ = code;
    delay_ = static_cast<uint8_t>(Delay(Byte(pos_ + 2)));
    pos_ += 3;
}

// Trades display and text inside the window: the text, from its column 0, appears right of the
// fixed columns, while the display's old contents go through saved_ into the text plane.
void TBoardPlayer::ShowAtOnce() {
    const int lo = RowLo(), hi = RowHi();
    if (prevWindow_ == kTwoStripWindow && WindowCount() == 1) {
        for (int c = fixed_; c < kPlaneColumns; ++c)
            for (int r = 0; r < kPlaneRows; ++r) Put(*display_, c, r, kLedOff);
        Repaint();
    }
    effect_ = 0;
    pos_ += 2;
    for (int c = fixed_; c < kPlaneColumns; ++c)
        for (int r = lo; r < hi; ++r) {
            Put(*saved_, c - fixed_, r, Get(*display_, c, r));
            Put(*display_, c, r, Get(*text_, c - fixed_, r));
        }
    for (int c = 0; c < kPlaneColumns; ++c)
        for (int r = lo; r < hi; ++r) Put(*text_, c, r, Get(*saved_, c, r));
    Repaint();
}

// The bar takes the most frequent lit colour. A red-yellow tie goes to yellow, so counts 3, 3, 1
// give colour 1. Counts 2, 1, 2 and a column with nothing lit leave colour_ unchanged, and colour_
// stays changed after the curtain.
void TBoardPlayer::CurtainColour(const std::vector<uint8_t>& revealed) {
    int red = 0, yellow = 0, green = 0;
    for (uint8_t v : revealed) {
        red += v == kLedRed;
        yellow += v == kLedYellow;
        green += v == kLedGreen;
    }
    if (red > yellow) {
        if (red > green)
            colour_ = 0;
        else if (green > red)
            colour_ = 2;
    } else {
        if (yellow > green)
            colour_ = 1;
        else if (green > yellow)
            colour_ = 2;
    }
}

// The first call of an effect saves the display's window rows, sets the step count and the text's
// start column or row, and reads the delay. Every call then does one step. A curtain lights a bar
// for one frame before revealing the line beneath it. At the end saved_ goes to the text plane, so
// display and text have traded places as in ShowAtOnce.
void TBoardPlayer::Transition(uint8_t code) {
    const int w = W(), f = fixed_;
    const int lo = RowLo(), hi = RowHi();
    const int first = WindowFirstRow(), last = WindowEndRow() - 1;
    const bool vertical = code == kEffectSlideTop || code == kEffectSlideBottom || code == kEffectCurtainTop ||
                          code == kEffectCurtainBottom;
    if (effect_ != code) {
        for (int c = 0; c < kPlaneColumns; ++c)
            for (int r = lo; r < hi; ++r) Put(*saved_, c, r, Get(*display_, c, r));
        // W() 64 with 16 fixed columns gives 48 sideways steps; window 0x12 gives 16 vertical
        // steps.
        step_ = vertical ? 8 * WindowCount() : w - f;
        switch (code) {
            case kEffectSlideRight:
            case kEffectCurtainLeft: cursor_ = 0; break;
            case kEffectSlideLeft:
            case kEffectCurtainRight: cursor_ = w - 1 - f; break;
            case kEffectSlideTop:
            case kEffectCurtainBottom: cursor_ = last; break;
            default: cursor_ = first; break;  // kEffectSlideBottom, kEffectCurtainTop
        }
        effect_ = code;
        delay_ = static_cast<uint8_t>(Delay(Byte(pos_ + 2)));
    }
    if (step_ > 0) {
        switch (code) {
            // Moves the content one column left and feeds text columns in at the right edge, the
            // text's first column first.
            case kEffectSlideRight:
                for (int c = f; c < w - 1; ++c)
                    for (int r = lo; r < hi; ++r) Put(*display_, c, r, Get(*display_, c + 1, r));
                for (int r = lo; r < hi; ++r) Put(*display_, w - 1, r, Get(*text_, cursor_, r));
                ++cursor_;
                break;
            case kEffectSlideLeft:
                for (int c = w; c > f; --c)
                    for (int r = lo; r < hi; ++r) Put(*display_, c, r, Get(*display_, c - 1, r));
                for (int r = lo; r < hi; ++r) Put(*display_, f, r, Get(*text_, cursor_, r));
                --cursor_;
                break;
            case kEffectSlideTop:
                for (int c = f; c < w; ++c)
                    for (int r = last; r > first; --r) Put(*display_, c, r, Get(*display_, c, r - 1));
                for (int j = 0; j <= w; ++j) Put(*display_, f + j, first, Get(*text_, j, cursor_));
                --cursor_;
                break;
            case kEffectSlideBottom:
                for (int c = f; c < w; ++c)
                    for (int r = first; r < last; ++r) Put(*display_, c, r, Get(*display_, c, r + 1));
                for (int j = 0; j <= w; ++j) Put(*display_, f + j, last, Get(*text_, j, cursor_));
                ++cursor_;
                break;
            case kEffectCurtainLeft:
            case kEffectCurtainRight: {
                std::vector<uint8_t> revealed;
                for (int r = lo; r < hi; ++r) revealed.push_back(Get(*text_, cursor_, r));
                CurtainColour(revealed);
                const uint8_t bar = Lit();
                for (int r = lo; r < hi; ++r) Put(*display_, f + cursor_, r, bar);
                NextFrame(delay_);
                for (int r = lo; r < hi; ++r) Put(*display_, f + cursor_, r, Get(*text_, cursor_, r));
                cursor_ += code == kEffectCurtainLeft ? 1 : -1;
                break;
            }
            default: {  // kEffectCurtainTop, kEffectCurtainBottom
                std::vector<uint8_t> revealed;
                for (int j = 0; j < w; ++j) revealed.push_back(Get(*text_, j, cursor_));
                CurtainColour(revealed);
                const uint8_t bar = Lit();
                for (int j = 0; j < w; ++j) Put(*display_, f + j, cursor_, bar);
                NextFrame(delay_);
                for (int j = 0; j < w; ++j) Put(*display_, f + j, cursor_, Get(*text_, j, cursor_));
                cursor_ += code == kEffectCurtainTop ? 1 : -1;
                break;
            }
        }
        --step_;
        NextFrame(delay_);
    }
    // Checked after the step, so the frame that brings step_ to 0 also ends the effect and skips
    // its 3 bytes; with no unfixed columns it ends at once.
    if (step_ <= 0) {
        pos_ += 3;
        effect_ = 0;
        for (int c = 0; c < kPlaneColumns; ++c)
            for (int r = lo; r < hi; ++r) Put(*text_, c, r, Get(*saved_, c, r));
    }
}

void TBoardPlayer::Field(uint8_t type) {
    // Only clock types (0..5, 64 and 65) ask the host for the time. Numbers print as two digits of
    // the value modulo 100: year 125 gives 25 and -3 gives 97. Types 6..12 give fixed text, and
    // Sunday (tm_wday 0) uses glyph 7. Unknown types draw nothing, and TextByte still skips the
    // 5-byte command.
    const std::tm now = type <= 5 || type == 64 || type == 65 ? host_.Now() : std::tm{};
    auto two = [](int v) {
        v = ((v % 100) + 100) % 100;
        return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
    };
    std::vector<TMyChar> glyphs;
    std::string text;
    switch (type) {
        case 0: text = two(now.tm_hour); break;
        case 1: text = two(now.tm_min); break;
        case 2: text = two(now.tm_sec); break;
        case 3: text = two(now.tm_mday); break;
        case 4: text = two(now.tm_mon + 1); break;
        case 5: text = two(now.tm_year); break;  // years since 1900: the same two last digits
        case 6: text = "-12"; break;
        case 7: text = "95"; break;
        case 8: text = "780"; break;
        case 9: text = "+23"; break;
        case 11: text = "+13"; break;
        case 12: text = "+24"; break;
        case kFieldWeekdayName: glyphs.push_back(GlyphByNumber(now.tm_wday == 0 ? 7 : now.tm_wday)); break;
        case kFieldMonthName: glyphs.push_back(GlyphByNumber(now.tm_mon + 1)); break;
        default: break;
    }
    for (char ch : text) glyphs.push_back(GlyphByCode(static_cast<uint8_t>(ch)));
    if (glyphs.empty()) return;
    if (effect_ == kPrgTextStart) {
        for (const auto& g : glyphs) {
            int columns = 0;
            DrawGlyph(g, *text_, cursor_, false, columns);
            cursor_ += columns;
        }
    } else if (effect_ == kEffectRunning || effect_ == kEffectRunningStop) {
        // In a running line the whole field enters within this one cycle, each glyph through all
        // its frames.
        for (const auto& g : glyphs) {
            step_ = 0;
            RunGlyph(g, true);
        }
    } else {
        throw TProgramError{};
    }
}

// Copies rows 0..height-1 of the first W() display columns. With the built-in section the last
// fixed_ columns (at most the board width) repeat columns 0..fixed_-1: width 64 and 16 fixed
// columns make columns 48..63 show 0..15.
void TBoardPlayer::Frame(TBoardFrame& out) const {
    out.width = W();
    out.height = symbHeight_ * 8;
    out.leds.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), kLedOff);
    // The built-in route-number section repeats the fixed columns at the right end, as many as fit.
    const int sofit = builtInSofits_ ? std::min(fixed_, out.width) : 0;
    for (int r = 0; r < out.height; ++r) {
        uint8_t* row = out.leds.data() + static_cast<size_t>(r) * static_cast<size_t>(out.width);
        for (int c = 0; c < out.width; ++c) row[c] = Get(*display_, c, r);
        for (int c = 0; c < sofit; ++c) row[out.width - sofit + c] = Get(*display_, c, r);
    }
}

TBoardFrame TBoardPlayer::Frame() const {
    TBoardFrame f;
    Frame(f);
    return f;
}

}  // namespace tablo
